// The lotto when the game is killed: the whole game runs as a child process on a data folder holding a ticket
// and is killed with SIGKILL while the draw's balls roll, in front of the prize, or just after the prize was
// taken; the next start (here) shows the same draw again while its prize is unpaid, and the ticket pays exactly
// once in every case.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

#include "LottoTestFixture.h"
#include "engine/core/Random.h"
#include "support/ChildProcess.h"

namespace Zembrin {
namespace {

using Testing::DAY_MILLIS;
using Testing::LOTTO_T0_MILLIS;

const LottoTicket::Numbers TICKET{3, 14, 25, 36, 47, 7};
constexpr const char* SUBMITTED = "2024-03-07 09:30:00";
constexpr int64_t EIGHT_MARCH = LOTTO_T0_MILLIS + DAY_MILLIS;

class LottoKillTest : public Testing::LottoTest {
protected:
    // The game as a child on this test's data folder, killed once it has printed a line starting with `until`;
    // returns that line.
    std::string PlayUntilKilled(const std::string& until, bool collect) {
        // The child writes the folder now: nothing of this process may write it meanwhile.
        Shutdown();
        runtime.reset();
        std::vector<std::string> args = {dataDir.string(), std::to_string(EIGHT_MARCH)};
        if (collect) {
            args.emplace_back("--collect");
        }
        int fd = -1;
        const pid_t pid = Testing::StartChild(Testing::HelperProgram("lotto_player"), args, fd);
        EXPECT_GT(pid, 0) << "the game starts";
        std::string output;
        std::string said;
        std::string line;
        for (bool found = false; !found;) {
            if (output.find('\n') == std::string::npos) {
                std::string more;
                if (!Testing::ReadFirstLine(fd, more)) {
                    ADD_FAILURE() << "the game never said \"" << until << "\"; it said: " << said << output;
                    break;
                }
                output += more;
            }
            const size_t end = output.find('\n');
            line = output.substr(0, end);
            said += output.substr(0, end + 1);
            output.erase(0, end + 1);
            found = line.rfind(until, 0) == 0;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fd);
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed, not ended";
        return line;
    }
    // The next start: the draw shown again while unpaid, watched, and its prize taken when offered. The balls
    // it showed go into `balls`.
    void PlayTheNextStart(std::vector<int32_t>& balls) {
        Restart(EIGHT_MARCH + 3600000);
        ASSERT_NE(OpenLotto(), nullptr);
        Seconds(DrawSeconds() + 0.2f);
        balls = DrawnBalls();
        Seconds(0.3f);
        if (IsOpen("RewardPanel")) {
            Seconds(0.5f);
            EXPECT_TRUE(Run("tap Top/RewardPanel/node_main/btn_close")) << host->LastError();
        }
        Seconds(LottoPanel::JACKPOT_SECONDS + 0.5f);
    }
    // And once more: nothing is drawn or paid again.
    void ExpectNothingMore(int32_t coins, float cash) {
        EXPECT_TRUE(Save().LottoNumbers().empty());
        EXPECT_TRUE(Save().LottoDrawResult().empty());
        Restart(EIGHT_MARCH + 7200000);
        ASSERT_NE(OpenLotto(), nullptr);
        Seconds(DrawSeconds() + 0.5f);
        EXPECT_FALSE(IsOpen("RewardPanel"));
        EXPECT_EQ(Player().Coin, coins);
        EXPECT_FLOAT_EQ(Player().Cash, cash);
    }
};

TEST_F(LottoKillTest, KilledWhileTheBallsRollTheSameDrawIsShownAgainAndPaysOnce) {
    Boot(EIGHT_MARCH);
    StoreTicket(TICKET, SUBMITTED);
    const int32_t coins = Player().Coin;
    const float cash = Player().Cash;

    const std::string said = PlayUntilKilled("drawing ", false);
    const std::string drawText = said.substr(std::string("drawing ").size());
    std::string why;
    const std::optional<LottoDrawResult> draw =
        LottoDrawResult::Read(drawText, *LottoTicket::Read(LottoTicket::Write(TICKET, SUBMITTED), why), why);
    ASSERT_TRUE(draw) << drawText << ": " << why;

    Restart(EIGHT_MARCH + 3600000);
    EXPECT_EQ(Save().LottoNumbers(), LottoTicket::Write(TICKET, SUBMITTED)) << "the ticket is kept with its draw";
    EXPECT_EQ(Save().LottoDrawResult(), drawText) << "the same draw, never a new one";
    EXPECT_EQ(Player().Coin, coins);
    std::vector<int32_t> balls;
    PlayTheNextStart(balls);
    EXPECT_EQ(balls, std::vector<int32_t>(draw->numbers.begin(), draw->numbers.end()));
    const LottoDraw::Prize prize = LottoDraw::PrizeOf(draw->level);
    const int32_t paidCoins = coins + (prize.type == ENUM_REWARD::Coin ? static_cast<int32_t>(prize.count) : 0);
    const float paidCash = cash + (prize.type == ENUM_REWARD::Cash ? prize.count : 0.0f);
    EXPECT_EQ(Player().Coin, paidCoins);
    EXPECT_FLOAT_EQ(Player().Cash, paidCash);
    ExpectNothingMore(paidCoins, paidCash);
}

TEST_F(LottoKillTest, KilledInFrontOfThePrizeOrJustAfterTakingItTheTicketPaysOnce) {
    for (const bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "killed just after the prize was taken" : "killed in front of the prize");
        Restart(EIGHT_MARCH);
        StoreTicket(TICKET, SUBMITTED);
        Engine::RandomGenerator random(4);
        StoreDraw({4, LottoDraw::MakeNumbers(TICKET, 4, random)});
        const int32_t coins = Player().Coin;

        PlayUntilKilled(collect ? "collected" : "prize", collect);
        Restart(EIGHT_MARCH + 3600000);
        if (!collect) {
            EXPECT_EQ(Player().Coin, coins) << "nothing was taken";
            EXPECT_FALSE(Save().LottoDrawResult().empty()) << "the draw waits for its prize";
        } else {
            // Killed as the record went to disk: either all of it (paid, ticket gone) or none of it.
            const bool paid = Player().Coin == coins + 2000;
            EXPECT_TRUE(paid || Player().Coin == coins) << Player().Coin;
            EXPECT_EQ(Save().LottoDrawResult().empty(), paid);
            EXPECT_EQ(Save().LottoNumbers().empty(), paid);
        }
        std::vector<int32_t> balls;
        PlayTheNextStart(balls);
        EXPECT_EQ(Player().Coin, coins + 2000);
        ExpectNothingMore(coins + 2000, Player().Cash);
    }
}

} // namespace
} // namespace Zembrin
