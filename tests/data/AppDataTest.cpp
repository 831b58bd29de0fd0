// A new player's record: the wallet, the drawn player number and avatar, the dates in local time and the lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "config/MyConfigManager.h"
#include "data/AppData.h"
#include "engine/core/Random.h"
#include "support/ScopedTimeZone.h"

namespace Zembrin {
namespace {

using Testing::ScopedTimeZone;

// 2024-03-05 20:00:00 UTC: already the next day in a zone nine hours ahead.
constexpr int64_t EVENING_UTC = 1709668800;

// Pins the starting values of a record. None of these checks depends on what seed 7 draws: the
// name is compared with the number drawn for the same record.
TEST(AppDataTest, FreshRecordHoldsTheStartingWalletAndLists) {
    const MyConfigManager config;
    Engine::RandomGenerator random(7);
    const AppData record = AppData::CreateNew(random, EVENING_UTC, config);
    const PlayerData& player = record.PlayerData;

    EXPECT_EQ(player.CardTickets, 6);
    EXPECT_EQ(player.UKTickets, 1000);
    EXPECT_EQ(player.Coin, 0);
    EXPECT_EQ(player.Cash, 0.0f);
    EXPECT_EQ(player.Level, 1);
    EXPECT_EQ(player.Nation, "CN");
    EXPECT_FALSE(player.IsPayUser);
    EXPECT_TRUE(player.moreGameAwardList.empty());
    EXPECT_EQ(player.Name, "Guest" + std::to_string(player.UserID));

    EXPECT_EQ(player.FruitCount, std::vector<int32_t>(30, 0));
    ASSERT_EQ(player.PuzzleCount.size(), config.PuzzleList.size());
    // The puzzle counters follow the order of PuzzleList, each pairing its entry with a count of
    // 0.
    for (size_t i = 0; i < config.PuzzleList.size(); ++i) {
        EXPECT_EQ(player.PuzzleCount[i], PuzzleData(config.PuzzleList[i], 0)) << "puzzle " << i;
    }
    EXPECT_EQ(record.DailyTaskRewardClicked, std::vector<int32_t>(4, 0));
    EXPECT_EQ(record.DailyPuzzleBubbleClicked, std::vector<int32_t>(6, 0));
    EXPECT_TRUE(record.OpenedPuzzleBoxReward.AllItems.empty());
    EXPECT_EQ(record.dayOfDailyData, 0);
    EXPECT_TRUE(record.lottoNumbers.empty());
    EXPECT_TRUE(record.freeCardStartTime.empty());
}

TEST(AppDataTest, PlayerNumberHasSevenDigitsAndAvatarIsInRange) {
    const MyConfigManager config;
    std::set<int32_t> heads;
    // The seeds are fixed, so the 300 players are the same on each run and the test cannot fail by
    // chance.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Engine::RandomGenerator random(seed);
        const PlayerData player = PlayerData::CreateNew(random, EVENING_UTC, config);
        EXPECT_GE(player.UserID, 1000000);
        // The upper bound is exclusive: 9999998 is the highest number allowed. Both ends have
        // seven digits.
        EXPECT_LT(player.UserID, 9999999);
        EXPECT_EQ(std::to_string(player.UserID).size(), 7u);
        EXPECT_GE(player.Head, 0);
        EXPECT_LT(player.Head, config.HeadIconCount);
        // A set drops repeats. As each avatar is also checked to lie from 0 up to HeadIconCount, a
        // set of that size must hold them all.
        heads.insert(player.Head);
    }
    // Every avatar turns up across a few hundred players.
    EXPECT_EQ(heads.size(), static_cast<size_t>(config.HeadIconCount));
}

// Two generators with the same seed are used because a shared one would have moved on after the
// first record. Equal records show that the draws depend on nothing but the generator passed in.
TEST(AppDataTest, SameSeedGivesSamePlayer) {
    const MyConfigManager config;
    Engine::RandomGenerator first(42);
    Engine::RandomGenerator second(42);
    EXPECT_EQ(AppData::CreateNew(first, EVENING_UTC, config), AppData::CreateNew(second, EVENING_UTC, config));
}

TEST(AppDataTest, DatesAreTheLocalTimeOfTheGivenMoment) {
    const MyConfigManager config;
    struct Case {
        const char* zone;
        const char* date;
        const char* dateTime;
    };
    // In these zone strings the sign is the reverse of the usual one: JST-9 is nine hours ahead of
    // UTC, so 20:00 becomes 05:00 the next day, and EST5 is five hours behind, giving 15:00.
    const Case cases[] = {
        {"UTC0", "20240305", "2024-03-05 20:00:00"},
        {"JST-9", "20240306", "2024-03-06 05:00:00"},
        {"EST5", "20240305", "2024-03-05 15:00:00"},
    };
    for (const Case& c : cases) {
        // Set before the record is made, since CreateNew turns the moment into local date texts
        // there and then.
        ScopedTimeZone zone(c.zone);
        Engine::RandomGenerator random(1);
        const AppData record = AppData::CreateNew(random, EVENING_UTC, config);
        EXPECT_EQ(record.PlayerData.CreateData, c.date) << c.zone;
        EXPECT_EQ(record.openBoxTime, c.dateTime) << c.zone;
        EXPECT_EQ(record.watchAdsTime, c.dateTime) << c.zone;
    }
}

} // namespace
} // namespace Zembrin
