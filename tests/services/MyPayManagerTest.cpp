// Purchases as the player makes them through the sandbox store: what each pack credits, once per transaction,
// saved before the store is told; cancels, declines, time-outs, late answers and purchases handed again at the
// next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/GameEventHandler.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/TempFolder.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "services/MyPayManager.h"
#include "support/ChildProcess.h"
#include "support/ScopedMount.h"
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
        if (beforeStart) {
            beforeStart();
        }
        runtime->GetSettings().Set("store.behaviour", behaviour);
        if (!booksFile.empty()) {
            runtime->GetSettings().Set("store.state_file", booksFile.string());
        }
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
        RestartAfter([] {});
    }
    // The same, with `meanwhile` done to the files while the game is not running.
    void RestartAfter(const std::function<void()>& meanwhile, const char* behaviour = "ask") {
        TestReset();
        runtime.reset();
        meanwhile();
        MakeRuntime();
        Start(behaviour);
    }
    // The preferences on disk, as the next start reads them.
    nlohmann::json PrefsOnDisk() {
        std::ifstream in(dataDir / "prefs.json");
        return nlohmann::json::parse(in);
    }
    void SetPrefOnDisk(const char* key, const nlohmann::json& value) {
        nlohmann::json prefs = PrefsOnDisk();
        if (value.is_null()) {
            prefs.erase(key);
        } else {
            prefs[key] = value;
        }
        std::ofstream(dataDir / "prefs.json", std::ios::trunc) << prefs.dump();
    }
    size_t Pending() { return store().Pending().size(); }

    // Buys `product` and keeps the data folder as it was while the purchase was announced: credited and saved,
    // not yet confirmed to the store. RestartAtTheAnnouncement starts the game again from there, as after a
    // game stopped at that moment.
    void BuyAndStopAtTheAnnouncement(const char* product) {
        onAnnounce = [this] {
            runtime->Prefs().Flush();
            std::filesystem::copy_file(dataDir / "prefs.json", dataDir / "prefs.at-announce");
            std::filesystem::copy_file(dataDir / SandboxStore::BOOKS_FILE, dataDir / "books.at-announce");
        };
        Buy(product);
        onAnnounce = nullptr;
        ASSERT_TRUE(std::filesystem::exists(dataDir / "books.at-announce"));
    }
    void RestartAtTheAnnouncement(const std::function<void()>& meanwhile) {
        RestartAfter([&] {
            std::filesystem::rename(dataDir / "prefs.at-announce", dataDir / "prefs.json");
            std::filesystem::rename(dataDir / "books.at-announce", dataDir / SandboxStore::BOOKS_FILE);
            meanwhile();
        });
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
    std::filesystem::path booksFile;   // the store's books, when not beside the preferences
    std::function<void()> beforeStart; // on each new runtime, before the game starts on it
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
    const int32_t before = Tickets();
    BuyAndStopAtTheAnnouncement("Max Token");
    RestartAtTheAnnouncement([this] { announced.clear(); });
    EXPECT_EQ(Tickets(), before + 15000) << "credited before the stop, not again after it";
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(Pending(), 0u) << "the redelivered purchase is confirmed now";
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

class MyPayManagerDiskTest : public MyPayManagerTest {
protected:
    // The game started on a small disk of its own, with the store's books on another (as a real store keeps them
    // on its side). False, with the reason, where the test may not mount one.
    bool StartOnASmallDisk() {
        TestReset();
        runtime.reset();
        disk = Testing::ScopedMount::SmallDisk(dataDir, 256 * 1024, why);
        if (!disk) {
            return false;
        }
        booksFile = books.Path() / "books.json";
        MakeRuntime();
        Start();
        return true;
    }
    void TearDown() override {
        runtime.reset();
        TestReset();
        disk.reset();
        MyPayManagerTest::TearDown();
    }
    // Eight purchases the game cannot save: each is credited for this run, the player hears that it is not
    // saved, the store keeps all eight; after a restart with room on the disk each is credited exactly once.
    void EightPurchasesThatCannotBeSaved(const std::function<void()>& fillDisk, const std::function<void()>& makeRoom) {
        ASSERT_TRUE(save().Flush());
        const int32_t before = Tickets();
        fillDisk();
        const char* products[] = {"Mini Token", "Small Token",  "Medium Token", "Large Token",
                                  "Mini Token", "Xlarge Token", "Max Token",    "Small Token"};
        int32_t credited = 0;
        for (const char* product : products) {
            SCOPED_TRACE(product);
            Buy(product);
            credited +=
                MyPayManager::TicketsFor(*std::find_if(Singleton<MyConfigManager>::Instance().ProductInfos.begin(),
                                                       Singleton<MyConfigManager>::Instance().ProductInfos.end(),
                                                       [&](const ProductInfo& info) { return info.Name == product; }));
            EXPECT_EQ(Tickets(), before + credited) << "the tickets are the player's for this run";
            EXPECT_EQ(dialogs.back(), ConstData::PAY_NOT_SAVED_TXT);
        }
        EXPECT_EQ(dialogs.size(), std::size(products));
        EXPECT_EQ(Pending(), std::size(products)) << "none confirmed to the store";

        // A restart while the disk is still full: all eight again for this run, still none confirmed.
        RestartAfter([] {});
        EXPECT_EQ(Tickets(), before + credited);
        EXPECT_EQ(Pending(), std::size(products));

        RestartAfter(makeRoom);
        EXPECT_EQ(Tickets(), before + credited) << "each credited exactly once";
        EXPECT_EQ(Pending(), 0u);
        RestartAfter([] {});
        EXPECT_EQ(Tickets(), before + credited);
        EXPECT_EQ(PrefsOnDisk().contains(ConstData::PLAYERPREFS_LOCAL_DATA), true);
    }

    Engine::Testing::TempFolder books;
    std::unique_ptr<Testing::ScopedMount> disk;
    std::string why;
};

TEST_F(MyPayManagerDiskTest, OnAFullDiskPurchasesStayWithTheStoreAndAreCreditedOnceWhenThereIsRoom) {
    if (!StartOnASmallDisk()) {
        GTEST_SKIP() << why << "; AFailingDiskKeepsPurchasesWithTheStore covers the same path";
    }
    EightPurchasesThatCannotBeSaved([this] { Testing::ScopedMount::LeaveFree(dataDir / "filler", 0); },
                                    [this] { std::filesystem::remove(dataDir / "filler"); });
}

TEST_F(MyPayManagerDiskTest, AFailingDiskKeepsPurchasesWithTheStore) {
    // Every write of the game's preferences fails until there is room again, wherever the test runs.
    booksFile = books.Path() / "books.json";
    Restart();
    EightPurchasesThatCannotBeSaved(
        [this] {
            beforeStart = [this] { runtime->Prefs().SetWriteFault([] { return true; }); };
            beforeStart();
        },
        [this] { beforeStart = nullptr; });
}

TEST_F(MyPayManagerDiskTest, InAReadOnlyFolderOnlyAStoreThatCanKeepItsBooksSells) {
    for (const bool booksElsewhere : {false, true}) {
        SCOPED_TRACE(booksElsewhere ? "the store's books elsewhere" : "the store's books in the same folder");
        booksFile = booksElsewhere ? books.Path() / "books.json" : std::filesystem::path();
        Restart();
        ASSERT_TRUE(save().Flush());
        const int32_t before = Tickets();
        dialogs.clear();
        TestReset();
        runtime.reset();
        disk = Testing::ScopedMount::ReadOnly(dataDir, why);
        if (!disk) {
            GTEST_SKIP() << why << "; AFailingDiskKeepsPurchasesWithTheStore covers the same path";
        }
        MakeRuntime();
        Start();
        Buy("Large Token");
        if (booksElsewhere) {
            EXPECT_EQ(Tickets(), before + 2400);
            EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_NOT_SAVED_TXT});
            EXPECT_EQ(Pending(), 1u);
        } else {
            EXPECT_EQ(Tickets(), before) << "a store that cannot write the purchase down charges nothing";
            EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_ERROR_TXT});
            EXPECT_EQ(Pending(), 0u);
        }
        TestReset();
        runtime.reset();
        disk.reset();
        MakeRuntime();
        Start();
        EXPECT_EQ(Tickets(), before + (booksElsewhere ? 2400 : 0)) << "credited exactly once";
        EXPECT_EQ(Pending(), 0u);
    }
}

