// The sandbox store: each behaviour's answer after the player's choice, and the unfinished transactions kept
// across starts until they are finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "support/TestRuntime.h"

using namespace Zembrin::Engine;

namespace {

// Every notice from the store becomes one line in `log`, so a test checks which notices came, how
// often and in what order with a single comparison. `last` keeps the whole purchase for the tests
// that need its number or receipt.
class SandboxStoreTest : public Zembrin::Testing::RuntimeTest {
protected:
    // Run this once for each new runtime, since the notices are handed to that runtime's store.
    // The behaviour is set before Init, and one frame is stepped so that what the store reports on
    // its first frame is already in `log` when the test looks.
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
    // Buys the pack on the overlay; the transaction number.
    std::string Buy() {
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns a string.
        EXPECT_TRUE(store().Purchase("pack"));
        store().Confirm();
        // `last` may still hold an earlier sale, so its number is given only if the newest line is
        // a completion. Start has to run first: `log.back()` needs at least the "init" line.
        return log.back() == "completed pack" ? last.transactionId : std::string();
    }
    // The books as the next start finds them, with `key` set to `value` (a JSON text; empty removes it).
    void RestartWithBooks(const std::string& value) {
        // The runtime goes before the file is edited, so nothing it writes while it lives or shuts
        // down can replace the edit.
        runtime.reset();
        const std::filesystem::path file = dataDir / SandboxStore::BOOKS_FILE;
        nlohmann::json books = nlohmann::json::parse(Testing::ReadFile(file));
        if (value.empty()) {
            books.erase(SandboxStore::PENDING_KEY);
        } else {
            // The value is parsed before it is stored, so "5" becomes the number 5, and a text
            // needs its own JSON quotes, which is why the cases below pass their texts through
            // `dump()`.
            books[SandboxStore::PENDING_KEY] = nlohmann::json::parse(value);
        }
        Testing::WriteFile(file, books.dump());
        MakeRuntime();
        // Cleared between the two starts, so that `log` holds only what the new runtime reports.
        log.clear();
        Start();
    }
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
    // `pending` counts what is still held after the answer. A completed sale counts as 1 because
    // nobody has finished it yet; a deferred or timed-out one stays held although no completion
    // was reported; a cancelled or declined one leaves nothing.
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
        // The order matters: the old runtime goes first, then its books, then the new one starts.
        // Otherwise the transaction held from the case before would come back and add a "completed
        // pack" line after "init".
        runtime.reset();
        std::filesystem::remove(dataDir / SandboxStore::BOOKS_FILE); // a store that never sold anything
        MakeRuntime();
        Start(c.behaviour);
        ASSERT_TRUE(store().Purchase("pack"));
        EXPECT_TRUE(store().IsShowing());
        EXPECT_EQ(runtime->FindPath("Overlay/node_store/txt_store_title")->GetText(), "Pack\n1.99 USD");
        EXPECT_FALSE(store().Purchase("pack")) << "one purchase on the overlay at a time";
        // 120 frames are two seconds of game time, in which the open overlay must not answer by
        // itself.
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
    // The wait is two seconds; the 130 frames below are about 2.17 s, enough to pass it.
    runtime->GetSettings().Set("store.late_seconds", "2");
    ASSERT_TRUE(store().Purchase("pack"));
    store().Confirm();
    for (int i = 0; i < 130; ++i) {
        runtime->Step(1.0f / 60.0f, nullptr);
    }
    ASSERT_EQ(log.back(), "completed pack");
    const std::string transaction = last.transactionId;
    EXPECT_NE(last.receipt.find("\"Test\":true"), std::string::npos) << "marked as a test purchase";

