// The sandbox store: the catalogue, the confirmation overlay, the answers each behaviour gives, and the
// unfinished transactions kept in the preference store across starts.
#include "engine/core/SandboxStore.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/OverlayKit.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Settings.h"

namespace Zembrin::Engine {
namespace {

using namespace OverlayKit;

constexpr Color MARK = Color::FromRgba(0xE0457BFF);
constexpr Color CANCEL = Color::FromRgba(0x8C84A8FF);

std::string PriceText(float price) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f USD", static_cast<double>(price));
    return buffer;
}

} // namespace

SandboxStore::SandboxStore(Node& overlay, const Settings& settings, PrefStore& prefs)
    : overlay_(overlay), settings_(settings), prefs_(prefs) {}

void SandboxStore::Init(std::vector<StoreProduct> products, StoreNotices notices) {
    products_ = std::move(products);
    notices_ = std::move(notices);
    initialized_ = false;
    initPending_ = true;
    late_.clear();
    instant_.clear();
    Load();
    BuildOverlay();
}

const StoreProduct* SandboxStore::FindProduct(const std::string& productId) const {
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const StoreProduct& product) { return product.id == productId; });
    return it == products_.end() ? nullptr : &*it;
}

void SandboxStore::BuildOverlay() {
    if (mask_) {
        return;
    }
    Node* mask = AddMask(overlay_, "img_store_mask");

    Node* frame = overlay_.CreateChild("node_store");
    frame->anchoredPosition = {0, 60};
    frame->sizeDelta = {620, 560};
    frame->AddImage().color = FRAME;
    Node* mark = frame->CreateChild("img_test_mark");
    mark->anchoredPosition = {0, 220};
    mark->sizeDelta = {360, 70};
    mark->AddImage().color = MARK;
    AddText(*mark, "txt_test_mark", {0, 0}, {340, 60}, "Fonts/bold", 34, Color::White())->SetText("Test purchase");
    Node* title = AddText(*frame, "txt_store_title", {0, 90}, {580, 120}, "Fonts/bold", 40, Color::White());
    AddText(*frame, "txt_store_body", {0, -60}, {560, 140}, "Fonts/default", 26, PALE)
        ->SetText("A sandbox store stands in for a real one on this device. No money is charged.");

    Node* confirm = AddButton(overlay_, "btn_confirm", {150, -290}, {260, 96}, GOLD, "Buy", [this] { Confirm(); });
    Node* cancel = AddButton(overlay_, "btn_cancel", {-150, -290}, {260, 96}, CANCEL, "Cancel", [this] { Cancel(); });

    mask_ = mask->Handle();
    frame_ = frame->Handle();
    titleText_ = title->Handle();
    confirmButton_ = confirm->Handle();
    cancelButton_ = cancel->Handle();
    SetOverlayShown(false);
}

void SandboxStore::SetOverlayShown(bool shown) { SetShown({mask_, frame_, confirmButton_, cancelButton_}, shown); }

void SandboxStore::Load() {
    entries_.clear();
    nextNumber_ = 1;
    const std::string text = prefs_.GetString(PENDING_KEY);
    if (text.empty()) {
        return;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        nextNumber_ = std::max(1, json.value("next", 1));
        for (const nlohmann::json& item : json.at("pending")) {
            entries_.push_back({item.at("product").get<std::string>(), item.at("transaction").get<std::string>(),
                                item.value("completed", false)});
        }
    } catch (const nlohmann::json::exception& error) {
        // Kept aside, never dropped: those may be paid purchases.
        Log::Error(std::string("Sandbox store: unreadable pending transactions kept under ") + PENDING_KEY +
                   ".unreadable: " + error.what());
        prefs_.SetString(std::string(PENDING_KEY) + ".unreadable", text);
        entries_.clear();
    }
}

void SandboxStore::Save() {
    nlohmann::json pending = nlohmann::json::array();
    for (const Entry& entry : entries_) {
        pending.push_back(
            {{"product", entry.productId}, {"transaction", entry.transactionId}, {"completed", entry.completed}});
    }
    prefs_.SetString(PENDING_KEY, nlohmann::json{{"next", nextNumber_}, {"pending", pending}}.dump());
    prefs_.Save();
}

std::string SandboxStore::NewTransactionId() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "sandbox-%06d", nextNumber_++);
    return buffer;
}

SandboxStore::Entry* SandboxStore::FindEntry(const std::string& transactionId) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.transactionId == transactionId; });
    return it == entries_.end() ? nullptr : &*it;
}

StorePurchase SandboxStore::MakePurchase(const Entry& entry) const {
    const nlohmann::json receipt{{"Store", STORE_NAME},
                                 {"TransactionID", entry.transactionId},
                                 {"ProductID", entry.productId},
                                 {"Payload", "sandbox:" + entry.transactionId},
                                 {"Test", true}};
    return {entry.productId, entry.transactionId, receipt.dump()};
}

