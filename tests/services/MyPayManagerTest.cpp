// Purchases as the player makes them through the sandbox store: what each pack credits, once per transaction,
// saved before the store is told; cancels, declines, time-outs, late answers and purchases handed again at the
// next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/GameEventHandler.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/MySaveManager.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "services/MyPayManager.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

using Engine::SandboxStore;

class MyPayManagerTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        TestReset();
        Testing::RuntimeTest::SetUp();
        Start();
    }
    void TearDown() override {
        Testing::RuntimeTest::TearDown();
        TestReset();
    }

    // The game's start on the current runtime: the record loaded, the store started and answered.
    void Start(const char* behaviour = "ask") {
        runtime->GetSettings().Set("store.behaviour", behaviour);
        pay().SetDialogPresenter(
            [this](const MyPayManager::MessageDialog& dialog) { dialogs.push_back(dialog.textKey); });
        MyEventHandler::Register(ConstData::EVENTS_ON_PAY_SUCCESS,
                                 GameEventHandler(this, "paid", [this](const EventData& data) {
                                     const PurchaseResult* result = MyPayManager::ResultOf(data);
                                     announced.push_back(result ? result->at(IAPManager::KEY_PRODUCT_ID) : "?");
                                     creditedAtAnnounce.push_back(MyPayManager::CreditedOf(data));
                                     if (onAnnounce) {
                                         onAnnounce();
                                     }
                                 }));
        pay().Init();
        save().DataInit();
        Run(0.1f);
    }
    // A restart on the same data folder: every manager gone, a new runtime, the game started again.
    void Restart(const char* behaviour = "ask") {
        TestReset();
        MakeRuntime();
        Start(behaviour);
    }

    MyPayManager& pay() { return Singleton<MyPayManager>::Instance(); }
    MySaveManager& save() { return Singleton<MySaveManager>::Instance(); }
    SandboxStore& store() { return runtime->Store(); }
    int32_t Tickets() { return save().PlayerData().UKTickets; }

    // At least one frame.
    void Run(float seconds) { gameFrame.Frames(std::max(1, gameFrame.FramesIn(seconds))); }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    Testing::GameFrame gameFrame;
    // A finger on the node's centre, through the event system, as a player presses it.
    void Tap(const char* path) {
        Engine::Node* node = runtime->FindPath(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path;
        const Engine::Vec2 centre = node->WorldCenter();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, centre});
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, centre});
        Run(1.0f / 60.0f);
    }
    void Buy(const char* product, const char* answer = "Overlay/btn_confirm") {
        pay().Purchase(product, MyPayManager::POS_SHOP);
        Run(0.1f);
        ASSERT_TRUE(store().IsShowing());
        Tap(answer);
    }
    // The "buy_items" events of the analytics file, as "goodId state pos".
    std::vector<std::string> BuyItems() {
        runtime->Analytics().Flush();
        std::vector<std::string> lines;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json event = nlohmann::json::parse(line);
            if (event["event"] == "buy_items") {
                const nlohmann::json& p = event["params"];
                lines.push_back(p["goodId"].get<std::string>() + " " + p["state"].get<std::string>() + " " +
                                p["pos"].get<std::string>());
            }
        }
        return lines;
    }

    std::vector<std::string> dialogs;
    std::vector<std::string> announced;
    std::vector<int32_t> creditedAtAnnounce;
    std::function<void()> onAnnounce;
};

