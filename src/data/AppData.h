// The whole record the game keeps about the player: the profile and wallet, the side attractions' daily
// counters, the daily tasks and the time stamps of cooldowns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/OpenedPuzzleBoxReward.h"
#include "data/PendingSpinReward.h"
#include "data/PlayerData.h"

namespace Zembrin {

// Fields in declaration order; the save text writes them in this order under these names.
struct AppData {
    // Daily tasks and daily bubbles; the two daily flag lists have one entry each.
    static constexpr int32_t DAILY_TASK_COUNT = 4;
    static constexpr int32_t DAILY_BUBBLE_COUNT = 6;

    Zembrin::PlayerData PlayerData;
    int32_t balloonAppearTimes = 0;
    int32_t classicGameCount = 0;
    int32_t getFruitByAdsTimes = 0;
    int32_t getCloverByAdsTimes = 0;
    std::string lottoNumbers; // six two-digit numbers and the submission time, or empty
    // The draw of that ticket from the moment it started until its prize is paid (LottoDrawResult), or empty.
    std::string lottoDrawResult;
    int32_t getSpinByAdsTimes = 0;
    Zembrin::OpenedPuzzleBoxReward OpenedPuzzleBoxReward;
    int32_t dailyTaskProgress = 0;
    int32_t dailyPlayCount = 0;
    std::vector<int32_t> DailyTaskRewardClicked = std::vector<int32_t>(DAILY_TASK_COUNT, 0);
    std::vector<int32_t> DailyPuzzleBubbleClicked = std::vector<int32_t>(DAILY_BUBBLE_COUNT, 0);
    std::string freeCardStartTime; // "yyyy-MM-dd HH:mm:ss", empty while no countdown runs
    int32_t getCardByAdsTimes = 0;
    int32_t watchAdsInStore = 0;
    std::string openBoxTime;  // "yyyy-MM-dd HH:mm:ss"
    std::string watchAdsTime; // "yyyy-MM-dd HH:mm:ss"
    int32_t getAdsRewardCountInLobby = 0;
    // Day number of the last daily reset; 0 makes the first load reset the daily counters.
    int32_t dayOfDailyData = 0;
    // The prize wheel's last prize while it is owed (written only then; older save texts have none).
    PendingSpinReward spinReward;

    // The fixed defaults only, with a player that has no number, avatar, date or puzzle counters yet.
    AppData() = default;

    // A new record: a new player (PlayerData::CreateNew) and the gift-box and advert time stamps set to the
    // local time at `serverUnixSeconds`.
    static AppData CreateNew(Engine::RandomGenerator& random, int64_t serverUnixSeconds, const MyConfigManager& config);

    bool operator==(const AppData&) const = default;
};

} // namespace Zembrin
