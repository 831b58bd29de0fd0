// Reading and writing a stored lotto draw, and the prize level of drawn numbers.
#include "data/LottoDrawResult.h"

#include <algorithm>
#include <array>

namespace Zembrin {
namespace {

// By level: the normal numbers matched and whether the special one is.
struct Match {
    int32_t normal;
    bool special;
};
// The index is the level, and that digit is stored with each draw, so moving a row changes what
// saved draws mean. No pair occurs twice, so the search in LevelOf has at most one answer.
constexpr std::array<Match, LottoDrawResult::MAX_LEVEL + 1> MATCHES = {{
    {0, false},
    {0, true},
    {1, true},
    {2, true},
    {3, false},
    {3, true},
    {4, false},
    {4, true},
    {5, false},
    {5, true},
}};

} // namespace

int32_t LottoDrawResult::NormalMatches(int32_t level) {
    // An out-of-range level gives 0, the same answer as levels 0 and 1.
    return level >= 0 && level <= MAX_LEVEL ? MATCHES[static_cast<size_t>(level)].normal : 0;
}

bool LottoDrawResult::SpecialMatch(int32_t level) {
    return level >= 0 && level <= MAX_LEVEL && MATCHES[static_cast<size_t>(level)].special;
}

int32_t LottoDrawResult::LevelOf(const LottoTicket::Numbers& ticket, const LottoTicket::Numbers& drawn) {
    const auto normalsBegin = ticket.begin();
    const auto normalsEnd = ticket.begin() + LottoTicket::NORMAL_COUNT;
    int32_t normal = 0;
    for (int32_t i = 0; i < LottoTicket::NORMAL_COUNT; ++i) {
        // Position among the normal slots does not matter. Ticket 3 10 22 41 60 with special 7
        // against drawn 41 5 3 60 12 with special 7 counts three normals plus the special: level
        // 5.
        normal += std::find(normalsBegin, normalsEnd, drawn[static_cast<size_t>(i)]) != normalsEnd ? 1 : 0;
    }
    const bool special = drawn[LottoTicket::SPECIAL_SLOT] == ticket[LottoTicket::SPECIAL_SLOT];
    for (int32_t level = 0; level <= MAX_LEVEL; ++level) {
        const Match& match = MATCHES[static_cast<size_t>(level)];
        if (match.normal == normal && match.special == special) {
            return level;
        }
    }
    return -1;
}

std::optional<LottoDrawResult> LottoDrawResult::Read(std::string_view text, const LottoTicket& ticket,
                                                     std::string& why) {
    if (text.size() != TEXT_LENGTH) {
        why = "it has " + std::to_string(text.size()) + " characters, not " + std::to_string(TEXT_LENGTH);
        return std::nullopt;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            why = "it holds a character that is not a digit";
            return std::nullopt;
        }
    }
    LottoDrawResult result;
    result.level = text[0] - '0';
    for (int32_t i = 0; i < LottoTicket::NUMBER_COUNT; ++i) {
        // The level digit takes index 0, so ball 0 starts at 1 and ball 5 at 11, ending on the
        // last of the 13 characters.
        const size_t at = 1 + 2 * static_cast<size_t>(i);
        result.numbers[static_cast<size_t>(i)] = (text[at] - '0') * 10 + (text[at + 1] - '0');
    }
    if (!LottoTicket::AreValidNumbers(result.numbers, why)) {
        why = "its balls are no draw: " + why;
        return std::nullopt;
    }
    // The stored level must agree with the balls. LevelOf's -1 equals no stored digit, so a
    // combination without a level is refused here too.
    if (LevelOf(ticket.numbers, result.numbers) != result.level) {
        why = "its balls do not give level " + std::to_string(result.level) + " on the ticket";
        return std::nullopt;
    }
    return result;
}

std::string LottoDrawResult::Write() const {
    // Clamping keeps the level to one character; the empty time then makes the ticket writer add
    // just the twelve ball digits.
    std::string text(1, static_cast<char>('0' + std::clamp(level, 0, MAX_LEVEL)));
    text += LottoTicket::Write(numbers, "");
    return text;
}

} // namespace Zembrin