TEST_F(MyPayManagerTest, DamagedStoreBooksNeverMakeANewPurchaseLookCredited) {
    const std::filesystem::path books = dataDir / SandboxStore::BOOKS_FILE;
    auto damage = [&](const nlohmann::json& value) {
        return [&books, value] {
            std::ifstream in(books);
            nlohmann::json json = nlohmann::json::parse(in);
            in.close();
            if (value.is_null()) {
                json.erase(SandboxStore::PENDING_KEY);
            } else {
                json[SandboxStore::PENDING_KEY] = value;
            }
            std::ofstream(books, std::ios::trunc) << json.dump();
        };
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"unreadable", damage("{\"next\":2,\"pend")},
        {"missing", damage(nullptr)},
        {"absurd", damage(R"({"next":-7,"pending":"none"})")},
        {"a number past any count", damage(R"({"next":99999999999,"pending":[]})")},
        {"not a text", damage(3)},
        {"the whole books gone", [&books] { std::filesystem::remove(books); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        const int32_t before = Tickets();
        Buy("Mini Token");
        ASSERT_EQ(Tickets(), before + 200);
        RestartAfter(change);
        Buy("Mini Token");
        EXPECT_EQ(Tickets(), before + 400) << "a new purchase is never taken for one credited before";
        EXPECT_EQ(Pending(), 0u);
    }
}

TEST_F(MyPayManagerTest, ADamagedCreditedListIsKeptAsideAndNeverCreditsTwice) {
    struct Case {
        const char* what;
        std::function<nlohmann::json(const std::string& transaction)> damaged;
        bool named; // the damaged list still names the purchase
    };
    const Case cases[] = {
        {"a list with a bad entry",
         [](const std::string& id) {
             return nlohmann::json::array({id, 7}).dump();
         },
         true},
        {"not JSON", [](const std::string& id) { return "[\"" + id + "\","; }, true},
        {"not a text", [](const std::string&) { return nlohmann::json(42); }, false},
        {"an object",
         [](const std::string&) {
             return nlohmann::json({{"ids", 3}});
         },
         false},
    };
    std::vector<std::string> keptKeys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string transaction;
        onAnnounce = nullptr;
        BuyAndStopAtTheAnnouncement("Medium Token");
        const int32_t credited = Tickets();
        for (const Engine::StorePurchase& purchase : store().Pending()) {
            transaction = purchase.transactionId;
        }
        ASSERT_TRUE(transaction.empty()) << "confirmed in this run";
        RestartAtTheAnnouncement([&] {
            transaction = nlohmann::json::parse(nlohmann::json::parse(std::ifstream(dataDir / "prefs.json"))
                                                    .at(MyPayManager::CREDITED_KEY)
                                                    .get<std::string>())
                              .back()
                              .get<std::string>();
            SetPrefOnDisk(MyPayManager::CREDITED_KEY, c.damaged(transaction));
            announced.clear();
            dialogs.clear();
        });
        EXPECT_EQ(Tickets(), credited) << "never a second credit";
        EXPECT_TRUE(announced.empty());
        EXPECT_EQ(Pending(), c.named ? 0u : 1u) << "an unsure one stays with the store for support";
        EXPECT_EQ(pay().CreditOf(transaction), c.named ? MyPayManager::Credit::Credited : MyPayManager::Credit::Unsure);

        // The damaged list as it stood, under a key of its own that no later damage takes.
        runtime->Prefs().Save();
        runtime->Prefs().Flush();
        std::vector<std::string> keys;
        const nlohmann::json prefs = PrefsOnDisk();
        for (const auto& [key, value] : prefs.items()) {
            if (key.starts_with(std::string(MyPayManager::CREDITED_KEY) + ".unreadable")) {
                keys.push_back(key);
            }
        }
        ASSERT_EQ(keys.size(), keptKeys.size() + 1);
        for (const std::string& key : keys) {
            if (std::find(keptKeys.begin(), keptKeys.end(), key) == keptKeys.end()) {
                keptKeys.push_back(key);
            }
        }
        const nlohmann::json damaged = c.damaged(transaction);
        EXPECT_EQ(prefs[keptKeys.back()], damaged.is_string() ? damaged : nlohmann::json(damaged.dump()));

        // A restart does not change its mind, and a new purchase is credited as always.
        Restart();
        EXPECT_EQ(Tickets(), credited);
        const int32_t before = Tickets();
        Buy("Mini Token");
        EXPECT_EQ(Tickets(), before + 200);
        for (const Engine::StorePurchase& purchase : store().Pending()) {
            if (purchase.transactionId == transaction) {
                store().FinishTransaction(transaction); // settled by support
            }
        }
    }
}

