// A lotto draw as the record keeps it from the moment it starts until its prize is paid: the prize level (one
// digit, 0..9) followed by the six drawn numbers as two digits each, normal ones first (13 characters). Stored
// with the ticket in one save, it spends the ticket: a draw that was cut short (the panel closed, the game
// killed) shows the same balls again instead of drawing anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/LottoTicket.h"

namespace Zembrin {

struct LottoDrawResult {
    static constexpr int32_t MAX_LEVEL = 9;
    static constexpr size_t TEXT_LENGTH = 1 + LottoTicket::NUMBERS_LENGTH;

    int32_t level = 0;
    LottoTicket::Numbers numbers{};

    // The prize level of drawn numbers for a ticket: how many of the drawn normal numbers are among the ticket's
    // normal numbers, and whether the special one is the ticket's. -1 for a combination no level pays (one or
    // two normal numbers without the special one).
    static int32_t LevelOf(const LottoTicket::Numbers& ticket, const LottoTicket::Numbers& drawn);
    // The normal numbers a level matches and whether it matches the special number.
    static int32_t NormalMatches(int32_t level);
    static bool SpecialMatch(int32_t level);

    // The result of a stored text drawn for `ticket`; nothing, with the reason in `why`, for a text of another
    // length, a bad digit, a level outside 0..9, drawn numbers that are no ticket, or balls that do not give
    // their level on this ticket.
    static std::optional<LottoDrawResult> Read(std::string_view text, const LottoTicket& ticket, std::string& why);
    std::string Write() const;

    bool operator==(const LottoDrawResult&) const = default;
};

} // namespace Zembrin
