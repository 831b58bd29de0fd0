// The sandbox store: the catalogue, the confirmation overlay, the answers each behaviour gives, and the
// unfinished transactions kept in the preference store across starts.
#include "engine/core/SandboxStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <random>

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

// The readable part of a transaction number runs up to this and starts again at 1.
constexpr int MAX_NUMBER = 999999;

// Formats a price for the overlay title with two decimals and a fixed currency, so 4.99 becomes
// "4.99 USD". snprintf cuts the text to the buffer rather than writing past its end.
std::string PriceText(float price) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f USD", static_cast<double>(price));
    return buffer;
}

// 64 bits from the system's entropy, never from the game's seeded generators: two runs with the same seed, or a
// store that lost its books, must still never hand out the same transaction number.
uint64_t RandomBits() {
    std::random_device device;
    // The first draw fills the upper 32 bits and the second the lower. The cast has to come before
    // the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

} // namespace

// Only references are kept, so the overlay, the settings and the preferences must outlive the
// store. The books stay unopened until Init.
SandboxStore::SandboxStore(Node& overlay, const Settings& settings, PrefStore& prefs)
    : overlay_(overlay), settings_(settings), prefs_(prefs) {}

// Defined here because the header only forward-declares PrefStore, and destroying the unique_ptr
// that holds the books needs the complete type.
SandboxStore::~SandboxStore() = default;

// Sends no notice itself: it sets initPending_ and the next Update reports the outcome. The books
// must be open before Load reads them.
void SandboxStore::Init(std::vector<StoreProduct> products, StoreNotices notices) {
    products_ = std::move(products);
    notices_ = std::move(notices);
    initialized_ = false;
    initPending_ = true;
    // Answers queued under an earlier Init are dropped. Late and instant transactions were written
    // to the books before being queued, so with the same books file Load finds them again and the
    // next successful initialization completes them.
    late_.clear();
    instant_.clear();
    refused_.clear();
    OpenBooks();
    Load();
    BuildOverlay();
}

std::filesystem::path SandboxStore::StateFile() const {
    return books_ ? books_->File() : std::filesystem::path();
}

// Picks the books' file in order: the setting, then BOOKS_FILE beside the preferences, then an
// empty path when the preferences have no file either.
void SandboxStore::OpenBooks() {
    std::filesystem::path file;
    if (const std::string named = settings_.Get("store.state_file"); !named.empty()) {
        file = named;
    } else if (!prefs_.File().empty()) {
        file = prefs_.File().parent_path() / BOOKS_FILE;
    }
    // Books already open on the same file are kept across a repeated Init. Otherwise the old ones
    // are closed before the new ones open.
    if (!books_ || books_->File() != file) {
        books_.reset();
        books_ = std::make_unique<PrefStore>(file);
    }
    // Transactions an earlier version kept in the game's preferences move to the books, and leave the
    // preferences only once the books hold them on disk.
    const std::string earlier = prefs_.GetJsonText(PENDING_KEY);
    // Moves only when the books hold nothing under the key, so older data cannot overwrite newer.
    // If the flush fails the preferences keep their copy, and a later start can try the move
    // again.
    if (!earlier.empty() && books_->GetJsonText(PENDING_KEY).empty()) {
        const std::string text = prefs_.GetString(PENDING_KEY);
        // GetString comes back empty when the stored value is not a text. The raw JSON is then
        // moved instead, so that Load can judge it and nothing is lost on the way.
        books_->SetString(PENDING_KEY, text.empty() ? earlier : text);
        books_->Save();
        if (books_->Flush()) {
            prefs_.DeleteKey(PENDING_KEY);
            prefs_.Save();
            Log::Info("Sandbox store: moved the unfinished transactions to " + file.string());
        }
    }
}

// The pointer leads into products_, so it holds only until Init replaces the catalogue; null means
// the product is unknown.
const StoreProduct* SandboxStore::FindProduct(const std::string& productId) const {
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const StoreProduct& product) { return product.id == productId; });
    return it == products_.end() ? nullptr : &*it;
}