TEST_F(MyPayManagerTest, ACompletedPurchaseWithoutItsDataIsLeftUnconfirmed) {
    runtime->GetSettings().Set("store.behaviour", "timeout");
    const int32_t before = Tickets();
    Buy("Small Token");
    ASSERT_EQ(Pending(), 1u);
    Engine::StorePurchase bare = store().Pending().at(0);
    bare.receipt.clear();
    pay().iapManager->OnPurchaseCompleted(bare);
    EXPECT_EQ(Tickets(), before);
    EXPECT_EQ(dialogs, std::vector<std::string>{ConstData::PAY_ERROR_TXT});
    EXPECT_EQ(Pending(), 1u) << "never confirmed without a credit";
    Restart();
    EXPECT_EQ(Tickets(), before + 525) << "handed again with its data, and credited";
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(MyPayManagerTest, TicketsAtTheLargestCountStayThereAfterAPurchase) {
    save().PlayerData().UKTickets = std::numeric_limits<int32_t>::max() - 100;
    Buy("Medium Token");
    EXPECT_EQ(Tickets(), std::numeric_limits<int32_t>::max()) << "never wraps to a negative balance";
    Restart();
    EXPECT_EQ(Tickets(), std::numeric_limits<int32_t>::max());
}

// What a start would find on disk after a kill: the tickets in the record, the credited transactions and those the
// store still holds.
struct OnDisk {
    int32_t tickets = 0;
    std::vector<std::string> credited;
    std::vector<std::string> held;
};

OnDisk ReadOnDisk(const std::filesystem::path& dataDir, const std::filesystem::path& books, const AppData& fresh) {
    OnDisk disk;
    disk.tickets = fresh.PlayerData.UKTickets;
    if (std::ifstream in(dataDir / "prefs.json"); in) {
        const nlohmann::json prefs = nlohmann::json::parse(in);
        if (prefs.contains(ConstData::PLAYERPREFS_LOCAL_DATA)) {
            const std::optional<AppData> record =
                SaveText::Read(prefs[ConstData::PLAYERPREFS_LOCAL_DATA].get<std::string>(), fresh);
            EXPECT_TRUE(record);
            disk.tickets = record ? record->PlayerData.UKTickets : -1;
        }
        if (prefs.contains(MyPayManager::CREDITED_KEY)) {
            disk.credited = nlohmann::json::parse(prefs[MyPayManager::CREDITED_KEY].get<std::string>());
        }
    }
    if (std::ifstream in(books); in) {
        const nlohmann::json json = nlohmann::json::parse(in);
        if (json.contains(SandboxStore::PENDING_KEY)) {
            const nlohmann::json pending = nlohmann::json::parse(json[SandboxStore::PENDING_KEY].get<std::string>());
            for (const nlohmann::json& entry : pending.at("pending")) {
                disk.held.push_back(entry.at("transaction").get<std::string>());
            }
        }
    }
    return disk;
}

TEST(MyPayManagerDurability, AGameKilledWhileBuyingOnANearlyFullDiskCreditsEveryPaidPurchaseExactlyOnce) {
    constexpr int RUNS = 200;
    constexpr int32_t PACK = 200; // "Mini Token"
    const std::string program = Testing::HelperProgram("purchase_writer");
    ASSERT_TRUE(std::filesystem::exists(program));
    Engine::Testing::TempFolder folder;
    Engine::Testing::TempFolder storeSide; // the store keeps its books on its own side
    const std::filesystem::path dataDir = folder / "data";
    const std::filesystem::path books = storeSide / "books.json";
    std::filesystem::create_directories(dataDir);
    std::string why;
    const std::unique_ptr<Testing::ScopedMount> disk = Testing::ScopedMount::SmallDisk(dataDir, 2 << 20, why);
    std::vector<std::string> extra;
    if (!disk) {
        // Where no small disk can be mounted, the game's writes fail at random instead.
        std::printf("%s: the game's writes fail at random instead\n", why.c_str());
        extra = {"--fail-writes", "50"};
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(1, 30);
    std::uniform_int_distribution<int> paidBeforeKill(0, 2);
    // Room left on the disk before each run: from none to a few writes' worth (the record with its list of
    // credited purchases takes about 10 KB, and a write needs room for the new file beside the old).
    const size_t roomChoices[] = {0, 4096, 8192, 12288, 16384, 24576, 49152};
    std::uniform_int_distribution<size_t> room(0, std::size(roomChoices) - 1);
    const MyConfigManager config;
    Engine::RandomGenerator freshRandom(1);
    const AppData fresh = AppData::CreateNew(freshRandom, 1709769600, config);

    std::set<std::string> paid;
    int runsLeavingUnsavedCredits = 0;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (disk) {
            std::error_code error;
            if (std::filesystem::file_size(dataDir / "analytics.jsonl", error) > (256u << 10)) {
                std::filesystem::remove(dataDir / "analytics.jsonl"); // the player makes some room
            }
            Testing::ScopedMount::LeaveFree(dataDir / "filler", roomChoices[room(random)]);
        }
        std::vector<std::string> args = {dataDir.string(), books.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        int output = -1;
        const pid_t pid = Testing::StartChild(program, args, output);
        ASSERT_GT(pid, 0);
        std::string printed;
        const bool started = Testing::ReadFirstLine(output, printed);
        if (started) {
            // The kill comes after none, one or two purchases were paid and then a few milliseconds more, so the
            // game gets as far on a loaded machine as on an idle one.
            Testing::ReadLines(output, printed, 1 + static_cast<size_t>(paidBeforeKill(random)));
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        Testing::ReadRest(output, printed);
        ::close(output);
        ASSERT_TRUE(started) << "the game never started";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game stopped by itself";

        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("paid ")) {
                paid.insert(line.substr(5));
            }
        }
        const OnDisk found = ReadOnDisk(dataDir, books, fresh);
        // A purchase charged a moment before the kill, too late to be printed, is in the store's books.
        paid.insert(found.held.begin(), found.held.end());
        const std::set<std::string> credited(found.credited.begin(), found.credited.end());
        ASSERT_EQ(credited.size(), found.credited.size()) << "a transaction credited twice";
        int toCredit = 0;
        for (const std::string& transaction : found.held) {
            ASSERT_FALSE(transaction.starts_with(MyPayManager::UNSURE_MARK));
            toCredit += credited.contains(transaction) ? 0 : 1;
        }
        runsLeavingUnsavedCredits += toCredit > 0 ? 1 : 0;
        // What the next start will hold: the record's tickets and one pack for each purchase the store holds that
        // the record does not have, which must be exactly one pack for every purchase ever paid.
        ASSERT_EQ(found.tickets + PACK * toCredit,
                  fresh.PlayerData.UKTickets + PACK * static_cast<int32_t>(paid.size()))
            << toCredit << " to credit, " << paid.size()
            << " paid; the store's books: " << Engine::Testing::ReadFile(books);
    }

    // A last start with room again, to its end.
    std::filesystem::remove(dataDir / "filler");
    std::vector<std::string> args = {dataDir.string(), books.string(), "--settle"};
    int output = -1;
    const pid_t pid = Testing::StartChild(program, args, output);
    ASSERT_GT(pid, 0);
    std::string printed;
    Testing::ReadFirstLine(output, printed);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const OnDisk last = ReadOnDisk(dataDir, books, fresh);
    EXPECT_TRUE(last.held.empty()) << "every purchase confirmed to the store at last";
    EXPECT_EQ(last.tickets, fresh.PlayerData.UKTickets + PACK * static_cast<int32_t>(paid.size()))
        << "every paid purchase credited exactly once";
    std::printf("%d kills, %zu purchases paid, %d kills left credits the disk did not have (%s)\n", RUNS, paid.size(),
                runsLeavingUnsavedCredits, disk ? "small disk" : "injected write failures");
    // The purchases really ran, and the disk really refused some of their writes.
    EXPECT_GT(paid.size(), static_cast<size_t>(RUNS / 2));
    EXPECT_GT(runsLeavingUnsavedCredits, 0);
}

} // namespace
} // namespace Zembrin
