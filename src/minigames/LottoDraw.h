// The lotto's draw: the prize level comes first, from the weighted draw of the game's tables, and the six balls
// are then made up to show exactly that level on the player's ticket. Also the prize each level pays.
#pragma once

#include <cstdint>

#include "app/Enums.h"
#include "config/DrawSource.h"
#include "data/LottoDrawResult.h"
#include "data/LottoTicket.h"

namespace Zembrin::Engine {
class RandomGenerator;
}

namespace Zembrin {

class LottoDraw {
public:
    LottoDraw() = delete;

    // The top level, all six numbers: 10000 cash, credited as the draw ends.
    static constexpr int32_t JACKPOT_LEVEL = 9;

    struct Prize {
        ENUM_REWARD type = ENUM_REWARD::None;
        float count = 0.0f;
    };
    // What a level pays: nothing at 0, coins at 1..6, cash at 7..9.
    static Prize PrizeOf(int32_t level);

    // The balls of `level` on `ticket`: the normal balls at the level's matching positions (the first of the
    // shuffled positions) are the ticket's own numbers there, the others come from the shuffled numbers 1..69
    // that are nowhere on the ticket; the special ball is the ticket's special number on a special match, else
    // the first of the shuffled numbers 1..26 that are nowhere on the ticket. So a ball that does not match is
    // none of the ticket's six numbers.
    static LottoTicket::Numbers MakeNumbers(const LottoTicket::Numbers& ticket, int32_t level,
                                            Engine::RandomGenerator& random);
    // A whole draw for `ticket`: its level from the tables (`levels`), then its balls (`balls`).
    static LottoDrawResult Draw(const LottoTicket& ticket, DrawSource levels, Engine::RandomGenerator& balls);
    // The same from the running game's generator.
    static LottoDrawResult Draw(const LottoTicket& ticket);
};

} // namespace Zembrin
