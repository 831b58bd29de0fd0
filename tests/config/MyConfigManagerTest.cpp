// The built-in tables and the weighted prize draws: the pick at the edges of its weights, the wealth coefficients
// and multiples at their band edges, the single-precision truncation of the weights, and every draw steered by a
// scripted stream of numbers.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigTestFixture.h"
#include "config/MyConfigManager.h"
#include "config/ScriptedDraws.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Zembrin {
namespace {

using Testing::ScriptedDraws;
using Range = ScriptedDraws::Range;
using Slot = MyConfigManager::RewardSlot;

// The r that lands on entry `index` of a weight list at its first (atEnd false) or last value.
template <class T>
int EdgeOf(const MyConfigManager::Weighted<T>& table, size_t index, bool atEnd) {
    // For weights 3, 0, 5 and index 2, `before` is 3, so the entry owns 3 to 7. A zero-weight
    // entry owns no value, and its "last" would be a value of the entry before it, so the index
    // must name a weight above 0.
    const int before = std::accumulate(table.weight.begin(), table.weight.begin() + static_cast<long>(index), 0);
    return atEnd ? before + table.weight[index] - 1 : before;
}

template <class T>
int SumOf(const MyConfigManager::Weighted<T>& table) {
    // The sum is the exclusive upper end of the range from which the pick draws. It is added up in
    // int, so the weights must fit one.
    return std::accumulate(table.weight.begin(), table.weight.end(), 0);
}

TEST(MyConfigManagerTest, PuzzleNamesAreDistinctSoCountersCanBeMatchedByName) {
    const MyConfigManager config;
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    const std::set<std::string> names(config.PuzzleList.begin(), config.PuzzleList.end());
    EXPECT_EQ(names.size(), config.PuzzleList.size());
    EXPECT_EQ(config.PuzzleList.size(), 10u);
    EXPECT_FALSE(names.contains(""));
}

TEST(MyConfigManagerTest, EveryPuzzleHasATargetAndItsOwnTitleAndEveryDrawnListLinesUp) {
    const MyConfigManager config;
    std::set<std::string> titles;
    for (const std::string& name : config.PuzzleList) {
        EXPECT_TRUE(config.PuzzleTarget.contains(name)) << name;
        titles.insert(config.GetPuzzleTotalName(name));
    }
    // Each listed name has a target and the names are distinct, so equal sizes rule out a target
    // for a name that is not in the list.
    EXPECT_EQ(config.PuzzleTarget.size(), config.PuzzleList.size());
    EXPECT_EQ(titles.size(), config.PuzzleList.size()) << "two puzzles share a collection title";
    EXPECT_EQ(config.GetPuzzleTotalName("card1"), "Camera");

    EXPECT_EQ(config.NormalSkillWeight.size(), config.NormalSkillList.size());
    // This total is the range {0, 410} that the power-up test below expects, so changing a weight
    // means changing the edges there as well.
    EXPECT_EQ(std::accumulate(config.NormalSkillWeight.begin(), config.NormalSkillWeight.end(), 0), 410);
    for (size_t i = 0; i < config.NormalSkillList.size(); ++i) {
        // IDs follow the list order from 1. An inserted or moved power-up shifts the IDs of those
        // after it.
        EXPECT_EQ(config.NormalSkillList[i].ID, static_cast<int32_t>(i) + 1);
    }
    // Every product is sold under the same identifier in all three stores.
    for (const ProductInfo& product : config.ProductInfos) {
        ASSERT_EQ(product.Pid.size(), 3u) << product.Name;
        for (const auto& [store, id] : product.Pid) {
            EXPECT_EQ(id, product.Pid.begin()->second) << product.Name << " in " << store;
        }
    }
}

TEST(MyConfigManagerTest, AdvertRewardsAreDrawnOnceARunInTheirRangesFromTheGameGenerator) {
    struct Step {
        int32_t cooldown, min, max;
    };
    // Both ends are inclusive. The ranges hold 10, 5, 5, 10 and 10 values, so 25,000 different
    // runs are possible.
    const std::vector<Step> steps{{60, 30, 39}, {180, 25, 29}, {600, 20, 24}, {1200, 15, 24}, {1200, 10, 19}};
    auto rewardsWithSeed = [](uint32_t seed) {
        Engine::RuntimeOptions options;
        options.seed = seed;
        // Settings from the environment would make the result depend on the machine that runs the
        // test.
        options.loadSettingsFromEnvironment = false;
        options.dataDir = Testing::MakeTempDir("ads-reward");
        Engine::Runtime runtime(options);
        // The rewards are drawn while the MyConfigManager below is being built, so the seeded
        // runtime has to be the current one before that line.
        runtime.MakeCurrent();
        std::vector<int32_t> rewards;
        const MyConfigManager config;
        for (const AdsReward& step : config.AdsRewardInfos) {
            rewards.push_back(step.Reward);
        }
        std::filesystem::remove_all(options.dataDir);
        // The infos are returned by value because the manager ends with this lambda call.
        return std::pair{rewards, config.AdsRewardInfos};
    };
    const auto [first, infos] = rewardsWithSeed(11);
    ASSERT_EQ(infos.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(infos[i].Cooldown, steps[i].cooldown);
        EXPECT_GE(infos[i].Reward, steps[i].min);
        EXPECT_LE(infos[i].Reward, steps[i].max);
    }
    EXPECT_EQ(rewardsWithSeed(11).first, first) << "the same seed must give the same run";
    bool differs = false;
    // Two seeds may give the same five rewards by chance, so up to eight more seeds are tried and
    // the first difference settles it.
    for (uint32_t seed = 12; seed < 20 && !differs; ++seed) {
        differs = rewardsWithSeed(seed).first != first;
    }
    EXPECT_TRUE(differs) << "the rewards do not follow the game generator";
}

// ---- The weighted pick ----

TEST(MyConfigManagerTest, TheWeightedPickWalksTheWeightsAndSkipsZeroWeights) {
    // The values 0 to 2 belong to 'a' and 3 to 7 to 'c'. 'b' has no value of its own, so r = 3
    // must pass over it.
    const std::vector<int32_t> weights{3, 0, 5};
    const std::vector<char> items{'a', 'b', 'c'};
    const std::vector<std::pair<int, char>> cases{{0, 'a'}, {2, 'a'}, {3, 'c'}, {7, 'c'}};
    for (const auto& [r, expected] : cases) {
        ScriptedDraws draws({r});
        EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight(weights, items, draws.Source()), expected) << "r = " << r;
        // One draw is made per pick, and its upper end is exclusive: 3 + 0 + 5 = 8.
        EXPECT_EQ(draws.Ranges(), (std::vector<Range>{{0, 8}}));
    }
    // Zeros at the front are the harder case. At r = 0 a walk that stopped on "r <= running sum"
    // would give 'a', although its weight is 0.
    ScriptedDraws onlyLast({0, 1, 2, 3, 4});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<char>({0, 0, 5}, items, onlyLast.Source()), 'c');
    }
}

