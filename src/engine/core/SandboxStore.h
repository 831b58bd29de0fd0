// The sandbox store: what a phone's in-app purchase service gives a game, made for desktops and tests. A
// purchase shows an overlay above every layer, taking all input while shown, that names the product and its
// price, marks itself a test purchase and asks the player to confirm or cancel; nothing is ever sold unless the
// player confirmed it there (or an automated run chose the "instant" behaviour). Like a real store it keeps every
// purchase it has not been told is delivered and hands those again at the next start, until FinishTransaction.
// It keeps those books in a file of its own, apart from the game's preferences, as a real store keeps them on its
// side: a player is charged only once the purchase is written there, and nothing the game does to its own data
// folder (a full disk, a damaged file) can make the store forget a purchase or hand out a transaction number twice.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/OverlayKit.h"

#include "engine/core/Node.h"

namespace Zembrin::Engine {

class Settings;
class PrefStore;

// A product as the store's catalogue knows it.
struct StoreProduct {
    std::string id;     // the store's product identifier
    std::string title;  // shown on the purchase overlay
    float price = 0.0f; // US dollars
};

// A completed purchase, pending until the game finishes its transaction.
struct StorePurchase {
    std::string productId;
    std::string transactionId;
    std::string receipt; // JSON text: "Store", "TransactionID", "ProductID", "Payload", "Test"
};

// The notices the store sends; each is optional. They arrive on the main thread, during a frame, never from
// inside the call that started a purchase.
struct StoreNotices {
    std::function<void()> initialized;
    std::function<void(const std::string& reason)> initializeFailed;
    std::function<void(const StorePurchase& purchase)> purchaseCompleted;
    std::function<void(const std::string& productId, const std::string& transactionId, const std::string& reason)>
        purchaseFailed;
    std::function<void(const std::string& productId, const std::string& transactionId)> purchaseDeferred;
};

class SandboxStore {
public:
    static constexpr const char* STORE_NAME = "SandboxStore";
    // The key, in the store's books, of the transactions not yet finished (and of the next transaction number).
    // Books that cannot be read are kept under this key and ".unreadable" ("-2", "-3"... after it when taken).
    static constexpr const char* PENDING_KEY = "ZembrinSandboxStorePending";
    // The books' file in the data folder, unless "store.state_file" names another.
    static constexpr const char* BOOKS_FILE = "sandbox-store.json";
    static constexpr float DEFAULT_LATE_SECONDS = 45.0f;
    // The longest delay the setting may ask for.
    static constexpr double MAX_LATE_SECONDS = 3600.0;

    // Failure reasons, as a purchase service names them.
    static constexpr const char* PURCHASING_UNAVAILABLE = "PurchasingUnavailable";
    static constexpr const char* NO_PRODUCTS_AVAILABLE = "NoProductsAvailable";
    static constexpr const char* USER_CANCELLED = "UserCancelled";
    static constexpr const char* PAYMENT_DECLINED = "PaymentDeclined";
    static constexpr const char* PRODUCT_UNAVAILABLE = "ProductUnavailable";

    // Settings, read at every purchase (so a test can change them on the way):
    // "store.available" (default true; false: initialization fails with PurchasingUnavailable),
    // "store.behaviour", what follows the player's confirmation:
    //   "ask" (default) the purchase completes at once; "decline" it fails with PaymentDeclined;
    //   "defer" the store reports it deferred and completes it only at the next start; "timeout" the store never
    //   answers in this run and completes it at the next start; "late" it completes after "store.late_seconds"
    //   (default 45); "instant" no overlay at all, the purchase completes on the next update (automated runs
    //   only, never the default);
    // "store.state_file", read at Init: where the store keeps its books (default BOOKS_FILE beside `prefs`).
    // A purchase the books cannot record (the disk is full) is not charged: it fails with PurchasingUnavailable.
    // `overlay` is the root drawn above every layer; `prefs`, the game's preferences, only tells where the data
    // folder is and hands over transactions that an earlier version kept there.
    SandboxStore(Node& overlay, const Settings& settings, PrefStore& prefs);
    ~SandboxStore();

    // Starts the service with its catalogue. On the next update: initializeFailed (store unavailable, or no
    // products), or initialized followed by purchaseCompleted for every transaction not yet finished.
    void Init(std::vector<StoreProduct> products, StoreNotices notices);
    bool IsInitialized() const { return initialized_; }

    // Starts buying `productId`: false when the store is not initialized, the product is unknown, or another
    // purchase is waiting for the player. Otherwise the overlay shows (or, "instant", the purchase completes on
    // the next update).
    bool Purchase(const std::string& productId);
    // The game has delivered this transaction: the store forgets it once its books are written (else it keeps
    // it, and hands it again at the next start). An unknown identifier changes nothing.
    void FinishTransaction(const std::string& transactionId);
    // Hands every completed but unfinished transaction to purchaseCompleted again, as a store does when it
    // reconnects.
    void RedeliverPending();
    // Transactions the store keeps: completed and unfinished, or confirmed and still unanswered.
    std::vector<StorePurchase> Pending() const;
    // The file of the store's books (empty before Init, or when the game keeps nothing on disk).
    std::filesystem::path StateFile() const;

    // The overlay's buttons.
    void Confirm();
    void Cancel();
    // Where the overlay's words come from (the game's texts in the player's language); read each time it shows.
    void SetWords(OverlayKit::WordSource words) { words_ = std::move(words); }
    // True while the purchase overlay covers the screen.
    bool IsShowing() const { return !asking_.empty(); }

    // Delivers the initialization, instant and late answers. The runtime calls it once per frame.
    void Update(float deltaTime);

private:
    // A transaction the store keeps until it is finished. `completed` false: confirmed but not yet answered.
    struct Entry {
        std::string productId;
        std::string transactionId;
        bool completed = false;
    };
    struct Late {
        std::string transactionId;
        float left = 0.0f;
    };

    const StoreProduct* FindProduct(const std::string& productId) const;
    void BuildOverlay();
    void SetOverlayShown(bool shown);
    // The mark, body and button words, as the source says them now.
    void RefreshWords();
    OverlayKit::WordSource words_;
    void OpenBooks();
    void Load();
    // Keeps the books' unreadable text under a key of its own; returns the key.
    std::string KeepUnreadable(const std::string& text);
    void Save();
    // Save, then wait for the disk: true once the books are written.
    bool SaveNow();
    std::string NewTransactionId();
    Entry* FindEntry(const std::string& transactionId);
    StorePurchase MakePurchase(const Entry& entry) const;
    // Marks a kept transaction completed (saved first) and hands it to the game.
    void Complete(const std::string& transactionId);
    void Fail(const std::string& productId, const std::string& transactionId, const char* reason);

    Node& overlay_;
    const Settings& settings_;
    PrefStore& prefs_;
    std::unique_ptr<PrefStore> books_;
    StoreNotices notices_;
    std::vector<StoreProduct> products_;
    std::vector<Entry> entries_;
    std::vector<Late> late_;
    std::vector<std::string> instant_;
    // Instant purchases the books could not record: refused on the next update.
    std::vector<std::pair<std::string, std::string>> refused_; // product, transaction
    int nextNumber_ = 1;
    bool initialized_ = false;
    bool initPending_ = false;
    std::string asking_; // the product on the overlay, empty when none
    NodeHandle mask_, frame_, titleText_, confirmButton_, cancelButton_;
};

} // namespace Zembrin::Engine