bool SandboxStore::Purchase(const std::string& productId) {
    if (!initialized_) {
        Log::Info("Sandbox store: purchase refused, the store is not initialized");
        return false;
    }
    const StoreProduct* product = FindProduct(productId);
    if (!product) {
        Log::Info("Sandbox store: purchase refused, unknown product " + productId);
        return false;
    }
    if (IsShowing()) {
        Log::Info("Sandbox store: purchase refused, another one is waiting for the player");
        return false;
    }
    if (settings_.Get("store.behaviour", "ask") == "instant") {
        Log::Info("Sandbox store: instant purchase of " + productId + " (automated runs only)");
        const std::string transactionId = NewTransactionId();
        entries_.push_back({productId, transactionId, false});
        Save();
        instant_.push_back(transactionId);
        return true;
    }
    asking_ = productId;
    if (Node* title = titleText_.Get()) {
        title->SetText(product->title + "\n" + PriceText(product->price));
    }
    SetOverlayShown(true);
    return true;
}

void SandboxStore::Confirm() {
    if (!IsShowing()) {
        return;
    }
    const std::string productId = asking_;
    asking_.clear();
    SetOverlayShown(false);
    const std::string behaviour = settings_.Get("store.behaviour", "ask");
    const std::string transactionId = NewTransactionId();
    if (behaviour == "decline") {
        Save();
        Fail(productId, transactionId, PAYMENT_DECLINED);
        return;
    }
    // Kept before any answer: from here on the purchase is the player's, whatever happens to the game.
    entries_.push_back({productId, transactionId, false});
    Save();
    if (behaviour == "defer") {
        Log::Info("Sandbox store: purchase of " + productId + " deferred until the next start");
        if (notices_.purchaseDeferred) {
            notices_.purchaseDeferred(productId, transactionId);
        }
    } else if (behaviour == "timeout") {
        Log::Info("Sandbox store: purchase of " + productId + " left unanswered until the next start");
    } else if (behaviour == "late") {
        const float seconds =
            static_cast<float>(settings_.GetDouble("store.late_seconds", DEFAULT_LATE_SECONDS, 0.0, MAX_LATE_SECONDS));
        late_.push_back({transactionId, seconds});
    } else {
        Complete(transactionId);
    }
}

void SandboxStore::Cancel() {
    if (!IsShowing()) {
        return;
    }
    const std::string productId = asking_;
    asking_.clear();
    SetOverlayShown(false);
    Fail(productId, NewTransactionId(), USER_CANCELLED);
    Save();
}

void SandboxStore::Fail(const std::string& productId, const std::string& transactionId, const char* reason) {
    Log::Info("Sandbox store: purchase of " + productId + " failed: " + reason);
    if (notices_.purchaseFailed) {
        notices_.purchaseFailed(productId, transactionId, reason);
    }
}

void SandboxStore::Complete(const std::string& transactionId) {
    Entry* entry = FindEntry(transactionId);
    if (!entry) {
        return;
    }
    entry->completed = true;
    const StorePurchase purchase = MakePurchase(*entry);
    Save();
    if (notices_.purchaseCompleted) {
        notices_.purchaseCompleted(purchase);
    }
}

void SandboxStore::FinishTransaction(const std::string& transactionId) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& entry) { return entry.transactionId == transactionId; });
    std::erase_if(late_, [&](const Late& late) { return late.transactionId == transactionId; });
    if (entries_.size() != before) {
        Save();
    }
}

void SandboxStore::RedeliverPending() {
    // Copied first: the game finishes transactions from inside the notice.
    std::vector<StorePurchase> purchases;
    for (const Entry& entry : entries_) {
        if (entry.completed) {
            purchases.push_back(MakePurchase(entry));
        }
    }
    for (const StorePurchase& purchase : purchases) {
        if (notices_.purchaseCompleted) {
            notices_.purchaseCompleted(purchase);
        }
    }
}

std::vector<StorePurchase> SandboxStore::Pending() const {
    std::vector<StorePurchase> purchases;
    for (const Entry& entry : entries_) {
        purchases.push_back(MakePurchase(entry));
    }
    return purchases;
}

void SandboxStore::Update(float deltaTime) {
    if (initPending_) {
        initPending_ = false;
        if (!settings_.GetBool("store.available", true)) {
            Log::Info("Sandbox store: unavailable (setting)");
            if (notices_.initializeFailed) {
                notices_.initializeFailed(PURCHASING_UNAVAILABLE);
            }
            return;
        }
        if (products_.empty()) {
            if (notices_.initializeFailed) {
                notices_.initializeFailed(NO_PRODUCTS_AVAILABLE);
            }
            return;
        }
        initialized_ = true;
        if (notices_.initialized) {
            notices_.initialized();
        }
        // What the player confirmed in an earlier run and was never answered has gone through by now.
        bool changed = false;
        for (Entry& entry : entries_) {
            changed = changed || !entry.completed;
            entry.completed = true;
        }
        if (changed) {
            Save();
        }
        RedeliverPending();
    }
    if (!instant_.empty()) {
        const std::vector<std::string> due = std::move(instant_);
        instant_.clear();
        for (const std::string& transactionId : due) {
            Complete(transactionId);
        }
    }
    std::vector<std::string> due;
    for (Late& late : late_) {
        late.left -= deltaTime;
        if (late.left <= 0.0f) {
            due.push_back(late.transactionId);
        }
    }
    std::erase_if(late_, [](const Late& late) { return late.left <= 0.0f; });
    for (const std::string& transactionId : due) {
        Complete(transactionId);
    }
}

} // namespace Zembrin::Engine
