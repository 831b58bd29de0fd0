// The lotto's draw as the player sees it: the balls made for each level give exactly that level on the ticket,
// and a ball that does not match is none of the ticket's numbers; over 100,000 draws from a fixed seed the levels
// the balls show come up as often as the draw's weights say (chi-square at 0.1%).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/LottoDrawResult.h"
#include "data/MySaveManager.h"
#include "engine/core/Random.h"
#include "minigames/LottoDraw.h"
#include "support/ChiSquare.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

class LottoDrawTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        TestReset();
        RuntimeTest::SetUp();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        TestReset();
    }
};

bool OnTicket(const LottoTicket::Numbers& ticket, int32_t number) {
    return std::find(ticket.begin(), ticket.end(), number) != ticket.end();
}

TEST_F(LottoDrawTest, TheBallsOfEveryLevelGiveThatLevelAndNoOtherBallIsOnTheTicket) {
    Engine::RandomGenerator random(7);
    const LottoTicket::Numbers tickets[] = {
        {1, 2, 3, 4, 5, 1},       // low numbers, the special equal to a normal one
        {65, 66, 67, 68, 69, 26}, // the highest
        {10, 20, 30, 40, 50, 13},
    };
    for (const LottoTicket::Numbers& ticket : tickets) {
        for (int32_t level = 0; level <= LottoDrawResult::MAX_LEVEL; ++level) {
            for (int repeat = 0; repeat < 200; ++repeat) {
                SCOPED_TRACE(level);
                const LottoTicket::Numbers drawn = LottoDraw::MakeNumbers(ticket, level, random);
                std::string why;
                ASSERT_TRUE(LottoTicket::AreValidNumbers(drawn, why)) << why;
                ASSERT_EQ(LottoDrawResult::LevelOf(ticket, drawn), level);
                for (int32_t i = 0; i < LottoTicket::NUMBER_COUNT; ++i) {
                    const auto at = static_cast<size_t>(i);
                    const bool matches = drawn[at] == ticket[at];
                    // A matching ball stands where the ticket has it; any other is none of the ticket's numbers.
                    ASSERT_TRUE(matches || !OnTicket(ticket, drawn[at])) << "ball " << i << " is " << drawn[at];
                }
            }
        }
    }
}

TEST_F(LottoDrawTest, OverAHundredThousandDrawsTheLevelsTheBallsShowFollowTheDrawsWeights) {
    Singleton<MySaveManager>::Instance().PlayerData().Coin = 20000;
    const auto weights = MyConfigManager::LottoResultWeights();
    double total = 0;
    for (const int32_t w : weights.weight) {
        total += w;
    }
    std::vector<double> chances(LottoDrawResult::MAX_LEVEL + 1, 0.0);
    for (size_t i = 0; i < weights.items.size(); ++i) {
        chances[static_cast<size_t>(weights.items[i])] += weights.weight[i] / total;
    }

    Engine::RandomGenerator levels(20240307);
    Engine::RandomGenerator balls(20240308);
    const LottoTicket ticket{{3, 14, 25, 36, 47, 7}, "2024-03-07 12:00:00", LottoTicket::DayNumber(2024, 3, 7)};
    std::vector<double> observed(LottoDrawResult::MAX_LEVEL + 1, 0.0);
    for (int i = 0; i < 100000; ++i) {
        const LottoDrawResult draw = LottoDraw::Draw(ticket, levels, balls);
        // The level is read back from the balls, as the player reads it, not taken from the draw.
        const int32_t shown = LottoDrawResult::LevelOf(ticket.numbers, draw.numbers);
        ASSERT_EQ(shown, draw.level);
        observed[static_cast<size_t>(shown)] += 1;
    }
    for (size_t level = 0; level < chances.size(); ++level) {
        if (chances[level] == 0.0) {
            EXPECT_EQ(observed[level], 0.0) << "level " << level << " has no weight";
        }
    }
    const double statistic = Testing::Stats::Statistic(observed, chances);
    const int dof = Testing::Stats::Dof(chances);
    EXPECT_LE(statistic, Testing::Stats::Critical001(dof)) << "with " << dof << " degrees of freedom";
    EXPECT_GT(observed[LottoDraw::JACKPOT_LEVEL], 0.0) << "the jackpot is drawn at all";
}

} // namespace
} // namespace Zembrin