void SandboxStore::BuildOverlay() {
    // Init may run more than once; building again would add a second set of nodes to the overlay.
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
    mark->sizeDelta = {440, 70};
    mark->AddImage().color = MARK;
    AddText(*mark, "txt_test_mark", {0, 0}, {420, 60}, "Fonts/bold", 34, Color::White());
    Node* title = AddText(*frame, "txt_store_title", {0, 90}, {580, 120}, "Fonts/bold", 40, Color::White());
    AddText(*frame, "txt_store_body", {0, -60}, {560, 140}, "Fonts/default", 26, PALE);

    // Both labels start empty and are filled by RefreshWords. The click handlers capture this
    // store, so it must still exist whenever a button can be pressed.
    Node* confirm = AddButton(overlay_, "btn_confirm", {150, -290}, {260, 96}, GOLD, "", [this] { Confirm(); });
    Node* cancel = AddButton(overlay_, "btn_cancel", {-150, -290}, {260, 96}, CANCEL, "", [this] { Cancel(); });

    mask_ = mask->Handle();
    frame_ = frame->Handle();
    titleText_ = title->Handle();
    confirmButton_ = confirm->Handle();
    cancelButton_ = cancel->Handle();
    // Has to follow the handle assignments above, because RefreshWords and SetOverlayShown reach
    // the nodes through those handles.
    RefreshWords();
    SetOverlayShown(false);
}

// The buttons are children of the overlay root, not of the frame, so hiding the frame would leave
// them on screen; all four nodes are switched together.
void SandboxStore::SetOverlayShown(bool shown) { SetShown({mask_, frame_, confirmButton_, cancelButton_}, shown); }

// Rebuilds entries_ and nextNumber_ from the books. It starts from an empty list and number 1,
// which is also what remains when the books are empty or unreadable.
void SandboxStore::Load() {
    entries_.clear();
    nextNumber_ = 1;
    std::string text = books_->GetString(PENDING_KEY);
    if (text.empty()) {
        const std::string other = books_->GetJsonText(PENDING_KEY);
        // An empty text from GetString can mean a missing key, a stored empty string or a value of
        // another type. Only the last is worth keeping aside; the comparison with "\"\"" rules out
        // the stored empty string.
        if (!other.empty() && other != "\"\"") {
            Log::Error("Sandbox store: the unfinished transactions are not a text; kept under " +
                       KeepUnreadable(other));
        }
        return;
    }
    // Whatever cannot be read is kept aside, never dropped: those may be paid purchases. Every entry that can
    // be read is kept.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Sandbox store: unreadable unfinished transactions kept under " + KeepUnreadable(text));
        return;
    }
    bool damaged = false;
    const auto next = json.find("next");
    // Accepts 1 to 999999. A stored 0 or 1000000 counts as damage and numbering restarts at 1,
    // while a missing "next" restarts it without being treated as damage.
    if (next != json.end() && next->is_number_integer() && next->get<int64_t>() >= 1 &&
        next->get<int64_t>() <= MAX_NUMBER) {
        nextNumber_ = static_cast<int>(next->get<int64_t>());
    } else {
        damaged = damaged || next != json.end();
    }
    const auto pending = json.find("pending");
    if (pending == json.end() || !pending->is_array()) {
        damaged = damaged || pending != json.end();
    } else {
        for (const nlohmann::json& item : *pending) {
            // For an item that is not an object, end() stands in for each field, and the check
            // below rejects the item before any field is read.
            const auto product = item.is_object() ? item.find("product") : item.end();
            const auto transaction = item.is_object() ? item.find("transaction") : item.end();
            const auto completed = item.is_object() ? item.find("completed") : item.end();
            if (!item.is_object() || product == item.end() || !product->is_string() || transaction == item.end() ||
                !transaction->is_string() || transaction->get<std::string>().empty()) {
                damaged = true;
                continue;
            }
            // A missing or non-boolean "completed" reads as false. The purchase is not lost by
            // this: the next successful initialization marks it completed and hands it over.
            const bool done = completed != item.end() && completed->is_boolean() && completed->get<bool>();
            entries_.push_back({product->get<std::string>(), transaction->get<std::string>(), done});
        }
    }
    // The whole original text is set aside, not just the bad items, because the next Save rewrites
    // PENDING_KEY with only the entries that could be read.
    if (damaged) {
        Log::Error("Sandbox store: damaged unfinished transactions (" + std::to_string(entries_.size()) +
                   " kept) also kept as they stood under " + KeepUnreadable(text));
    }
}

std::string SandboxStore::KeepUnreadable(const std::string& text) {
    const std::string base = std::string(PENDING_KEY) + ".unreadable";
    std::string key = base;
    // Looks for a free key so that earlier damaged texts are not overwritten: the first goes under
    // ".unreadable", the next under ".unreadable-2". The raw JSON is tested so that a value that
    // is not a text also counts as taken.
    for (int number = 2; !books_->GetJsonText(key).empty(); ++number) {
        key = base + "-" + std::to_string(number);
    }
    books_->SetString(key, text);
    books_->Save();
    return key;
}

