// The sandbox store: each behaviour's answer after the player's choice, and the unfinished transactions kept
// across starts until they are finished.
#include <gtest/gtest.h>

#include "engine/core/PrefStore.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "support/TestRuntime.h"

using namespace Zembrin::Engine;

namespace {

class SandboxStoreTest : public Zembrin::Testing::RuntimeTest {
protected:
    void Start(const char* behaviour = "ask") {
        runtime->GetSettings().Set("store.behaviour", behaviour);
        StoreNotices n;
        n.initialized = [this] { log.push_back("init"); };
        n.initializeFailed = [this](const std::string& reason) { log.push_back("init failed: " + reason); };
        n.purchaseCompleted = [this](const StorePurchase& p) {
            log.push_back("completed " + p.productId);
            last = p;
        };
        n.purchaseFailed = [this](const std::string& product, const std::string&, const std::string& reason) {
            log.push_back("failed " + product + ": " + reason);
        };
        n.purchaseDeferred = [this](const std::string& product, const std::string&) {
            log.push_back("deferred " + product);
        };
        runtime->Store().Init({{"pack", "Pack", 1.99f}}, std::move(n));
        runtime->Step(1.0f / 60.0f, nullptr);
    }
    SandboxStore& store() { return runtime->Store(); }
    std::vector<std::string> log;
    StorePurchase last;
};

TEST_F(SandboxStoreTest, EachBehaviourAnswersOnlyAfterThePlayerConfirmed) {
    struct Case {
        const char* behaviour;
        bool confirm;
        std::vector<std::string> expected;
        size_t pending;
    };
    const Case cases[] = {
        {"ask", true, {"init", "completed pack"}, 1},
        {"ask", false, {"init", "failed pack: UserCancelled"}, 0},
        {"decline", true, {"init", "failed pack: PaymentDeclined"}, 0},
        {"defer", true, {"init", "deferred pack"}, 1},
        {"timeout", true, {"init"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.behaviour) + (c.confirm ? " confirmed" : " cancelled"));
        log.clear();
        MakeRuntime();
        runtime->Prefs().DeleteAll();
        Start(c.behaviour);
        ASSERT_TRUE(store().Purchase("pack"));
        EXPECT_TRUE(store().IsShowing());
        EXPECT_EQ(runtime->FindPath("Overlay/node_store/txt_store_title")->GetText(), "Pack\n1.99 USD");
        EXPECT_FALSE(store().Purchase("pack")) << "one purchase on the overlay at a time";
        for (int i = 0; i < 120; ++i) {
            runtime->Step(1.0f / 60.0f, nullptr);
        }
        EXPECT_EQ(log, std::vector<std::string>{"init"}) << "nothing before the player's choice";
        c.confirm ? store().Confirm() : store().Cancel();
        EXPECT_FALSE(store().IsShowing());
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(store().Pending().size(), c.pending);
    }
}

TEST_F(SandboxStoreTest, UnfinishedTransactionsComeBackAtEveryStartUntilFinished) {
    Start("late");
    runtime->GetSettings().Set("store.late_seconds", "2");
    ASSERT_TRUE(store().Purchase("pack"));
    store().Confirm();
    for (int i = 0; i < 130; ++i) {
        runtime->Step(1.0f / 60.0f, nullptr);
    }
    ASSERT_EQ(log.back(), "completed pack");
    const std::string transaction = last.transactionId;
    EXPECT_NE(last.receipt.find("\"Test\":true"), std::string::npos) << "marked as a test purchase";

    for (int start = 0; start < 2; ++start) {
        log.clear();
        MakeRuntime();
        Start();
        EXPECT_EQ(log, (std::vector<std::string>{"init", "completed pack"}));
        EXPECT_EQ(last.transactionId, transaction);
    }
    store().FinishTransaction(transaction);
    log.clear();
    MakeRuntime();
    Start();
    EXPECT_EQ(log, std::vector<std::string>{"init"});
    ASSERT_TRUE(store().Purchase("pack"));
    store().Confirm();
    EXPECT_NE(last.transactionId, transaction) << "a new purchase gets a new identifier";
}

TEST_F(SandboxStoreTest, AnUnavailableStoreOrAnUnknownProductSellsNothing) {
    runtime->GetSettings().Set("store.available", "false");
    Start();
    EXPECT_EQ(log, std::vector<std::string>{"init failed: PurchasingUnavailable"});
    EXPECT_FALSE(store().Purchase("pack"));
    MakeRuntime();
    Start();
    EXPECT_FALSE(store().Purchase("other"));
    EXPECT_FALSE(store().IsShowing());
}

TEST_F(SandboxStoreTest, InstantCompletesOnTheNextFrameWithoutTheOverlay) {
    Start("instant");
    ASSERT_TRUE(store().Purchase("pack"));
    EXPECT_FALSE(store().IsShowing());
    EXPECT_EQ(log.size(), 1u) << "never from inside the purchase call";
    runtime->Step(1.0f / 60.0f, nullptr);
    EXPECT_EQ(log.back(), "completed pack");
}

} // namespace