// The tests on this fixture need a player or the captured log; those declared with plain TEST need
// neither.
class ConfigDrawTest : public Testing::ConfigTest {};

TEST_F(ConfigDrawTest, ThePickOfNothingGivesTheDefaultAndLogsOnlyMisfitLists) {
    // The script is empty, so no pick in this test has a number to take.
    ScriptedDraws none({});
    // A sum of zero is an ordinary state, as when every prize is spent, so it gives the type's
    // default value without a log line.
    EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<int>({0, 0}, {4, 5}, none.Source()), 0);
    EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<int>({}, {}, none.Source()), 0);
    EXPECT_TRUE(none.Ranges().empty()) << "nothing to pick must not draw";
    EXPECT_TRUE(logs.empty());

    EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<int>({1, 2}, {4, 5, 6}, none.Source()), 0);
    // These weights sum to 0 as well, yet a negative weight is a misfit and is logged, so the sign
    // has to be checked apart from the sum.
    EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<int>({1, -1}, {4, 5}, none.Source()), 0);
    // The sum would be 4,000,000,000, above the int32 limit of 2,147,483,647. It has to be noticed
    // before it wraps round into a range that looks usable.
    EXPECT_EQ(MyConfigManager::GetRandomItmeByWeight<int>({2000000000, 2000000000}, {4, 5}, none.Source()), 0);
    EXPECT_EQ(Logged(Engine::LogKind::Error, MyConfigManager::WEIGHT_ERROR_TEXT), 3u);
    EXPECT_TRUE(none.Ranges().empty());
}

TEST_F(ConfigDrawTest, APowerUpIsPickedByItsWeight) {
    // The pairs sit on the edges of the running sum: the first weight is 150 and owns 0 to 149,
    // the second is 60 and owns 150 to 209, and the ninth is 10 and owns 400 to 409.
    const std::vector<std::pair<int, int32_t>> cases{{0, 1},   {149, 1}, {150, 2}, {209, 2},
                                                     {210, 3}, {399, 8}, {400, 9}, {409, 9}};
    for (const auto& [r, id] : cases) {
        ScriptedDraws draws({r});
        EXPECT_EQ(Config().GetRandomSkill(draws.Source()).ID, id) << "r = " << r;
        EXPECT_EQ(draws.Ranges(), (std::vector<Range>{{0, 410}}));
    }
}

// ---- Coefficients and multiples ----

