// The robot players: which claims each ball number allows, the chances of each claim measured over 100,000 draws
// from a fixed seed against the table, the names and pictures drawn evenly, the weighted pick, and the names
// themselves.
#include <set>

#include "ninety/NinetyTestFixture.h"
#include "ninety/UKRobot.h"
#include "support/ChiSquare.h"

namespace Zembrin::Testing {
namespace {

// Checks the static tables and draw functions of UKRobot through the fixture's runtime, without
// opening a room. The draws come from the runtime's shared generator, so a test that depends on
// them seeds it first. The statistical test tallies whole robots and compares the tallies with
// expected chances, while the others check the weights, the index pick and the name list directly.
class UKRobotTest : public NinetyTest {};

TEST_F(UKRobotTest, EachBandOfBallsClaimsOnlyWhatItsTableAllowsAtItsTablesChances) {
    // The bands of ball numbers, each with the chances the table gives (no claim, Line 1, Line 2, House, Jackpot).
    struct Band {
        // Both ends are inclusive; slot k of chances belongs to a robot whose BingLines is k, and
        // slot 0 to no robot at all.
        int32_t first;
        int32_t last;
        std::vector<double> chances;
    };
    const std::vector<Band> bands{
        {1, 9, {1.0, 0, 0, 0, 0}},
        {10, 19, {0.70, 0.30, 0, 0, 0}},
        {20, 29, {0.45, 0.30, 0.20, 0, 0.05}},
        {30, 39, {0.30, 0.40, 0.25, 0, 0.05}},
        {40, 49, {0.20, 0.30, 0.40, 0.10, 0}},
        {50, 60, {10.0 / 90, 30.0 / 90, 30.0 / 90, 20.0 / 90, 0}},
    };
    constexpr int DRAWS = 100000;
    runtime->GameRandom().Seed(20240607);
    // Names and icons gather over all bands, unlike claims, which starts again for each band
    // because its chances differ.
    std::vector<double> names(UKRobot::NAME_COUNT, 0.0);
    std::vector<double> icons(UKRobot::robotIcons, 0.0);
    for (const Band& band : bands) {
        std::vector<double> claims(5, 0.0);
        const int32_t balls = band.last - band.first + 1;
        for (int i = 0; i < DRAWS; ++i) {
            // Cycles evenly through the band: with the 11 balls of 50 to 60, i = 10 gives ball 60
            // and i = 11 gives 50 again.
            const int32_t ball = band.first + i % balls;
            const std::optional<UKRobot> robot = UKRobot::GenerateRobot(ball);
            if (!robot) {
                claims[0] += 1;
                continue;
            }
            // These fatal checks come before the value is used as an index, so a bad claim cannot
            // write outside the five slots.
            ASSERT_GE(robot->BingLines, 1);
            ASSERT_LE(robot->BingLines, 4);
            claims[static_cast<size_t>(robot->BingLines)] += 1;
            // The search stops at the first match, so a duplicated name would pile its counts on
            // one slot and leave the other empty.
            const auto name = std::find(UKRobot::robotNames.begin(), UKRobot::robotNames.end(), robot->Name);
            ASSERT_NE(name, UKRobot::robotNames.end());
            names[static_cast<size_t>(name - UKRobot::robotNames.begin())] += 1;
            const int icon = std::stoi(std::string(robot->Icon));
            ASSERT_GE(icon, 1);
            ASSERT_LE(icon, UKRobot::robotIcons);
            // Icons are numbered from 1 as text, so icon "1" counts in slot 0.
            icons[static_cast<size_t>(icon - 1)] += 1;
        }
        // A claim with no chance must never occur, not even once in all the draws.
        for (size_t k = 0; k < 5; ++k) {
            if (band.chances[k] == 0.0) {
                EXPECT_EQ(claims[k], 0.0) << "balls " << band.first << "-" << band.last << " claim " << k;
            }
        }
        // Balls 1 to 9 have one possible outcome, which the exact zero checks above already
        // settle.
        if (Stats::Dof(band.chances) > 0) {
            EXPECT_LT(Stats::Statistic(claims, band.chances), Stats::Critical001(Stats::Dof(band.chances)))
                << "balls " << band.first << "-" << band.last;
        }
    }
    const std::vector<double> evenNames(UKRobot::NAME_COUNT, 1.0 / UKRobot::NAME_COUNT);
    EXPECT_LT(Stats::Statistic(names, evenNames), Stats::Critical001(UKRobot::NAME_COUNT - 1));
    const std::vector<double> evenIcons(UKRobot::robotIcons, 1.0 / UKRobot::robotIcons);
    EXPECT_LT(Stats::Statistic(icons, evenIcons), Stats::Critical001(UKRobot::robotIcons - 1));
}

TEST_F(UKRobotTest, TheWeightsChangeExactlyAtTheirFirstBall) {
    const std::vector<std::pair<int32_t, UKRobot::Weights>> cases{
        {0, UKRobot::NO_CLAIM_WEIGHTS}, {9, UKRobot::NO_CLAIM_WEIGHTS}, {10, {70, 30, 0, 0, 0}},
        {19, {70, 30, 0, 0, 0}},        {20, {45, 30, 20, 0, 5}},       {39, {30, 40, 25, 0, 5}},
        {40, {20, 30, 40, 10, 0}},      {49, {20, 30, 40, 10, 0}},      {50, {10, 30, 30, 20, 0}},
        {60, {10, 30, 30, 20, 0}},
    };
    for (const auto& [ball, weights] : cases) {
        // The weights from ball 50 add up to 90, not 100, hence the division by 90 in the chances
        // above.
        EXPECT_EQ(UKRobot::WeightsAt(ball), weights) << ball;
    }
}

TEST_F(UKRobotTest, TheWeightedPickTakesAnyTotalAndDrawsNothingWhenEveryWeightIsZero) {
    // A twin generator with the same seed: had the pick drawn a number, the next values of the two
    // would differ.
    Engine::RandomGenerator copy;
    runtime->GameRandom().Seed(8);
    copy.Seed(8);
    const std::array<int32_t, 3> none{0, 0, 0};
    EXPECT_EQ(UKRobot::GetIdxFromWeightList(none), 0);
    EXPECT_EQ(runtime->GameRandom().NextU32(), copy.NextU32()) << "nothing was drawn";
    const std::array<int32_t, 4> onlyLast{0, 0, 0, 7};
    const std::array<int32_t, 3> middle{0, 5, 0};
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(UKRobot::GetIdxFromWeightList(onlyLast), 3);
        EXPECT_EQ(UKRobot::GetIdxFromWeightList(middle), 1);
    }
    // An empty list gives index 0, just as all-zero weights do, so the result alone does not prove
    // that an entry exists.
    EXPECT_EQ(UKRobot::GetIdxFromWeightList(std::span<const int32_t>{}), 0);
}

TEST_F(UKRobotTest, TheNamesAreFiveHundredDistinctPersonalNamesOfTwoToFourWords) {
    // The set drops duplicates, so its size matches only if no name repeats.
    const std::set<std::string_view> distinct(UKRobot::robotNames.begin(), UKRobot::robotNames.end());
    EXPECT_EQ(distinct.size(), UKRobot::NAME_COUNT);
    std::map<int, int> byWords;
    for (std::string_view name : UKRobot::robotNames) {
        // Characters, not bytes: accented letters take two bytes of UTF-8.
        const auto characters = std::count_if(name.begin(), name.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_GE(characters, 8) << name;
        EXPECT_LE(characters, 27) << name;
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.back(), ' ');
        EXPECT_EQ(name.find("  "), std::string_view::npos) << name;
        // Words are spaces plus one, which holds only because the checks above rule out outer and
        // double spaces. The expected groups add up to 479 + 19 + 2 = 500 names.
        byWords[static_cast<int>(std::count(name.begin(), name.end(), ' ')) + 1] += 1;
    }
    EXPECT_EQ(byWords, (std::map<int, int>{{2, 479}, {3, 19}, {4, 2}}));
}

} // namespace
} // namespace Zembrin::Testing
