// The starter-bundle offer: buying it through the sandbox store credits its 500 tickets once (the purchase
// controller does that), the offer adds nothing, sends the flight of 500 from its icon and closes 1.5 s later;
// another product bought while it is open adds only that product's own tickets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "data/MySaveManager.h"
#include "dialogs/DialogTestFixture.h"
#include "dialogs/PromotionPanel.h"
#include "engine/core/SandboxStore.h"
#include "services/MyPayManager.h"

namespace Zembrin {
namespace {

// Drives the offer panel through the running game and judges it by two records: the ticket balance
// in the player data, and a list of flights written by a listener on the reward-fly event. SetUp
// prepares the store, the payments, the save data and the listener before a panel opens. The tests
// then buy, close or lay out the panel. Comparing the records shows who pays: the balance moves
// through the purchase, while the panel may add only a flight.
const std::string MAIN = "Top/PromotionPanel/node_main/";

class PromotionPanelTest : public Testing::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // With "ask" the sandbox store puts up an overlay and waits, so a purchase completes only
        // when a test taps Overlay/btn_confirm.
        runtime->GetSettings().Set("store.behaviour", "ask");
        Singleton<MyPayManager>::Instance().Init();
        Singleton<MySaveManager>::Instance().DataInit();
        // The event carries the source node's handle, the sprite name and the count, in that
        // order. They are joined into one string, such as "icon_tickets 500 from img_icon_1", so
        // that a single comparison checks all three.
        MyEventHandler::Register(ConstData::EVENTS_ON_START_REWARD_FLY,
                                 GameEventHandler(this, "fly", [this](const EventData& data) {
                                     const Engine::NodeHandle* from = data[0].Get<Engine::NodeHandle>();
                                     // The count arrives as a float and is cut to a whole number.
                                     // The source is named only while its handle still leads to a
                                     // node.
                                     flights.push_back(*data[1].Get<std::string>() + " " +
                                                       std::to_string(static_cast<int>(*data[2].Get<float>())) +
                                                       (from && from->Get() ? " from " + from->Get()->Name() : ""));
                                 }));
        Seconds(0.2f);
    }
    int32_t Tickets() { return Singleton<MySaveManager>::Instance().PlayerData().UKTickets; }
    void Open() {
        PromotionPanel::NewPanel();
        Seconds(0.5f);
        ASSERT_TRUE(Ui().IsPanelExist<PromotionPanel>());
    }
    std::vector<std::string> flights;
};

TEST_F(PromotionPanelTest, BuyingTheBundleCreditsFiveHundredOnceAndTheOfferOnlyShowsThemFlying) {
    Open();
    EXPECT_EQ(Find(MAIN + "txt_price")->Text()->text, "0.99 USD");
    // Read after opening, so the difference below is due to the purchase alone.
    const int32_t before = Tickets();
    Tap(MAIN + "btn_buy");
    Seconds(0.2f);
    ASSERT_TRUE(runtime->Store().IsShowing());
    Tap("Overlay/btn_confirm");
    Frame();
    // One frame after the confirmation the balance is already complete, so the credit does not
    // wait for the flight to arrive.
    EXPECT_EQ(Tickets(), before + 500);
    EXPECT_EQ(flights, std::vector<std::string>{"icon_tickets 500 from img_icon_1"});
    Shot("promotion-bought-1280");
    // Still open while the tickets fly; a further tap on buy starts nothing.
    Press(MAIN + "btn_buy");
    Seconds(0.2f);
    EXPECT_FALSE(runtime->Store().IsShowing());
    // Together with the 0.2 s above this is about 1.4 s after the purchase, just short of closing;
    // the next 0.2 s passes the 1.5 s mark.
    Seconds(1.2f);
    EXPECT_TRUE(Ui().IsPanelExist<PromotionPanel>());
    Seconds(0.2f);
    EXPECT_FALSE(Ui().IsPanelExist<PromotionPanel>());
    // A long wait, so that a late second credit or flight would still be caught.
    Seconds(45.0f);
    EXPECT_EQ(Tickets(), before + 500);
    EXPECT_EQ(flights.size(), 1u);
}

TEST_F(PromotionPanelTest, AnotherProductBoughtWhileTheOfferIsOpenAddsOnlyItsOwnTickets) {
    Open();
    const int32_t before = Tickets();
    // Bought through the pay manager and not the panel's button, so the open panel meets a
    // purchase it did not start.
    Singleton<MyPayManager>::Instance().Purchase("Mini Token", MyPayManager::POS_SHOP);
    Seconds(0.2f);
    Tap("Overlay/btn_confirm");
    // Longer than the 1.5 s after which its own bundle would have closed the panel, so finding it
    // open proves it ignored this product.
    Seconds(2.0f);
    EXPECT_EQ(Tickets(), before + 200);
    EXPECT_TRUE(flights.empty());
    EXPECT_TRUE(Ui().IsPanelExist<PromotionPanel>());
}

TEST_F(PromotionPanelTest, TheCloseButtonAndTheBackKeyCloseItWithoutBuying) {
    const int32_t before = Tickets();
    Open();
    Tap(MAIN + "btn_close");
    Frame();
    EXPECT_FALSE(Ui().IsPanelExist<PromotionPanel>());
    Open();
    // Two back keys with no frame between them: the second reaches a panel that has already been
    // told to close.
    MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{});
    MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{});
    Frame();
    EXPECT_FALSE(Ui().IsPanelExist<PromotionPanel>());
    EXPECT_FALSE(runtime->Store().IsShowing());
    EXPECT_EQ(Tickets(), before);
}

TEST_F(PromotionPanelTest, NothingOverlapsAndEveryTextFitsOnBothScreens) {
    for (const float height : {1280.0f, 1600.0f}) {
        Restart(height);
        Open();
        Seconds(0.5f);
        CheckLayout("Top/PromotionPanel",
                    {"node_main/txt_title", "node_main/btn_close", "node_main/txt_content", "node_main/img_icon_1",
                     "node_main/txt_count", "node_main/txt_only", "node_main/txt_price", "node_main/btn_buy"},
                    height);
        Shot("promotion-" + std::to_string(static_cast<int>(height)));
        Ui().ClosePanel<PromotionPanel>();
        Frame();
    }
}

} // namespace
} // namespace Zembrin
