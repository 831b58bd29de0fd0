// The player's lotto ticket as the record keeps it: five normal numbers from 1 to 69 and one special number from 1
// to 26, each written as two digits in slot order, followed directly by the local time it was submitted,
// "yyyy-MM-dd HH:mm:ss" (31 characters in all). A ticket is drawn on the calendar day after it was submitted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin {

struct DateTime;

struct LottoTicket {
    static constexpr int32_t NORMAL_COUNT = 5;
    static constexpr int32_t NUMBER_COUNT = 6;
    // The slot of the special number, after the normal ones.
    static constexpr int32_t SPECIAL_SLOT = NUMBER_COUNT - 1;
    static constexpr int32_t NORMAL_MAX = 69;
    static constexpr int32_t SPECIAL_MAX = 26;
    static constexpr size_t NUMBERS_LENGTH = 2 * NUMBER_COUNT;
    static constexpr size_t TIME_LENGTH = 19;
    static constexpr size_t TEXT_LENGTH = NUMBERS_LENGTH + TIME_LENGTH;

    using Numbers = std::array<int32_t, NUMBER_COUNT>;

    Numbers numbers{};
    std::string submitted;    // "yyyy-MM-dd HH:mm:ss", local time
    int32_t submittedDay = 0; // the submission's local calendar date as days since 1970-01-01

    // The ticket of a stored text; nothing, with the reason in `why`, for a text of another length, a number that
    // is not two digits or out of its range, a normal number twice, or a time that is no moment of the calendar.
    static std::optional<LottoTicket> Read(std::string_view text, std::string& why);
    // The stored text of a ticket submitted at the local time `submitted` ("yyyy-MM-dd HH:mm:ss").
    static std::string Write(const Numbers& numbers, std::string_view submitted);
    // Whether the six numbers make a ticket: five different normal numbers in 1..69 and a special one in 1..26.
    static bool AreValidNumbers(const Numbers& numbers, std::string& why);

    // Days since 1970-01-01 of a calendar date (proleptic Gregorian), whatever the time zone.
    static int32_t DayNumber(int32_t year, int32_t month, int32_t day);
    // The local calendar date of a moment of the game clock, as a day number.
    static int32_t DayOf(const DateTime& moment);

    // How many calendar days the submission lies before `today` (a day number): 0 on the submission day, 1 on
    // the day of the draw, negative for a ticket from a later day than today.
    int32_t DaysBefore(int32_t today) const { return today - submittedDay; }
    // A ticket is drawn on the day after it was submitted, and only then.
    bool IsDueOn(int32_t today) const { return DaysBefore(today) == 1; }
    // The panel shows a ticket from today or yesterday; an older one (or one from a later day) is discarded.
    bool IsKeptOn(int32_t today) const { return DaysBefore(today) == 0 || DaysBefore(today) == 1; }

    bool operator==(const LottoTicket&) const = default;
};

} // namespace Zembrin