TEST_F(MyPayManagerTest, EachProductCreditsItsTicketsOnceAndIsThenConfirmed) {
    struct Case {
        const char* product;
        int32_t tickets;
    };
    const Case cases[] = {{"Max Token", 15000}, {"Xlarge Token", 6500}, {"Large Token", 2400},  {"Medium Token", 1100},
                          {"Small Token", 525}, {"Mini Token", 200},    {"Starter Bundle", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const int32_t before = Tickets();
        const size_t announcedBefore = announced.size();
        Buy(c.product);
        Run(1.0f);
        EXPECT_EQ(Tickets() - before, c.tickets);
        ASSERT_EQ(announced.size(), announcedBefore + 1);
        EXPECT_EQ(announced.back(), c.product);
        EXPECT_EQ(creditedAtAnnounce.back(), c.tickets);
        EXPECT_TRUE(store().Pending().empty()) << "confirmed to the store after crediting";
        Run(45.0f);
        EXPECT_EQ(Tickets() - before, c.tickets) << "the time-out of a finished purchase does nothing";
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(save().PlayerData().IsPayUser);
    EXPECT_EQ(BuyItems().size(), std::size(cases));
    EXPECT_EQ(BuyItems().front(), "Max Token success shop");
}

TEST_F(MyPayManagerTest, NothingIsCreditedUntilThePlayerConfirmsOnTheOverlay) {
    const int32_t before = Tickets();
    pay().Purchase("Max Token", MyPayManager::POS_SHOP);
    Run(30.0f);
    EXPECT_TRUE(store().IsShowing());
    EXPECT_EQ(Tickets(), before);
    // The overlay takes every press: a button of the game under it gets nothing.
    Engine::Node* under = runtime->Canvas().CreateChild("btn_under");
    under->sizeDelta = {720, 1280};
    int pressed = 0;
    under->AddClick().onClick = [&] { ++pressed; };
    runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, {0, 0}});
    runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, {0, 0}});
    Run(0.1f);
    EXPECT_EQ(pressed, 0);
    Tap("Overlay/btn_confirm");
    EXPECT_EQ(Tickets(), before + 15000);
    EXPECT_FALSE(store().IsShowing());
}

TEST_F(MyPayManagerTest, ACancelShowsNothingAndSendsNothing) {
    const int32_t before = Tickets();
    Buy("Large Token", "Overlay/btn_cancel");
    Run(45.0f);
    EXPECT_EQ(Tickets(), before);
    EXPECT_TRUE(dialogs.empty()) << "not even the time-out";
    EXPECT_TRUE(BuyItems().empty());
    EXPECT_TRUE(announced.empty());
}

TEST_F(MyPayManagerTest, ADeclineShowsThePaymentErrorOnceAndReportsTheFailure) {
    runtime->GetSettings().Set("store.behaviour", "decline");
    const int32_t before = Tickets();
    Buy("Medium Token");
    Run(45.0f);
    EXPECT_EQ(Tickets(), before);
    EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_ERROR_TXT});
    EXPECT_EQ(BuyItems(), std::vector<std::string>{"Medium Token fail shop"});
    EXPECT_FALSE(save().PlayerData().IsPayUser);
}

TEST_F(MyPayManagerTest, ATimeOutShowsTheErrorAndALateSuccessStillCreditsOnce) {
    runtime->GetSettings().Set("store.behaviour", "late"); // answers after 45 s
    const int32_t before = Tickets();
    Buy("Small Token");
    Run(39.5f);
    EXPECT_TRUE(dialogs.empty());
    Run(1.0f);
    EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_ERROR_TXT});
    EXPECT_EQ(Tickets(), before);
    Run(5.0f);
    EXPECT_EQ(Tickets(), before + 525);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(BuyItems(), (std::vector<std::string>{"Small Token fail shop", "Small Token success shop"}));
    EXPECT_TRUE(store().Pending().empty());
}

TEST_F(MyPayManagerTest, TheSameTransactionDeliveredTwiceCreditsOnce) {
    Engine::StorePurchase purchase;
    onAnnounce = [&] {
        purchase = store().Pending().at(0); // still unfinished while it is announced
    };
    const int32_t before = Tickets();
    Buy("Mini Token");
    ASSERT_FALSE(purchase.transactionId.empty());
    // The store hands the same transaction again (as one that lost the confirmation would).
    pay().iapManager->OnPurchaseCompleted(purchase);
    pay().iapManager->OnPurchaseCompleted(purchase);
    EXPECT_EQ(Tickets(), before + 200);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_TRUE(pay().IsCredited(purchase.transactionId));
}

