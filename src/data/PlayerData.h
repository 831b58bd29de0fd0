// The player's profile and wallet: the long-lived part of the record, kept in the save text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/PuzzleData.h"

namespace Zembrin {

namespace Engine {
class RandomGenerator;
}
class MyConfigManager;

// Fields in declaration order; the save text writes them in this order under these names.
struct PlayerData {
    // Fruit kinds of the fruit collection; FruitCount is indexed by kind.
    static constexpr int32_t FRUIT_KIND_COUNT = 30;

    int32_t ShowAd = 0; // advertising test group: 0 not assigned, 1 group A, 2 group B
    std::vector<int32_t> moreGameAwardList;
    int32_t UserID = 0;
    std::string Name;
    int32_t Level = 1;
    int32_t Head = 0;
    std::string Nation = "CN";
    int32_t Gender = 0;
    int32_t Exp = 0;
    int32_t ExpTotal = 0;
    std::string CreateData; // "yyyyMMdd"
    int32_t CardTickets = 6;
    int32_t UKTickets = 1000;
    int32_t Coin = 0;
    float Cash = 0.0f;
    int32_t ClassicGamePlayCount = 0;
    std::vector<int32_t> FruitCount = std::vector<int32_t>(FRUIT_KIND_COUNT, 0);
    std::vector<PuzzleData> PuzzleCount;
    int32_t CloverCount = 0;
    int32_t SpinCount = 0;
    bool IsPayUser = false;
    float PayMaxPrice = 0.0f;

    // The fixed defaults only: no player number, avatar, date or puzzle counters (CreateNew adds them).
    PlayerData() = default;

    // A new player's record: UserID drawn in [1000000, 9999999), the name "Guest" and that number, the avatar
    // drawn below the head-icon count, the local date at `unixSeconds`, and one zero counter per configured
    // puzzle in the configured order.
    static PlayerData CreateNew(Engine::RandomGenerator& random, int64_t unixSeconds, const MyConfigManager& config);

    bool operator==(const PlayerData&) const = default;
};

} // namespace Zembrin
