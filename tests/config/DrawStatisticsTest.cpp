// Every weighted draw against its weights: 100,000 draws from a seeded generator, a chi-square test at the 0.1%
// level. The seed is fixed, so a run is repeatable; a wrong table fails it, and the test shows that it would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigMgrFixture.h"
#include "config/ConfigTestFixture.h"
#include "config/MyConfigManager.h"
#include "engine/core/Random.h"
#include "support/ChiSquare.h"

namespace Zembrin {
namespace {

using Testing::ChiSquare;
using Testing::ChiSquareCritical;
using Testing::ChiSquareOf;
using Testing::ChiSquareUpperTail;

// An entry expects DRAWS x weight / sum hits, so rare entries need this number to be large. In the
// lotto table a weight of 1,000 in a sum of roughly ten million still expects about ten hits.
constexpr int DRAWS = 100000;
constexpr double LEVEL = 0.001;
// The fixture's generator and the advertising test both start here. Another seed gives other
// samples, and even a right table then has about one chance in a thousand per check of failing.
constexpr uint32_t SEED = 20240307;

// Draws DRAWS times and counts which entry of `items` came out; an item outside the list fails the test.
template <class T, class Draw>
std::vector<int64_t> CountDraws(const std::vector<T>& items, Draw draw) {
    std::vector<int64_t> counts(items.size(), 0);
    for (int i = 0; i < DRAWS; ++i) {
        const T item = draw();
        size_t at = 0;
        // The search stops at the first equal entry, so the items must be distinct. With a
        // duplicate, the first copy would collect the hits of both and the second would look as if
        // it were never drawn.
        while (at < items.size() && !(items[at] == item)) {
            ++at;
        }
        if (at == items.size()) {
            // The fatal ASSERT forms cannot be used in a function that returns a value, so the
            // failure is recorded and the loop is left by hand, with counts that cover fewer
            // draws.
            ADD_FAILURE() << "a draw gave something that is not in its table";
            return counts;
        }
        ++counts[at];
    }
    return counts;
}

// `counts` must be in the order of `table.items`, because weight i is compared with count i.
// `draw` only names the draw in the messages.
template <class T>
void ExpectFits(const MyConfigManager::Weighted<T>& table, const std::vector<int64_t>& counts, const char* draw) {
    const ChiSquare test = ChiSquareOf(table.weight, counts, LEVEL);
    EXPECT_TRUE(test.Passes()) << draw << ": chi-square " << test.statistic << " with " << test.df
                               << " degrees of freedom, above " << test.critical;
    for (size_t i = 0; i < counts.size(); ++i) {
        // A weight of 0 expects 0 hits, which the usual chi-square term would divide by, so these
        // entries are held to an exact count instead.
        if (table.weight[i] == 0) {
            EXPECT_EQ(counts[i], 0) << draw << ": entry " << i << " has weight 0 but came out";
        }
    }
}

TEST(ChiSquareTest, TheCriticalValueHasTheTailItIsMeantToHave) {
    for (int df : {1, 2, 5, 9, 12, 30}) {
        const double critical = ChiSquareCritical(df, LEVEL);
        const double tail = ChiSquareUpperTail(df, critical);
        // The approximation errs on the safe side for few degrees of freedom; never far from 0.1%.
        EXPECT_GT(tail, 0.0005) << df;
        EXPECT_LT(tail, 0.0012) << df;
    }
    // This checks the tail function without the approximated critical value: x = 2 ln 1000 is
    // about 13.8, and exp(-6.9) is 0.001.
    EXPECT_NEAR(ChiSquareUpperTail(2, 2 * std::log(1000.0)), 0.001, 1e-9) << "two degrees: the tail is exp(-x/2)";
}

class DrawStatisticsTest : public Testing::ConfigTest {
protected:
    // GoogleTest builds a new fixture object for each test, so each test starts the stream afresh,
    // while the draws within one test continue it.
    Engine::RandomGenerator random{SEED};
};

TEST_F(DrawStatisticsTest, ThePickAndThePowerUpsFollowTheirWeights) {
    // The weights sum to 193, with a zero inside the list twice. The entry of weight 1 still
    // expects about 518 hits.
    const MyConfigManager::Weighted<int> mixed{{7, 0, 1, 120, 3, 0, 60, 2}, {0, 1, 2, 3, 4, 5, 6, 7}};
    ExpectFits(mixed,
               CountDraws(mixed.items,
                          [&] { return MyConfigManager::GetRandomItmeByWeight(mixed.weight, mixed.items, random); }),
               "GetRandomItmeByWeight");

    std::vector<int32_t> ids;
    for (const SkillInfo& skill : Config().NormalSkillList) {
        ids.push_back(skill.ID);
    }
    const MyConfigManager::Weighted<int32_t> skills{Config().NormalSkillWeight, ids};
    // The counts are kept because the swapped table below is judged on the same draws.
    const std::vector<int64_t> counts = CountDraws(ids, [&] { return Config().GetRandomSkill(random).ID; });
    ExpectFits(skills, counts, "GetRandomSkill");

    // The same counts against a table with two weights swapped must fail: the test has the power to notice.
    std::vector<int32_t> wrong = Config().NormalSkillWeight;
    // The swap proves something only while the two weights differ. Entry 1 holds 60 of the 410.
    std::swap(wrong[1], wrong[2]);
    EXPECT_FALSE(ChiSquareOf(wrong, counts, LEVEL).Passes());
}

TEST_F(DrawStatisticsTest, TheSlotMachineFollowsItsWeights) {
    Player().Coin = 30000;
    Player().Cash = 20.0f;
    SetPieces("phone", 4);
    // The table is read once for all draws, so it describes them only while the player's coins,
    // cash and pieces stay as set above. The round counters must match those passed to the draw.
    const auto table = Config().SlotsRewardWeights(1, 1);
    ExpectFits(table,
               CountDraws(table.items,
                          [&] {
                              float count = 0.0f;
                              int32_t multi = 0;
                              return Config().GetSlotsReward(1, 1, count, multi, random);
                          }),
               "GetSlotsReward");
}

TEST_F(DrawStatisticsTest, TheCloverAndTheWheelFollowTheirWeights) {
    Player().Coin = 60000;
    Player().Cash = 90.0f;
    SetPieces("tv", 7);
    SetPieces("ns", 12);
    using Slot = MyConfigManager::RewardSlot;
    const auto clover = Config().CloverRewardWeights();
    ExpectFits(clover,
               CountDraws(clover.items,
                          [&] {
                              float count = 0.0f;
                              int32_t multi = 0;
                              const ENUM_REWARD kind = Config().GetCloverReward(count, multi, random);
                              // Several slots share a kind, such as 10 coins and 100 coins, so the
                              // kind alone would not tell which slot was drawn. The multiplier is
                              // not part of the slot.
                              return Slot{kind, count};
                          }),
               "GetCloverReward");

    const auto spin = Config().SpinRewardWeights();
    ExpectFits(spin,
               CountDraws(spin.items,
                          [&] {
                              float count = 0.0f;
                              int32_t multi = 0;
                              const ENUM_REWARD kind = Config().GetSpinReward(count, multi, random);
                              return Slot{kind, count};
                          }),
               "GetSpinReward");
}

TEST_F(DrawStatisticsTest, TheLottoTheFruitAndThePuzzlePiecesFollowTheirWeights) {
    Player().Coin = 20000;
    const auto lotto = MyConfigManager::LottoResultWeights();
    ExpectFits(lotto, CountDraws(lotto.items, [&] { return MyConfigManager::GetLottoResult(random); }),
               "GetLottoResult");

    const auto fruit = MyConfigManager::FruitRewardWeights();
    ExpectFits(fruit, CountDraws(fruit.items, [&] { return MyConfigManager::GetFruitReward(random); }),
               "GetFruitReward");

    // The counters are set before the table is read, since the weights are worked out from them.
    SetPieces("tv", 6);
    SetPieces("laptop", 8);
    SetPieces("huicer", 15);
    const auto puzzles = Config().PuzzleRewardWeights();
    ExpectFits(puzzles, CountDraws(puzzles.items, [&] { return Config().GetPuzzleReward(random); }), "GetPuzzleReward");
}

class AdTestStatisticsTest : public Testing::ConfigMgrTest {};

TEST_F(AdTestStatisticsTest, TheAdvertisingGroupsFollowTheirRates) {
    WriteBuiltIn(R"({"ABTest": [{"Id": "1", "Key": "AD_Test", "Rate_A": 30, "Rate_B": 70}]})");
    Mgr().InitConfig();
    // Nothing is saved yet, so each draw stays in its own copy of the manager.
    Engine::RandomGenerator random{SEED};
    const std::vector<int32_t> groups{1, 2};
    // The generator is captured by reference and runs on across the copies. A new one inside the
    // lambda would repeat the first draw 100,000 times.
    const std::vector<int64_t> counts = CountDraws(groups, [&] {
        ConfigMgr run = Mgr();
        run.CreateRandomAdTestValue(random);
        return run.GetAdTestValue();
    });
    ExpectFits(MyConfigManager::Weighted<int32_t>{{30, 70}, groups}, counts, "CreateRandomAdTestValue");
}

} // namespace
} // namespace Zembrin