    // Two starts, because handing a transaction out again must not count as finishing it. These
    // starts use "ask", and the completion is there after the first frame, without the two seconds
    // the sale itself waited.
    for (int start = 0; start < 2; ++start) {
        log.clear();
        MakeRuntime();
        Start();
        EXPECT_EQ(log, (std::vector<std::string>{"init", "completed pack"}));
        EXPECT_EQ(last.transactionId, transaction);
    }
    // This store did not make the sale; it knows the transaction only from the books, and must
    // still be able to finish it for good.
    store().FinishTransaction(transaction);
    log.clear();
    MakeRuntime();
    Start();
    EXPECT_EQ(log, std::vector<std::string>{"init"});
    ASSERT_TRUE(store().Purchase("pack"));
    store().Confirm();
    // Nothing is pending at this point, so an empty list must not make the numbering begin again.
    EXPECT_NE(last.transactionId, transaction) << "a new purchase gets a new identifier";
}

TEST_F(SandboxStoreTest, AnUnavailableStoreOrAnUnknownProductSellsNothing) {
    runtime->GetSettings().Set("store.available", "false");
    Start();
    EXPECT_EQ(log, std::vector<std::string>{"init failed: PurchasingUnavailable"});
    EXPECT_FALSE(store().Purchase("pack"));
    MakeRuntime();
    Start();
    // Start offers only "pack", so this identifier is refused at the call and the overlay stays
    // closed.
    EXPECT_FALSE(store().Purchase("other"));
    EXPECT_FALSE(store().IsShowing());
}

TEST_F(SandboxStoreTest, InstantCompletesOnTheNextFrameWithoutTheOverlay) {
    Start("instant");
    ASSERT_TRUE(store().Purchase("pack"));
    EXPECT_FALSE(store().IsShowing());
    // The one line is "init". Purchase returns true first and the completion follows in the next
    // Step, so a caller can note its request before the answer arrives.
    EXPECT_EQ(log.size(), 1u) << "never from inside the purchase call";
    runtime->Step(1.0f / 60.0f, nullptr);
    EXPECT_EQ(log.back(), "completed pack");
}

TEST_F(SandboxStoreTest, DamagedBooksKeepWhatCanBeReadAndNeverHandOutANumberTwice) {
    struct Case {
        const char* what;
        std::string books; // the value under the pending key
        std::vector<std::string> kept;
    };
    // In the last case only the first entry survives: 7 is no object, and the third entry has a
    // product but no transaction. The case "not JSON" is a valid JSON string in the file whose
    // content breaks off.
    const Case cases[] = {
        {"missing", "", {}},
        {"not a text", "5", {}},
        {"not JSON", nlohmann::json("{\"next\":4,\"pend").dump(), {}},
        {"absurd numbers", nlohmann::json(R"({"next":-7,"pending":{}})").dump(), {}},
        {"a number past any count", nlohmann::json(R"({"next":1e30,"pending":[]})").dump(), {}},
        {"one bad entry among good ones",
         nlohmann::json(R"({"next":1,"pending":[{"product":"pack","transaction":"sandbox-kept-1","completed":true},)"
                        R"(7,{"product":"pack"}]})")
             .dump(),
         {"sandbox-kept-1"}},
    };
    // Kept across all the cases, because damage can take the stored `next` away and a later sale
    // must still not repeat any earlier number.
    std::set<std::string> numbers;
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sale comes before this case's damage, so it tests the numbering after the damage of
        // the case before; the first sale runs on whole books.
        const std::string sold = Buy();
        ASSERT_FALSE(sold.empty());
        EXPECT_TRUE(numbers.insert(sold).second) << "handed out twice: " << sold;
        store().FinishTransaction(sold);
        RestartWithBooks(c.books);
        std::vector<std::string> kept;
        for (const StorePurchase& purchase : store().Pending()) {
            kept.push_back(purchase.transactionId);
        }
        EXPECT_EQ(kept, c.kept);
        // Finished here so that a purchase kept from one case cannot show up as pending in the
        // next.
        for (const std::string& number : kept) {
            store().FinishTransaction(number);
        }
    }
    // Each damaged text as it stood, under a key no later damage took.
    runtime.reset();
    const nlohmann::json books = nlohmann::json::parse(Testing::ReadFile(dataDir / SandboxStore::BOOKS_FILE));
    for (const Case& c : cases) {
        // With the key removed there was no text to set aside.
        if (c.books.empty()) {
            continue;
        }
        const nlohmann::json damaged = nlohmann::json::parse(c.books);
        // The copies are texts. A damaged string is compared by its content and anything else by
        // its JSON form, so the number 5 is looked for as "5".
        const std::string asItStood = damaged.is_string() ? damaged.get<std::string>() : damaged.dump();
        int copies = 0;
        for (const auto& [key, value] : books.items()) {
            // The rest of the key differs from copy to copy, so only its beginning is compared.
            // Exactly one match shows that no copy was overwritten by later damage and none was
            // stored twice.
            copies += key.starts_with(std::string(SandboxStore::PENDING_KEY) + ".unreadable") && value == asItStood;
        }
        EXPECT_EQ(copies, 1) << c.what << ": " << books.dump();
    }
}

TEST_F(SandboxStoreTest, APurchaseTheBooksCannotRecordIsNotCharged) {
    // A file where the books' folder should be: nothing can be written there.
    Testing::WriteFile(dataDir / "blocker", "");
    // "blocker" is a plain file, so no path below it can be created. Purchase still opens the
    // overlay; the failure shows only at Confirm.
    runtime->GetSettings().Set("store.state_file", (dataDir / "blocker" / "books.json").string());
    Start();
    ASSERT_TRUE(store().Purchase("pack"));
    store().Confirm();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "failed pack: PurchasingUnavailable"}));
    // What could not be written is not held in memory either.
    EXPECT_TRUE(store().Pending().empty());

    log.clear();
    // The behaviour is changed on a store that is already running and applies to the next
    // purchase. Here too the failure waits for the next frame.
    runtime->GetSettings().Set("store.behaviour", "instant");
    ASSERT_TRUE(store().Purchase("pack"));
    EXPECT_TRUE(log.empty()) << "never from inside the purchase call";
    runtime->Step(1.0f / 60.0f, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"failed pack: PurchasingUnavailable"});
    EXPECT_TRUE(store().Pending().empty());
}

TEST_F(SandboxStoreTest, TransactionsKeptInThePreferencesMoveToTheBooks) {
    const std::string earlier =
        R"({"next":3,"pending":[{"product":"pack","transaction":"sandbox-000002","completed":true}]})";
    // Written before Start, so that Init finds it there.
    runtime->Prefs().SetString(SandboxStore::PENDING_KEY, earlier);
    Start();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "completed pack"}));
    EXPECT_EQ(last.transactionId, "sandbox-000002");
    // The key is gone from the preferences, so the second start below can get the transaction only
    // from the books.
    EXPECT_FALSE(runtime->Prefs().HasKey(SandboxStore::PENDING_KEY));
    EXPECT_EQ(store().StateFile(), dataDir / SandboxStore::BOOKS_FILE);
    MakeRuntime();
    log.clear();
    Start();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "completed pack"})) << "still held until finished";
}

} // namespace
