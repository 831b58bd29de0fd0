// A new player's profile and wallet.
#include "data/PlayerData.h"

#include "config/MyConfigManager.h"
#include "data/LocalTimeText.h"
#include "engine/core/Random.h"

namespace Zembrin {

namespace {
// Player numbers have seven digits.
constexpr int32_t USER_ID_MIN = 1000000;
constexpr int32_t USER_ID_END = 9999999;
} // namespace

PlayerData PlayerData::CreateNew(Engine::RandomGenerator& random, int64_t unixSeconds, const MyConfigManager& config) {
    PlayerData player;
    // Drawn in declaration order, so a seeded generator always gives the same player.
    player.UserID = random.Range(USER_ID_MIN, USER_ID_END);
    player.Name = "Guest" + std::to_string(player.UserID);
    player.Head = random.Range(0, config.HeadIconCount);
    player.CreateData = LocalDateText(unixSeconds);
    player.PuzzleCount.reserve(config.PuzzleList.size());
    for (const std::string& name : config.PuzzleList) {
        player.PuzzleCount.emplace_back(name, 0);
    }
    return player;
}

} // namespace Zembrin