void SandboxStore::Save() {
    // Before Init there are no books to write to.
    if (!books_) {
        return;
    }
    nlohmann::json pending = nlohmann::json::array();
    for (const Entry& entry : entries_) {
        pending.push_back(
            {{"product", entry.productId}, {"transaction", entry.transactionId}, {"completed", entry.completed}});
    }
    // The next number is stored together with the entries, so numbering goes on from there after a
    // restart. This records without waiting for the disk; SaveNow is for the steps that must know
    // the write succeeded.
    books_->SetString(PENDING_KEY, nlohmann::json{{"next", nextNumber_}, {"pending", pending}}.dump());
    books_->Save();
}

bool SandboxStore::SaveNow() {
    Save();
    return books_ && books_->Flush();
}

std::string SandboxStore::NewTransactionId() {
    // A readable running number, and a random part that keeps the whole unique even when the books were lost.
    char buffer[48];
    // Number 7 gives "sandbox-000007-" followed by 16 hexadecimal digits, 31 characters in all,
    // which fits the buffer. The number moves on even when the identifier is already taken, and
    // 999999 is followed by 1.
    do {
        std::snprintf(buffer, sizeof buffer, "sandbox-%06d-%016" PRIx64, nextNumber_, RandomBits());
        nextNumber_ = nextNumber_ >= MAX_NUMBER ? 1 : nextNumber_ + 1;
    } while (FindEntry(buffer) != nullptr);
    return buffer;
}

// The pointer leads into entries_, so adding or erasing an entry makes it invalid; don't hold it
// across a notice to the game.
SandboxStore::Entry* SandboxStore::FindEntry(const std::string& transactionId) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.transactionId == transactionId; });
    return it == entries_.end() ? nullptr : &*it;
}

// The receipt is built from the entry alone, so a purchase handed over again carries the same
// receipt as the first time.
StorePurchase SandboxStore::MakePurchase(const Entry& entry) const {
    const nlohmann::json receipt{{"Store", STORE_NAME},
                                 {"TransactionID", entry.transactionId},
                                 {"ProductID", entry.productId},
                                 {"Payload", "sandbox:" + entry.transactionId},
                                 {"Test", true}};
    return {entry.productId, entry.transactionId, receipt.dump()};
}

// A false return comes with no notice. True means the purchase was taken up: either the overlay
// now waits for the player or an answer is queued for Update.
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
    // Only "instant" is decided here. The other behaviours are read in Confirm, so a setting
    // changed while the overlay is up still takes effect.
    if (settings_.Get("store.behaviour", "ask") == "instant") {
        Log::Info("Sandbox store: instant purchase of " + productId + " (automated runs only)");
        const std::string transactionId = NewTransactionId();
        entries_.push_back({productId, transactionId, false});
        if (SaveNow()) {
            instant_.push_back(transactionId);
        } else {
            // Not charged: the books could not record it. Refused on the next update, like any answer.
            entries_.pop_back();
            // The failed SaveNow had already put the entry into the books' contents. Saving again
            // without it keeps a later write from recording a purchase that was refused.
            Save();
            refused_.emplace_back(productId, transactionId);
        }
        return true;
    }
    // A non-empty asking_ is what makes IsShowing true, so from here further purchases are refused
    // until Confirm or Cancel clears it.
    asking_ = productId;
    if (Node* title = titleText_.Get()) {
        title->SetText(product->title + "\n" + PriceText(product->price));
    }
    RefreshWords();
    SetOverlayShown(true);
    return true;
}

void SandboxStore::RefreshWords() {
    // A node that is gone or a path that is not found is skipped, so this can run whatever state
    // the overlay is in.
    const auto write = [](const NodeHandle& handle, const char* path, const std::string& words) {
        if (Node* node = handle.Get()) {
            if (Node* text = node->Find(path)) {
                text->SetText(words);
            }
        }
    };
    write(frame_, "img_test_mark/txt_test_mark", Say(words_, Word::PurchaseMark));
    write(frame_, "txt_store_body", Say(words_, Word::StoreBody));
    write(confirmButton_, "txt_label", Say(words_, Word::Buy));
    write(cancelButton_, "txt_label", Say(words_, Word::Cancel));
}

