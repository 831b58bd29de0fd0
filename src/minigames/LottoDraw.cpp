// The lotto's draw and its prizes.
#include "minigames/LottoDraw.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/Utils.h"
#include "config/MyConfigManager.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Zembrin {
namespace {

// By level: what it pays.
constexpr std::array<LottoDraw::Prize, LottoDrawResult::MAX_LEVEL + 1> PRIZES = {{
    {ENUM_REWARD::None, 0.0f},
    {ENUM_REWARD::Coin, 100.0f},
    {ENUM_REWARD::Coin, 500.0f},
    {ENUM_REWARD::Coin, 1000.0f},
    {ENUM_REWARD::Coin, 2000.0f},
    {ENUM_REWARD::Coin, 5000.0f},
    {ENUM_REWARD::Coin, 10000.0f},
    {ENUM_REWARD::Cash, 5.0f},
    {ENUM_REWARD::Cash, 50.0f},
    {ENUM_REWARD::Cash, 10000.0f},
}};

// The numbers 1..max that are none of the ticket's six, shuffled.
std::vector<int> Pool(int32_t max, const LottoTicket::Numbers& ticket, Engine::RandomGenerator& random) {
    // The ticket's six numbers are left out whichever range is asked for, so the 1..26 pool also
    // drops normal numbers up to 26. At least max - 6 numbers remain, 63 and 20 for the two
    // ranges, which is why MakeNumbers can index the pool and call front() without a check.
    std::vector<int> pool;
    pool.reserve(static_cast<size_t>(max));
    for (int number = 1; number <= max; ++number) {
        if (std::find(ticket.begin(), ticket.end(), number) == ticket.end()) {
            pool.push_back(number);
        }
    }
    Utils::Shuffle(pool, random);
    return pool;
}

} // namespace

// A level outside 0..MAX_LEVEL gives the default Prize, None and 0, the same as level 0, so the
// table is never read out of bounds.
LottoDraw::Prize LottoDraw::PrizeOf(int32_t level) {
    return level >= 0 && level <= LottoDrawResult::MAX_LEVEL ? PRIZES[static_cast<size_t>(level)] : Prize{};
}

LottoTicket::Numbers LottoDraw::MakeNumbers(const LottoTicket::Numbers& ticket, int32_t level,
                                            Engine::RandomGenerator& random) {
    // The three shuffles draw from one generator in a fixed order: normals, specials, positions.
    // Changing it gives other balls for the same generator state.
    const std::vector<int> normals = Pool(LottoTicket::NORMAL_MAX, ticket, random);
    const std::vector<int> specials = Pool(LottoTicket::SPECIAL_MAX, ticket, random);
    std::vector<int> positions(LottoTicket::NORMAL_COUNT);
    for (int32_t i = 0; i < LottoTicket::NORMAL_COUNT; ++i) {
        positions[static_cast<size_t>(i)] = i;
    }
    Utils::Shuffle(positions, random);

    // Four matches are "all but the first shuffled position", the others the first ones: either way the level's
    // count of matching positions, taken from one end of the shuffled list.
    const int32_t matches = LottoDrawResult::NormalMatches(level);
    // With shuffled positions {2, 0, 4, 1, 3}, three matches mark 2, 0 and 4, while four skip the
    // first entry and mark 0, 4, 1 and 3.
    std::array<bool, LottoTicket::NORMAL_COUNT> matching{};
    for (int32_t k = 0; k < matches; ++k) {
        const size_t at = matches == 4 ? static_cast<size_t>(k + 1) : static_cast<size_t>(k);
        matching[static_cast<size_t>(positions[at])] = true;
    }
    LottoTicket::Numbers drawn{};
    for (size_t i = 0; i < static_cast<size_t>(LottoTicket::NORMAL_COUNT); ++i) {
        drawn[i] = matching[i] ? ticket[i] : normals[i];
    }
    drawn[LottoTicket::SPECIAL_SLOT] =
        LottoDrawResult::SpecialMatch(level) ? ticket[LottoTicket::SPECIAL_SLOT] : specials.front();
    return drawn;
}

LottoDrawResult LottoDraw::Draw(const LottoTicket& ticket, DrawSource levels, Engine::RandomGenerator& balls) {
    LottoDrawResult result;
    // The clamp keeps the level inside the prize table whatever the tables return; the same level
    // then shapes the balls, so prize and balls agree.
    result.level = std::clamp(MyConfigManager::GetLottoResult(levels), 0, LottoDrawResult::MAX_LEVEL);
    result.numbers = MakeNumbers(ticket.numbers, result.level, balls);
    return result;
}

LottoDrawResult LottoDraw::Draw(const LottoTicket& ticket) {
    return Draw(ticket, DrawSource::Game(), Engine::Runtime::Get().GameRandom());
}

} // namespace Zembrin
