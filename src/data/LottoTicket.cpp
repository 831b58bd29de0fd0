// Reading and writing the stored lotto ticket, and the calendar days it is kept and drawn on.
#include "data/LottoTicket.h"

#include <algorithm>

#include "app/DateTime.h"

namespace Zembrin {
namespace {

// Converts a lotto ticket between its fixed-width text and its fields, and turns calendar dates
// into day numbers that can be subtracted. Reading goes from length to digits, then number rules,
// then the time, and stops at the first failure with its reason. The day number is derived from
// the submission time while reading, so the text stores the time alone.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number written with `count` digits at `at`, or nothing when one of them is not a digit.
std::optional<int32_t> Digits(std::string_view text, size_t at, size_t count) {
    // Does no bounds check: callers compare the whole text's length first.
    int32_t value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must already be within 1..12.
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

// The day number of "yyyy-MM-dd HH:mm:ss", or nothing when the text is not a moment of the calendar.
std::optional<int32_t> ReadTime(std::string_view time) {
    // The length is tested first because the separator checks index up to 16.
    if (time.size() != LottoTicket::TIME_LENGTH || time[4] != '-' || time[7] != '-' || time[10] != ' ' ||
        time[13] != ':' || time[16] != ':') {
        return std::nullopt;
    }
    const auto year = Digits(time, 0, 4);
    const auto month = Digits(time, 5, 2);
    const auto day = Digits(time, 8, 2);
    const auto hour = Digits(time, 11, 2);
    const auto minute = Digits(time, 14, 2);
    const auto second = Digits(time, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    // The order matters: the month's range is settled before DaysInMonth uses it as an index.
    if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return LottoTicket::DayNumber(*year, *month, *day);
}

} // namespace

int32_t LottoTicket::DayNumber(int32_t year, int32_t month, int32_t day) {
    // Days from civil: the year is counted from March, so the leap day ends it.
    const int32_t y = month <= 2 ? year - 1 : year;
    // Rounds down for negative years, where plain division would round towards zero: y = -1 gives
    // era -1 and yoe 399.
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    // March counts as month 0 and February as 11; the fraction yields the days before each month,
    // such as 31 for April.
    const int32_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date has y
    // 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

int32_t LottoTicket::DayOf(const DateTime& moment) {
    return DayNumber(moment.Year, moment.Month, moment.Day);
}

bool LottoTicket::AreValidNumbers(const Numbers& numbers, std::string& why) {
    for (int32_t i = 0; i < NUMBER_COUNT; ++i) {
        const int32_t number = numbers[static_cast<size_t>(i)];
        const int32_t max = i == SPECIAL_SLOT ? SPECIAL_MAX : NORMAL_MAX;
        if (number < 1 || number > max) {
            why = "number " + std::to_string(i + 1) + " is " + std::to_string(number) + ", outside 1.." +
                  std::to_string(max);
            return false;
        }
        // The special slot skips this search, so its number may repeat a normal one.
        for (int32_t j = 0; j < i && i != SPECIAL_SLOT; ++j) {
            if (numbers[static_cast<size_t>(j)] == number) {
                why = "the normal number " + std::to_string(number) + " is there twice";
                return false;
            }
        }
    }
    return true;
}

std::optional<LottoTicket> LottoTicket::Read(std::string_view text, std::string& why) {
    if (text.size() != TEXT_LENGTH) {
        why = "it has " + std::to_string(text.size()) + " characters, not " + std::to_string(TEXT_LENGTH);
        return std::nullopt;
    }
    LottoTicket ticket;
    for (int32_t i = 0; i < NUMBER_COUNT; ++i) {
        const auto number = Digits(text, static_cast<size_t>(2 * i), 2);
        if (!number) {
            why = "number " + std::to_string(i + 1) + " is not two digits";
            return std::nullopt;
        }
        ticket.numbers[static_cast<size_t>(i)] = *number;
    }
    if (!AreValidNumbers(ticket.numbers, why)) {
        return std::nullopt;
    }
    const std::string_view time = text.substr(NUMBERS_LENGTH);
    const std::optional<int32_t> day = ReadTime(time);
    if (!day) {
        why = "its time is not a moment of the calendar";
        return std::nullopt;
    }
    ticket.submitted = std::string(time);
    ticket.submittedDay = *day;
    return ticket;
}

std::string LottoTicket::Write(const Numbers& numbers, std::string_view submitted) {
    std::string text;
    text.reserve(TEXT_LENGTH);
    for (const int32_t number : numbers) {
        // Each number must fill exactly two characters or the later ones would shift: 7 becomes
        // 07, 123 becomes 99, and -4 becomes 00. Read refuses both 99 and 00 as out of range.
        const int32_t shown = std::clamp(number, 0, 99);
        text += static_cast<char>('0' + shown / 10);
        text += static_cast<char>('0' + shown % 10);
    }
    text += submitted;
    return text;
}

} // namespace Zembrin