// Settles the product on the overlay. Unless it is declined, its entry reaches the disk first and
// only then does the behaviour decide when the answer comes.
void SandboxStore::Confirm() {
    if (!IsShowing()) {
        return;
    }
    const std::string productId = asking_;
    // Cleared before any notice goes out, so a second press does nothing and the game may start
    // another purchase from inside the notice.
    asking_.clear();
    SetOverlayShown(false);
    const std::string behaviour = settings_.Get("store.behaviour", "ask");
    const std::string transactionId = NewTransactionId();
    if (behaviour == "decline") {
        // A declined purchase leaves no entry but has used up a number; saving keeps the next
        // start from going back to it.
        Save();
        Fail(productId, transactionId, PAYMENT_DECLINED);
        return;
    }
    // Kept before any answer: from here on the purchase is the player's, whatever happens to the game. A store
    // that cannot write it down does not charge for it.
    entries_.push_back({productId, transactionId, false});
    if (!SaveNow()) {
        entries_.pop_back();
        Save();
        Log::Error("Sandbox store: could not record the purchase of " + productId + "; nothing was charged");
        Fail(productId, transactionId, PURCHASING_UNAVAILABLE);
        return;
    }
    // Nothing more is queued for "defer" or "timeout". The entry stays in the books with completed
    // false, and the initialization of the next start completes it.
    if (behaviour == "defer") {
        Log::Info("Sandbox store: purchase of " + productId + " deferred until the next start");
        if (notices_.purchaseDeferred) {
            notices_.purchaseDeferred(productId, transactionId);
        }
    } else if (behaviour == "timeout") {
        Log::Info("Sandbox store: purchase of " + productId + " left unanswered until the next start");
    } else if (behaviour == "late") {
        // The delay runs down in Update, so even 0 seconds is answered there and not from inside
        // this call.
        const float seconds =
            static_cast<float>(settings_.GetDouble("store.late_seconds", DEFAULT_LATE_SECONDS, 0.0, MAX_LATE_SECONDS));
        late_.push_back({transactionId, seconds});
    } else {
        // Any other value ends here too, including "instant" if it was set while the overlay was
        // already showing.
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
    // The identifier serves only the failure notice. No entry is made for it, and the Save below
    // records the number it used.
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
    // The transaction may have been finished while its answer was still queued; there is then
    // nothing left to hand over.
    if (!entry) {
        return;
    }
    entry->completed = true;
    // Copied out before the notice, because the game may call FinishTransaction from inside it,
    // which erases the entry this pointer leads to. A plain Save is enough here: the entry is
    // already on disk, and if only this change were lost, the next start would complete it again.
    const StorePurchase purchase = MakePurchase(*entry);
    Save();
    if (notices_.purchaseCompleted) {
        notices_.purchaseCompleted(purchase);
    }
}

void SandboxStore::FinishTransaction(const std::string& transactionId) {
    // The copy serves twice: its size shows whether anything was erased, and its contents are put
    // back if the books cannot be written.
    const std::vector<Entry> before = entries_;
    std::erase_if(entries_, [&](const Entry& entry) { return entry.transactionId == transactionId; });
    if (entries_.size() == before.size()) {
        return;
    }
    // The store forgets a transaction only once its books say so: what it still holds in memory is then never
    // less than what the next start finds, so the game may trust its list of what is still unfinished.
    if (!SaveNow()) {
        Log::Error("Sandbox store: could not record that " + transactionId + " was delivered; it stays unfinished");
        entries_ = before;
        Save();
        return;
    }
    // Drops a late answer still counting down, but only after the books have let the transaction
    // go; on the failure path above it stays due.
    std::erase_if(late_, [&](const Late& late) { return late.transactionId == transactionId; });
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

// Works in a fixed order: initialization, refused purchases, instant ones, then late ones. A
// failed initialization returns early and leaves initialized_ false, so Purchase refuses and the
// kept entries stay untouched.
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
        // Set before the notice so that the game can already call Purchase from inside it.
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
    if (!refused_.empty()) {
        // Moved to a local list because a notice may call Purchase, which can add to refused_
        // during the loop; additions wait for the next update. The clear makes the moved-from
        // vector certainly empty.
        const std::vector<std::pair<std::string, std::string>> refused = std::move(refused_);
        refused_.clear();
        for (const auto& [productId, transactionId] : refused) {
            Log::Error("Sandbox store: could not record the purchase of " + productId + "; nothing was charged");
            Fail(productId, transactionId, PURCHASING_UNAVAILABLE);
        }
    }
    if (!instant_.empty()) {
        const std::vector<std::string> due = std::move(instant_);
        instant_.clear();
        for (const std::string& transactionId : due) {
            Complete(transactionId);
        }
    }
    // Runs in three steps: count down, remove what is due, then complete. Completing inside the
    // first loop would be unsafe, since the game may finish the transaction in the notice and
    // FinishTransaction erases from late_.
    std::vector<std::string> due;
    for (Late& late : late_) {
        late.left -= deltaTime;
        // With 0.05 seconds left and a frame of 0.1, the remainder is -0.05 and the answer is due
        // in this frame. The erase below uses the same test, so what was collected is exactly what
        // is removed.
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
