// The jackpot dialog in a real round: one dialog per ball that made jackpots, counting up the room's jackpot
// prize, the round waiting for it and resuming when it closes; and a dialog closed by the way back to the lobby
// that leaves the next room's jackpot free to open its own.
#include <set>

#include "ninety/RoomScreenFixture.h"
#include "ninety/UKCard.h"
#include "ninety/UKJackpot.h"

namespace Zembrin::Testing {
namespace {

class UKJackpotTest : public RoomScreenTest {
protected:
    // Every card of every room a jackpot card.
    static void AllJackpots() {
        for (SceneConfig& room : Config().UKConfig.configs) {
            room.line = {1, 1, 1, 1};
        }
    }
    static bool DialogOpen() { return Ui().IsPanelExist("UKJackpot"); }
    std::set<std::string> JackpotBalls() const {
        std::set<std::string> balls;
        for (const std::string& line : roundLog) {
            if (const size_t at = line.find(" jackpot on ball "); at != std::string::npos) {
                balls.insert(line.substr(at));
            }
        }
        return balls;
    }
};

TEST_F(UKJackpotTest, EachBallWithJackpotsOpensOneDialogThatCountsThePrizeWhileTheRoundWaits) {
    Boot(30.0f);
    AllJackpots();
    EnterRoom(3);
    Player().UKTickets = 5000;
    Buy(1); // six cards at 50
    int dialogs = 0;
    for (int i = 0; i < 30 * 300 && !Ui().IsPanelExist("PayoutsPanel"); ++i) {
        if (!DialogOpen()) {
            Frames(1);
            continue;
        }
        ++dialogs;
        EXPECT_TRUE(UKJackpot::instance);
        EXPECT_TRUE(Round().pauseFlag);
        const int32_t called = Game().currentBallIndex;
        const std::string count = "Popup/JackpotBonus/node_main/bonus_bg/count";
        Seconds(0.5f);
        const int counted = std::stoi(TextOf(count));
        EXPECT_GT(counted, 0);
        EXPECT_LT(counted, 10000) << "half way through its count";
        Seconds(1.0f);
        EXPECT_EQ(TextOf(count), "10000") << "50 tickets times the room's jackpot of 200";
        EXPECT_EQ(TextOf("Popup/JackpotBonus/node_main/txt_title"), "Jackpot!");
        ASSERT_TRUE(Until([] { return !DialogOpen(); }, 3.0f)) << "it closes by itself";
        EXPECT_EQ(Game().currentBallIndex, called) << "no ball while it was open";
        EXPECT_FALSE(UKJackpot::instance);
        ASSERT_TRUE(Until([called] { return Game().currentBallIndex > called; }, 4.0f)) << "the round goes on";
    }
    ASSERT_TRUE(Ui().IsPanelExist("PayoutsPanel")) << "the round ends normally";
    EXPECT_EQ(dialogs, static_cast<int>(JackpotBalls().size())) << "one dialog for each ball with jackpots";
    EXPECT_EQ(CountLog("jackpot on ball"), 6) << "every card a jackpot";
    EXPECT_LT(static_cast<int>(JackpotBalls().size()), 6) << "some ball made two: it opened one dialog";
    EXPECT_EQ(Game().UKResultTickets, 6 * 50 * 200);
}

// The dialog closed on the way back to the lobby (the give-up dialog's "yes") must not keep the next jackpot's
// dialog shut: that round would wait for a dialog that never opens.
TEST_F(UKJackpotTest, AJackpotDialogClosedByTheWayBackLeavesTheNextRoomsJackpotItsDialog) {
    Boot(60.0f);
    AllJackpots();
    EnterRoom(1);
    Buy(1);
    ASSERT_TRUE(Until([] { return DialogOpen(); }, 120.0f));
    Seconds(0.3f);
    Back();
    Seconds(0.5f);
    ASSERT_TRUE(Shown("Top/GamePause/node_main/btn_yes")) << "the back key offers to give up during the jackpot";
    ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
    Seconds(1.0f);
    SitOutAdvert();
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(Room(), nullptr);
    EXPECT_FALSE(UKJackpot::instance);

    roundLog.clear();
    EnterRoom(2);
    Buy(1);
    ASSERT_TRUE(Until([] { return Round().pauseFlag; }, 120.0f)) << "a new jackpot";
    EXPECT_TRUE(Until([] { return DialogOpen(); }, 2.0f)) << "its dialog opens";
    ASSERT_TRUE(UntilSummary(300.0f)) << "and the round ends normally";
    EXPECT_EQ(CountLog("jackpot on ball"), 6);
}

} // namespace
} // namespace Zembrin::Testing