TEST(MyConfigManagerTest, WealthCoefficientsFallToZeroJustBelowTheirLimits) {
    // The points fit 0.95 - (coins / 100000)^2: 50,000 coins give 0.95 - 0.25 = 0.7, and the curve
    // crosses zero between 97,467 and 97,468. Above that the result is held at 0, because a
    // negative coefficient would make a negative weight.
    EXPECT_FLOAT_EQ(MyConfigManager::GetCoinCoeff(0), 0.95f);
    EXPECT_FLOAT_EQ(MyConfigManager::GetCoinCoeff(50000), 0.7f);
    EXPECT_GT(MyConfigManager::GetCoinCoeff(97467), 0.0f);
    EXPECT_EQ(MyConfigManager::GetCoinCoeff(97468), 0.0f);
    EXPECT_EQ(MyConfigManager::GetCoinCoeff(2000000000), 0.0f);
    // Cash follows the same shape with 150 in place of 100000: 75 gives 0.95 - 0.25 = 0.7, and
    // zero is crossed just above 146.2.
    EXPECT_FLOAT_EQ(MyConfigManager::GetCashCoeff(0.0f), 0.95f);
    EXPECT_FLOAT_EQ(MyConfigManager::GetCashCoeff(75.0f), 0.7f);
    EXPECT_GT(MyConfigManager::GetCashCoeff(146.2f), 0.0f);
    EXPECT_EQ(MyConfigManager::GetCashCoeff(146.21f), 0.0f);
    // Each ordered comparison with NaN is false, so a limit written as "below zero gives zero"
    // would let it through and into a weight.
    EXPECT_EQ(MyConfigManager::GetCashCoeff(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(MyConfigManagerTest, PayoutMultiplesAndPuzzleBasesChangeExactlyAtTheirBandEdges) {
    // A band includes its lower limit and excludes its upper one: 9,999 coins still give 20 and
    // 10,000 give 15. Negative wealth falls into the first band.
    const std::vector<std::pair<int32_t, int32_t>> coin{{-5, 20},    {9999, 20}, {10000, 15}, {19999, 15}, {20000, 10},
                                                        {39999, 10}, {40000, 5}, {49999, 5},  {50000, 3},  {59999, 3},
                                                        {60000, 2},  {79999, 2}, {80000, 1},  {5000000, 1}};
    for (const auto& [wealth, multiple] : coin) {
        EXPECT_EQ(MyConfigManager::GetCoinMultiple(wealth), multiple) << wealth << " coins";
    }
    const std::vector<std::pair<float, float>> cash{
        {0.0f, 0.2f},   {14.99f, 0.2f}, {15.0f, 0.1f},   {29.99f, 0.1f},     {30.0f, 0.05f},
        {40.0f, 0.02f}, {60.0f, 0.01f}, {80.0f, 0.001f}, {90.0f, 0.0001f},   {94.99f, 0.0001f},
        {95.0f, 1e-6f}, {99.0f, 1e-6f}, {99.99f, 1e-6f}, {100.0f, 0.00001f}, {1000.0f, 0.00001f}};
    for (const auto& [wealth, multiple] : cash) {
        // The comparison is exact because the multiples are fixed constants picked by band, not
        // results of arithmetic.
        EXPECT_EQ(MyConfigManager::GetCashMultiple(wealth), multiple) << wealth << " cash";
    }
    // These are the starting coefficients by puzzle size. A target of 10 gives 0.8 and one of 20
    // gives 0.85, the values of an untouched puzzle in the tests below.
    const std::vector<std::pair<float, float>> bases{{1, 0.2f},  {3, 0.2f},  {4, 0.5f},   {5, 0.5f},   {6, 0.7f},
                                                     {9, 0.7f},  {10, 0.8f}, {12, 0.8f},  {13, 0.85f}, {29, 0.85f},
                                                     {30, 0.9f}, {99, 0.9f}, {100, 0.95f}};
    for (const auto& [target, base] : bases) {
        EXPECT_EQ(MyConfigManager::GetCommonCoeff(target), base) << "target " << target;
    }
}

TEST_F(ConfigDrawTest, PuzzleCoefficientsFallWithThePiecesAndTruncateInSinglePrecision) {
    EXPECT_FLOAT_EQ(Config().GetPuzzleCoeff("tv"), 0.8f);
    // The values fit base - (pieces / target)^2. With 8 of 10 pieces that is 0.8 - 0.64 = 0.16.
    SetPieces("tv", 8);
    EXPECT_NEAR(Config().GetPuzzleCoeff("tv"), 0.16f, 1e-6f);
    // 0.16 x 500 x 1000 is 80000 in decimals; the single-precision product comes out just under and truncates.
    EXPECT_EQ(MyConfigManager::CoeffWeight(Config().GetPuzzleCoeff("tv"), 500.0f, 1000.0f), 79999);
    // Entry 0 is tv, and the table must show the same truncated number. Computing in double
    // precision or rounding to the nearest integer would change it to 80000.
    EXPECT_EQ(Config().PuzzleRewardWeights().weight[0], 79999);
    // At 9 pieces 0.8 - 0.81 is already below zero, so a ten-piece puzzle stops one piece short of
    // its target. Counts at and beyond the target give 0 too.
    for (int32_t pieces : {9, 10, 11}) {
        SetPieces("tv", pieces);
        EXPECT_EQ(Config().GetPuzzleCoeff("tv"), 0.0f) << pieces << " pieces";
    }
    // For twenty pieces, 18 gives 0.85 - 0.81 = 0.04, and 19 gives 0.85 - 0.9025, which is held at
    // 0.
    SetPieces("ns", 18);
    EXPECT_NEAR(Config().GetPuzzleCoeff("ns"), 0.04f, 1e-6f);
    SetPieces("ns", 19);
    EXPECT_EQ(Config().GetPuzzleCoeff("ns"), 0.0f);

    // The sum over the player's counters: tv and ns are spent, the other eight untouched.
    EXPECT_FLOAT_EQ(Config().GetPuzzleCoeff(), 5 * 0.8f + 3 * 0.85f);
}

TEST_F(ConfigDrawTest, PuzzleNamesTheGameDoesNotKnowAreSkippedWithOneLogLine) {
    // The name is not among the configured ones, so SetPieces appends a new counter to the
    // player's list.
    SetPieces("ghost", 3);
    const float withGhost = Config().GetPuzzleCoeff();
    // Six ten-piece and four twenty-piece puzzles make 8.2 for a new player, and the extra counter
    // adds nothing to it.
    EXPECT_FLOAT_EQ(withGhost, 6 * 0.8f + 4 * 0.85f);
    EXPECT_EQ(Config().GetPuzzleCoeff("ghost"), 0.0f);
    Config().PuzzleRewardWeights();
    // Two coefficient calls and a weight table have run by now, so the warning has to be
    // remembered by name.
    EXPECT_EQ(Logged(Engine::LogKind::Warning, "\"ghost\""), 1u) << "one line per name, not per draw";

    EXPECT_EQ(Config().GetPuzzleTarget("ghost"), 0);
    // Asking for the target of an unknown name is an error, counted apart from the warning about
    // an unknown counter.
    EXPECT_EQ(Logged(Engine::LogKind::Error, "\"ghost\" is not a puzzle"), 1u);

    // Every real puzzle is done: the unknown counter at 0 pieces must not hide that.
    SetEveryPuzzle(10, 20);
    const auto table = Config().PuzzleRewardWeights();
    // Entries 10 and 11 are card1 and card2, which get a weight once the puzzles are nearly
    // complete.
    EXPECT_EQ(table.weight[10], 100000);
    EXPECT_EQ(table.weight[11], 50000);
}

// ---- The slot machine ----

TEST_F(ConfigDrawTest, SlotWeightsOfANewPlayerAndTheRoundCounters) {
    // The wealth weights already contain the coefficient: 114000 is 0.95 x 120000 for coins and
    // 76000 is 0.95 x 80000 for cash. The phone puzzle's 8000 is 0.8 x 10000.
    const std::vector<int32_t> expected{114000, 76000, 60000, 60000, 40000, 10000,
                                        50000,  30000, 6000,  20000, 8000,  10000};
    const auto table = Config().SlotsRewardWeights(0, 0);
    EXPECT_EQ(table.weight, expected);
    EXPECT_EQ(table.items,
              (std::vector<ENUM_REWARD>{ENUM_REWARD::Coin, ENUM_REWARD::Cash, ENUM_REWARD::ClassicCardTicket,
                                        ENUM_REWARD::DoubleCoin, ENUM_REWARD::TripleCoin, ENUM_REWARD::Add5Coin,
                                        ENUM_REWARD::DoubleCash, ENUM_REWARD::TripleCash, ENUM_REWARD::Add5Cash,
                                        ENUM_REWARD::None, ENUM_REWARD::PhonePuzzle, ENUM_REWARD::Fruit}));
    EXPECT_EQ(Config().SlotsRewardWeights(1, 1).weight, expected);
    // With both counters at 1 the table is unchanged; with both at 2 the phone puzzle and the
    // fruit drop out.
    const auto spent = Config().SlotsRewardWeights(2, 2);
    EXPECT_EQ(spent.weight[10], 0);
    EXPECT_EQ(spent.weight[11], 0);

    // Rich players: the coin and cash weights are gone; a phone puzzle at 9 of 10 pieces too.
    Player().Coin = 97468;
    Player().Cash = 146.21f;
    SetPieces("phone", 9);
    const auto rich = Config().SlotsRewardWeights(0, 0);
    EXPECT_EQ(rich.weight[0], 0);
    EXPECT_EQ(rich.weight[1], 0);
    EXPECT_EQ(rich.weight[10], 0);
    // One coin less leaves a very small coefficient, and the weight must still be above 0 after
    // its truncation to an integer.
    Player().Coin = 97467;
    Player().Cash = 146.2f;
    EXPECT_GT(Config().SlotsRewardWeights(0, 0).weight[0], 0);
    EXPECT_GT(Config().SlotsRewardWeights(0, 0).weight[1], 0);
}

TEST_F(ConfigDrawTest, EachSlotOutcomeMakesItsFollowUpDraws) {
    // The player has no coins or cash, so the follow-up draws below come from the first wealth
    // band: 50 to 200 coins, 500 to 2000 thousandths of cash, and a multiplier of 1 to 5.
    const auto table = Config().SlotsRewardWeights(0, 0);
    struct Case {
        size_t entry;
        bool atEnd;
        std::vector<int> rest; // the scripted draws after the pick
        ENUM_REWARD kind;
        float count;
        int32_t multi;
        std::vector<Range> followUps;
    };
    // In the third cash case style, the pick lands first and the script goes on from there: the
    // ticket's last value is 114000 + 76000 + 60000 - 1 = 249999, and the 5 after it becomes the
    // multiplier. Cash is drawn in thousandths, so 2000 pays 2.0.
    const std::vector<Case> cases{
        {0, false, {200, 5}, ENUM_REWARD::Coin, 200.0f, 5, {{50, 201}, {1, 6}}},
        {0, true, {50, 1}, ENUM_REWARD::Coin, 50.0f, 1, {{50, 201}, {1, 6}}},
        {1, false, {2000, 3}, ENUM_REWARD::Cash, 2.0f, 3, {{500, 2001}, {1, 6}}},
        {2, true, {5}, ENUM_REWARD::ClassicCardTicket, 1.0f, 5, {{1, 6}}},
        {3, false, {}, ENUM_REWARD::DoubleCoin, 1.0f, 1, {}},
        {8, true, {}, ENUM_REWARD::Add5Cash, 1.0f, 1, {}},
        {9, false, {}, ENUM_REWARD::None, 0.0f, 1, {}},
        {10, false, {}, ENUM_REWARD::PhonePuzzle, 1.0f, 1, {}},
        {11, true, {}, ENUM_REWARD::Fruit, 1.0f, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> script{EdgeOf(table, c.entry, c.atEnd)};
        script.insert(script.end(), c.rest.begin(), c.rest.end());
        ScriptedDraws draws(script);
        // Starting at -1 shows that both outputs are written for each outcome, even when nothing
        // more is drawn.
        float count = -1.0f;
        int32_t multi = -1;
        EXPECT_EQ(Config().GetSlotsReward(0, 0, count, multi, draws.Source()), c.kind) << "entry " << c.entry;
        EXPECT_EQ(count, c.count) << "entry " << c.entry;
        EXPECT_EQ(multi, c.multi) << "entry " << c.entry;
        // The whole list of ranges is compared, so an extra draw, a missing one or a changed order
        // fails. Any of these would shift the numbers for the draws that follow.
        std::vector<Range> expected{{0, SumOf(table)}};
        expected.insert(expected.end(), c.followUps.begin(), c.followUps.end());
        EXPECT_EQ(draws.Ranges(), expected) << "entry " << c.entry;
    }
}

TEST_F(ConfigDrawTest, SlotCoinsAndCashAreDrawnFromTheWealthBand) {
    struct Case {
        int32_t coin;
        std::vector<Range> ranges; // amount, then multiplier when it is drawn
    };
    // The bands narrow as wealth grows. From 90,000 coins the multiplier is no longer drawn and
    // stays 1, and from 100,000 nothing is drawn and the amount is 0.
    const std::vector<Case> coins{{0, {{50, 201}, {1, 6}}},
                                  {9999, {{50, 201}, {1, 6}}},
                                  {10000, {{40, 151}, {1, 6}}},
                                  {19999, {{40, 151}, {1, 6}}},
                                  {20000, {{30, 101}, {1, 5}}},
                                  {39999, {{30, 101}, {1, 5}}},
                                  {40000, {{20, 76}, {1, 5}}},
                                  {49999, {{20, 76}, {1, 5}}},
                                  {50000, {{15, 61}, {1, 4}}},
                                  {59999, {{15, 61}, {1, 4}}},
                                  {60000, {{10, 41}, {1, 4}}},
                                  {69999, {{10, 41}, {1, 4}}},
                                  {70000, {{5, 31}, {1, 3}}},
                                  {79999, {{5, 31}, {1, 3}}},
                                  {80000, {{3, 21}, {1, 3}}},
                                  {89999, {{3, 21}, {1, 3}}},
                                  {90000, {{1, 11}}},
                                  {99999, {{1, 11}}},
                                  {100000, {}},
                                  {2000000, {}}};
    for (const Case& c : coins) {
        std::vector<int> script;
        for (const Range& range : c.ranges) {
            // The upper end is exclusive, so the top value is one less. At 20,000 coins the script
            // is 100 and 4, giving 100 coins with multiplier 4.
            script.push_back(range.second - 1); // the top of each range
        }
        ScriptedDraws draws(script);
        int32_t multi = -1;
        const int32_t amount = MyConfigManager::GetSlotsCoin(c.coin, multi, draws.Source());
        EXPECT_EQ(draws.Ranges(), c.ranges) << c.coin << " coins";
        EXPECT_EQ(amount, c.ranges.empty() ? 0 : c.ranges[0].second - 1) << c.coin << " coins";
        EXPECT_EQ(multi, c.ranges.size() == 2 ? c.ranges[1].second - 1 : 1) << c.coin << " coins";
    }

    struct CashCase {
        float cash;
        std::vector<Range> ranges;
    };
    // Cash has its own band limits, and its ranges are in thousandths. At 15.0 the bottom of the
    // band is 300, which pays 0.3.
    const std::vector<CashCase> cash{{0.0f, {{500, 2001}, {1, 6}}},
                                     {14.99f, {{500, 2001}, {1, 6}}},
                                     {15.0f, {{300, 1501}, {1, 6}}},
                                     {29.99f, {{300, 1501}, {1, 6}}},
                                     {30.0f, {{200, 1001}, {1, 5}}},
                                     {40.0f, {{100, 501}, {1, 4}}},
                                     {59.99f, {{100, 501}, {1, 4}}},
                                     {60.0f, {{50, 101}, {1, 4}}},
                                     {80.0f, {{10, 51}, {1, 3}}},
                                     {89.99f, {{10, 51}, {1, 3}}},
                                     {90.0f, {{5, 21}}},
                                     {95.0f, {{1, 11}}},
                                     {99.99f, {{1, 11}}},
                                     {100.0f, {}},
                                     {500.0f, {}}};
    for (const CashCase& c : cash) {
        std::vector<int> script;
        for (const Range& range : c.ranges) {
            script.push_back(range.first); // the bottom of each range
        }
        ScriptedDraws draws(script);
        int32_t multi = -1;
        const float amount = MyConfigManager::GetSlotsCash(c.cash, multi, draws.Source());
        EXPECT_EQ(draws.Ranges(), c.ranges) << c.cash << " cash";
        EXPECT_EQ(amount, c.ranges.empty() ? 0.0f : static_cast<float>(c.ranges[0].first) / 1000.0f) << c.cash;
        // Each multiplier range starts at 1, and a multiplier that is not drawn is 1 as well, so
        // one expected value serves all bands.
        EXPECT_EQ(multi, 1) << c.cash << " cash";
    }
}

// ---- Puzzle boxes, prize wheel, lotto, fruit ----

TEST_F(ConfigDrawTest, CloverSlotsGiveTheirKindAndCount) {
    const auto table = Config().CloverRewardWeights();
    // The first coin weight is 0.95 x 300000. The common puzzle's 820000 is 100000 x 8.2, the sum
    // of all puzzle coefficients. Entry 12 has weight 0 for a new player and cannot come up.
    EXPECT_EQ(table.weight, (std::vector<int32_t>{285000, 142500, 95000, 47500, 19000, 237500, 114000, 76000, 38000,
                                                  14250, 100000, 50000, 0, 820000, 150000}));
    struct Case {
        size_t entry;
        bool atEnd;
        Slot slot;
    };
    // Slots of one kind differ in their count, so the pair identifies the slot. The first value of
    // entry 5 is 589000, the sum of the five coin weights before it.
    const std::vector<Case> cases{{0, false, {ENUM_REWARD::Coin, 10.0f}},
                                  {4, true, {ENUM_REWARD::Coin, 100.0f}},
                                  {5, false, {ENUM_REWARD::Cash, 0.01f}},
                                  {9, true, {ENUM_REWARD::Cash, 0.5f}},
                                  {11, true, {ENUM_REWARD::ClassicCardTicket, 2.0f}},
                                  {13, false, {ENUM_REWARD::CommonPuzzle, 1.0f}},
                                  {14, true, {ENUM_REWARD::Fruit, 1.0f}}};
    for (const Case& c : cases) {
        ScriptedDraws draws({EdgeOf(table, c.entry, c.atEnd)});
        float count = -1.0f;
        int32_t multi = -1;
        EXPECT_EQ(Config().GetCloverReward(count, multi, draws.Source()), c.slot.Type) << "slot " << c.entry + 1;
        EXPECT_EQ(count, c.slot.Count) << "slot " << c.entry + 1;
        EXPECT_EQ(multi, 1);
        // The clover takes its single pick and nothing more; its multiplier is set to 1 without a
        // draw.
        EXPECT_EQ(draws.Left(), 0u);
    }
}

TEST_F(ConfigDrawTest, ASpinsCoinOrCashSlotPaysItsFixedCountWithTheBandsMultiplier) {
    Player().Coin = 45000; // band 20..75 with a multiplier of 1..4
    Player().Cash = 50.0f; // band 100..500 with a multiplier of 1..3
    const auto table = Config().SpinRewardWeights();
    EXPECT_EQ(table.weight[11], 2000000);
    EXPECT_EQ(table.weight[12], 1000000);
    struct Case {
        size_t entry;
        std::vector<int> rest;
        ENUM_REWARD kind;
        float count;
        int32_t multi;
    };
    // The first number in `rest` is an amount that is drawn and then not paid. In the first case
    // 75 comes out of the band, but the slot pays its fixed 10 coins, with the 4 as multiplier.
    const std::vector<Case> cases{
        {0, {75, 4}, ENUM_REWARD::Coin, 10.0f, 4},    {4, {20, 2}, ENUM_REWARD::Coin, 100.0f, 2},
        {5, {500, 3}, ENUM_REWARD::Cash, 0.01f, 3},   {9, {100, 1}, ENUM_REWARD::Cash, 0.5f, 1},
        {10, {}, ENUM_REWARD::CommonPuzzle, 1.0f, 1}, {11, {}, ENUM_REWARD::None, 1.0f, 1},
        {12, {}, ENUM_REWARD::Fruit, 1.0f, 1}};
    for (const Case& c : cases) {
        std::vector<int> script{EdgeOf(table, c.entry, true)};
        script.insert(script.end(), c.rest.begin(), c.rest.end());
        ScriptedDraws draws(script);
        float count = -1.0f;
        int32_t multi = -1;
        EXPECT_EQ(Config().GetSpinReward(count, multi, draws.Source()), c.kind) << "slot " << c.entry;
        EXPECT_EQ(count, c.count) << "slot " << c.entry;
        EXPECT_EQ(multi, c.multi) << "slot " << c.entry;
        // The unused amount must still be taken from the script. Leaving out that draw would hand
        // its number to the multiplier.
        EXPECT_EQ(draws.Left(), 0u) << "slot " << c.entry;
    }
}

// The wheel's draw by segment is the same draw: each slot names the segment of its own prize, and from the same
// random numbers both forms give the same prize and multiplier.
TEST_F(ConfigDrawTest, TheWheelsDrawBySegmentIsTheSpinDrawOnTheWheelsLayout) {
    // In these bands both coins and cash draw an amount and a multiplier, so the two forms are
    // also compared on their follow-up draws.
    Player().Coin = 45000;
    Player().Cash = 50.0f;
    const auto slots = Config().SpinRewardWeights();
    const auto segments = Config().SpinSegmentWeights();
    // The loop below reads both tables with one index, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(segments.items.size(), slots.items.size());
    std::set<int32_t> used;
    for (size_t i = 0; i < slots.items.size(); ++i) {
        const int32_t segment = segments.items[i];
        // The segment is used as an index into SpinWheelSegments, so both ends of its range are
        // checked first.
        ASSERT_GE(segment, 0);
        ASSERT_LT(segment, MyConfigManager::SPIN_SEGMENT_COUNT);
        EXPECT_EQ(MyConfigManager::SpinWheelSegments[static_cast<size_t>(segment)], slots.items[i]) << "slot " << i;
        EXPECT_EQ(segments.weight[i], slots.weight[i]) << "slot " << i;
        used.insert(segment);
    }
    EXPECT_EQ(used.size(), 13u) << "every segment can be drawn, each by one slot";
    EXPECT_EQ(MyConfigManager::SpinWheelSegments[MyConfigManager::SPIN_NONE_SEGMENT].Type, ENUM_REWARD::None);
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        // Each form gets its own generator with the same seed. On a shared one the second call
        // would see the numbers that follow the first.
        Engine::RandomGenerator a(seed);
        Engine::RandomGenerator b(seed);
        float count = 0.0f;
        int32_t multiBySlot = 0;
        int32_t multiBySegment = 0;
        const ENUM_REWARD kind = Config().GetSpinReward(count, multiBySlot, DrawSource(a));
        const int32_t segment = Config().GetSpinSegment(multiBySegment, DrawSource(b));
        const MyConfigManager::RewardSlot& prize = MyConfigManager::SpinWheelSegments[static_cast<size_t>(segment)];
        ASSERT_EQ(prize.Type, kind) << "seed " << seed;
        ASSERT_EQ(prize.Count, count) << "seed " << seed;
        ASSERT_EQ(multiBySegment, multiBySlot) << "seed " << seed;
        // One more number from each generator shows whether both had advanced equally far. A form
        // that drew once more or once less would almost surely differ here, even if its prize
        // agreed.
        ASSERT_EQ(a.Range(0, 1000000), b.Range(0, 1000000)) << "both took the same random numbers";
    }
}

TEST_F(ConfigDrawTest, WithoutACoinCoefficientNoCoinWeightIsLeftAnywhere) {
    Player().Coin = 100000;
    const auto lotto = MyConfigManager::LottoResultWeights();
    // Tiers 1 to 6 depend on the coin coefficient and vanish with it; tiers 0 and 7 to 9 keep
    // their fixed weights, so the lotto still has a result to give.
    EXPECT_EQ(lotto.weight, (std::vector<int32_t>{8000000, 0, 0, 0, 0, 0, 0, 500000, 20000, 1000}));
    // The first five slots are the coin slots on both the clover and the wheel.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Config().CloverRewardWeights().weight[i], 0) << "clover slot " << i + 1;
        EXPECT_EQ(Config().SpinRewardWeights().weight[i], 0) << "wheel slot " << i;
    }
    EXPECT_EQ(Config().SlotsRewardWeights(0, 0).weight[0], 0);

    Player().Coin = 0;
    // The lotto table is static but reads the player's coins, so it has to be fetched again after
    // they change. Tier 1 is now 0.95 x 1000000.
    EXPECT_EQ(MyConfigManager::LottoResultWeights().weight,
              (std::vector<int32_t>{8000000, 950000, 475000, 190000, 47500, 28500, 9500, 500000, 20000, 1000}));
    const auto table = MyConfigManager::LottoResultWeights();
    for (int32_t tier = 0; tier < 10; ++tier) {
        // All ten weights are above 0 here, as EdgeOf needs. Tier 0 ends at 7999999 and tier 1 at
        // 8949999.
        ScriptedDraws draws({EdgeOf(table, static_cast<size_t>(tier), true)});
        EXPECT_EQ(MyConfigManager::GetLottoResult(draws.Source()), tier);
    }
}

TEST_F(ConfigDrawTest, TheLastFruitKindIsNeverDrawn) {
    const auto table = MyConfigManager::FruitRewardWeights();
    ASSERT_EQ(table.weight.size(), 30u);
    EXPECT_EQ(table.weight[29], 0);
    EXPECT_EQ(SumOf(table), 10697);
    // Each call takes the next number. 10696 is the highest possible draw and gives 28, because
    // entry 29 owns no value; 299 and 300 are the two sides of the edge after a first weight of
    // 300.
    ScriptedDraws last({SumOf(table) - 1, 0, 299, 300});
    EXPECT_EQ(MyConfigManager::GetFruitReward(last.Source()), 28);
    EXPECT_EQ(MyConfigManager::GetFruitReward(last.Source()), 0);
    EXPECT_EQ(MyConfigManager::GetFruitReward(last.Source()), 0);
    EXPECT_EQ(MyConfigManager::GetFruitReward(last.Source()), 1);
}

TEST_F(ConfigDrawTest, PuzzlePiecesOpenUpOnceAStarterPuzzleIsUnderWayAndCardsNearTheEnd) {
    using Weights = std::vector<int32_t>;
    // A new player: only the four starter puzzles, 500 : 500 : 1000 : 700.
    EXPECT_EQ(Config().PuzzleRewardWeights().weight, (Weights{400000, 400000, 800000, 560000, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The sum is 2160000, so 2159999 is the last value and belongs to phone; 399999 and 400000 are
    // the two sides of the edge between tv and laptop.
    ScriptedDraws draws({0, 399999, 400000, 2159999});
    for (const char* expected : {"tv", "tv", "laptop", "phone"}) {
        EXPECT_EQ(Config().GetPuzzleReward(draws.Source()), expected);
    }

    SetPieces("lvBag", 5);
    EXPECT_EQ(Config().PuzzleRewardWeights().weight[4], 0) << "5 pieces is not yet under way";
    SetPieces("lvBag", 6);
    const Weights started = Config().PuzzleRewardWeights().weight;
    // The slice covers entries 4 to 9. 240000 is 0.8 x 300 x 1000 for a ten-piece puzzle, and
    // 85000 is 0.85 x 100 x 1000 for a twenty-piece one.
    EXPECT_EQ(Weights(started.begin() + 4, started.begin() + 10),
              (Weights{240000, 160000, 170000, 85000, 85000, 85000}));
    EXPECT_EQ(started[10], 0);

    // Nine of ten and eighteen of twenty everywhere is nearly complete: the card tickets join in.
    SetEveryPuzzle(9, 18);
    const Weights nearly = Config().PuzzleRewardWeights().weight;
    // At 9 of 10 the coefficient is 0, so the six ten-piece puzzles have no weight left. At 18 of
    // 20 it is 0.04, which gives 0.04 x 200 x 1000 = 8000 for the first twenty-piece one.
    EXPECT_EQ(nearly, (Weights{0, 0, 0, 0, 0, 0, 8000, 4000, 4000, 4000, 100000, 50000}));
    // A single puzzle that falls below the mark takes the card tickets away again, so the
    // condition is on each puzzle and not on their average.
    SetPieces("perfume", 17);
    EXPECT_EQ(Config().PuzzleRewardWeights().weight[10], 0);

    // Everything complete: only cards, and nothing at all once the list is empty... which still counts as
    // nearly complete.
    SetEveryPuzzle(10, 20);
    // With the puzzles at 0 the sum is 150000: card1 owns 0 to 99999, and card2 starts at 100000.
    ScriptedDraws cards({99999, 100000});
    EXPECT_EQ(Config().GetPuzzleReward(cards.Source()), "card1");
    EXPECT_EQ(Config().GetPuzzleReward(cards.Source()), "card2");
    // The condition runs over the player's counters and holds when there are none. This step comes
    // last, because SetEveryPuzzle would have no counters left to set.
    Player().PuzzleCount.clear();
    EXPECT_EQ(Config().PuzzleRewardWeights().weight[10], 100000);
}

} // namespace
} // namespace Zembrin