TEST_F(MyPayManagerTest, APurchaseCompletedWithNoScreenWaitingIsCredited) {
    // Nothing listens to the announcement: the controller credits by itself.
    MyEventHandler::UnregisterAll();
    const int32_t before = Tickets();
    Buy("Xlarge Token");
    EXPECT_EQ(Tickets(), before + 6500);
    EXPECT_TRUE(announced.empty());
}

TEST_F(MyPayManagerTest, APurchaseLeftUnansweredIsCreditedAtTheNextStart) {
    runtime->GetSettings().Set("store.behaviour", "timeout");
    const int32_t before = Tickets();
    Buy("Large Token");
    Run(41.0f);
    EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_ERROR_TXT});
    EXPECT_EQ(Tickets(), before);
    ASSERT_EQ(store().Pending().size(), 1u);

    Restart();
    EXPECT_EQ(Tickets(), before + 2400);
    EXPECT_EQ(announced, std::vector<std::string>{"Large Token"});
    EXPECT_TRUE(store().Pending().empty());
    Restart();
    EXPECT_EQ(Tickets(), before + 2400) << "confirmed, so never handed again";
}

TEST_F(MyPayManagerTest, ADeferredPurchaseIsSilentAndCreditedAtTheNextStart) {
    runtime->GetSettings().Set("store.behaviour", "defer");
    const int32_t before = Tickets();
    Buy("Medium Token");
    Run(1.0f);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(Tickets(), before);
    Restart();
    EXPECT_EQ(Tickets(), before + 1100);
}

TEST_F(MyPayManagerTest, AStopBetweenCreditAndConfirmationHandsItAgainWithoutASecondCredit) {
    // The data folder as it is on disk while the purchase is announced: credited and saved, not yet confirmed.
    const std::filesystem::path snapshot = dataDir / "prefs.at-announce.json";
    onAnnounce = [&] {
        runtime->Prefs().Flush();
        std::filesystem::copy_file(dataDir / "prefs.json", snapshot);
    };
    const int32_t before = Tickets();
    Buy("Max Token");
    ASSERT_TRUE(std::filesystem::exists(snapshot));
    onAnnounce = nullptr;

    // The game stops there: what is on disk is the snapshot.
    TestReset();
    runtime.reset();
    std::filesystem::copy_file(snapshot, dataDir / "prefs.json", std::filesystem::copy_options::overwrite_existing);
    MakeRuntime();
    ASSERT_NE(runtime->Prefs().GetString(SandboxStore::PENDING_KEY).find("Max Token"), std::string::npos)
        << "the store still holds the purchase";
    announced.clear();
    Start();
    EXPECT_EQ(Tickets(), before + 15000) << "credited before the stop, not again after it";
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(store().Pending().empty()) << "the redelivered purchase is confirmed now";
}

TEST_F(MyPayManagerTest, APurchaseHandedBeforeTheRecordIsLoadedWaitsForIt) {
    runtime->GetSettings().Set("store.behaviour", "timeout");
    const int32_t before = Tickets();
    Buy("Mini Token");
    // A start in the game's order: the store answers in the first frame, the loading screen loads the record later.
    TestReset();
    MakeRuntime();
    pay().Init();
    Run(0.5f);
    EXPECT_EQ(store().Pending().size(), 1u) << "kept by the store, not confirmed";
    save().DataInit();
    EXPECT_EQ(Tickets(), before + 200);
    EXPECT_TRUE(store().Pending().empty());
}

TEST_F(MyPayManagerTest, PayMaxPriceKeepsTheHighestPrice) {
    Buy("Small Token");
    Buy("Mini Token");
    EXPECT_FLOAT_EQ(save().PlayerData().PayMaxPrice, 4.99f);
}

TEST_F(MyPayManagerTest, AStoreThatIsNotReadyShowsTheNotReadyDialog) {
    TestReset();
    MakeRuntime();
    runtime->GetSettings().Set("store.available", "false");
    Start();
    pay().Purchase("Max Token", MyPayManager::POS_SHOP);
    Run(45.0f);
    EXPECT_FALSE(store().IsShowing());
    EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::DISABLED_ACCOUNT_TXT});
    EXPECT_TRUE(BuyItems().empty());
}

} // namespace
} // namespace Zembrin
