// The received notice: coins and cash fly to the top bar and the notice closes after 2 s; other prizes float
// up and the notice closes after about a second; it never pays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "dialogs/DialogTestFixture.h"
#include "dialogs/RewardPanel2.h"

namespace Zembrin {
namespace {

// Opens the notice for different prizes, measures in frames how long it stays, and records the
// flights it asks for through the reward-fly event. SecondsOpen does the timing: it opens a
// notice, steps the game until the notice has gone and returns the time, so each call leaves the
// screen free for the next. Flights add up over a whole test and are compared at its end.
const std::string REWARD = "Top/RewardPanel2/node_main/node_reward/";

class RewardPanel2Test : public Testing::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        MyEventHandler::Register(ConstData::EVENTS_ON_START_REWARD_FLY,
                                 GameEventHandler(this, "fly", [this](const EventData& data) {
                                     // Checked before the entries are indexed; a failure leaves
                                     // only this listener, not the test.
                                     ASSERT_GE(data.size(), 3u);
                                     const Engine::NodeHandle* from = data[0].Get<Engine::NodeHandle>();
                                     flights.push_back(*data[1].Get<std::string>() + " " +
                                                       std::to_string(static_cast<int>(*data[2].Get<float>())) +
                                                       (from && from->Get() ? " from " + from->Get()->Name() : ""));
                                 }));
    }
    // Seconds from opening until the notice has gone.
    float SecondsOpen(ENUM_REWARD type, float count, const std::string& shot = "") {
        RewardPanel2::NewPanel(type, count, 0, "tv");
        // The notice need not exist as soon as NewPanel returns, so up to a second is allowed.
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(RunUntil([&] { return Ui().IsPanelExist<RewardPanel2>(); }, 1.0f));
        // Counting starts at one frame, so a notice that goes after 119 further frames gives 120 /
        // 60 = 2.0 s.
        float open = 1.0f / 60.0f;
        bool shotTaken = false;
        // The limit of 10 s keeps a notice that never closes from hanging the test; the returned
        // time then fails the caller's check.
        while (Ui().IsPanelExist<RewardPanel2>() && open < 10.0f) {
            Frame();
            open += 1.0f / 60.0f;
            if (!shot.empty() && !shotTaken && open >= 0.2f) {
                Shot(shot);
                shotTaken = true;
            }
        }
        return open;
    }
    std::vector<std::string> flights;
};

TEST_F(RewardPanel2Test, CoinsAndCashFlyFromTheIconAndTheNoticeClosesAfterTwoSeconds) {
    // The tolerance of 0.05 s is three frames at 60 per second.
    EXPECT_NEAR(SecondsOpen(ENUM_REWARD::Coin, 150.0f), 2.0f, 0.05f);
    EXPECT_NEAR(SecondsOpen(ENUM_REWARD::Cash, 2.0f), 2.0f, 0.05f);
    EXPECT_EQ(flights, (std::vector<std::string>{"icon_coin 150 from img_icon", "icon_cash 2 from img_icon"}));
}

TEST_F(RewardPanel2Test, OtherPrizesFloatAwayInAboutASecondWithoutAFlight) {
    RewardPanel2::NewPanel(ENUM_REWARD::CommonPuzzle, 1.0f, 0, "tv");
    ASSERT_TRUE(RunUntil([&] { return Ui().IsPanelExist<RewardPanel2>(); }, 1.0f));
    EXPECT_FALSE(Shown(REWARD + "txt_count"));
    EXPECT_TRUE(Shown(REWARD + "img_icon/img_puzzle"));
    // Taken as soon as the notice exists, as the base for the rise of more than 100 units checked
    // after 0.7 s.
    const float startY = Find(REWARD + "img_icon")->anchoredPosition.y;
    Seconds(0.7f);
    EXPECT_GT(Find(REWARD + "img_icon")->anchoredPosition.y, startY + 100.0f);
    EXPECT_LT(Find(REWARD + "img_icon")->alpha, 1.0f);
    // Closed by hand, so that SecondsOpen below times a fresh notice and not this one.
    Ui().ClosePanel<RewardPanel2>();
    Frame();
    for (const ENUM_REWARD type : {ENUM_REWARD::ClassicCardTicket, ENUM_REWARD::Fruit, ENUM_REWARD::CommonPuzzle}) {
        const float open = SecondsOpen(type, 3.0f);
        EXPECT_GT(open, 0.95f);
        EXPECT_LT(open, 1.15f);
    }
    EXPECT_TRUE(flights.empty());
}

TEST_F(RewardPanel2Test, NothingOverlapsOnBothScreens) {
    for (const float height : {1280.0f, 1600.0f}) {
        Restart(height);
        const std::string size = std::to_string(static_cast<int>(height));
        RewardPanel2::NewPanel(ENUM_REWARD::Coin, 1500.0f);
        Seconds(0.3f);
        CheckLayout("Top/RewardPanel2",
                    {"node_main/txt_title", "node_main/node_reward/img_icon", "node_main/node_reward/txt_count"},
                    height);
        Shot("received-coins-" + size);
        Ui().ClosePanel<RewardPanel2>();
        Frame();
        // The time is not needed here: the call takes the picture once 0.2 s have passed and
        // returns after the notice has closed, before the next restart.
        SecondsOpen(ENUM_REWARD::ClassicCardTicket, 3.0f, "received-card-tickets-" + size);
    }
}

} // namespace
} // namespace Zembrin
