// The game's purchase controller: registers the product table with the store, starts a purchase and waits for
// it with a time-out, credits each completed transaction exactly once, records the buyer's state, announces the
// success to the screens, shows the error dialog, and reports analytics. The screens only animate what it
// credited. The store hears that a purchase was delivered only once its credit and its transaction number are
// on disk; until then the store keeps it and hands it again at the next start, where it is credited only if the
// list of credited transactions on disk does not name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "services/IAPManager.h"

namespace Zembrin {

struct ProductInfo;
class EventValue;
using EventData = std::vector<EventValue>;

class MyPayManager {
public:
    // No answer from the store within this time shows the payment error (a later answer is still handled).
    static constexpr float PURCHASE_TIMEOUT_SECONDS = 40.0f;
    // The preference key of the transactions already credited (a JSON list of their numbers): a store may hand
    // a purchase again until it is finished, and the player's save text keeps its fixed form. A list that cannot
    // be read is kept under this key and ".unreadable" ("-2", "-3"... after it when taken), never overwritten.
    static constexpr const char* CREDITED_KEY = "ZembrinCreditedPurchases";
    // An entry of the list made of this mark and a transaction number: a purchase the store held when the list
    // was found damaged, which the damaged list does not name. Whether it was credited cannot be told, so it is
    // never credited again and never confirmed: the store keeps it, and support can settle it.
    static constexpr const char* UNSURE_MARK = "?";
    // Only unfinished transactions come back, so the newest few hundred are plenty; one the store still holds,
    // or an unsure one, is never dropped.
    static constexpr std::size_t CREDITED_KEPT = 200;
    static constexpr const char* STARTER_BUNDLE = "Starter Bundle";
    // The starter bundle is sold by the promotion panel for 500 tickets, whatever its table count says.
    static constexpr int32_t STARTER_BUNDLE_TICKETS = 500;
    static constexpr const char* POS_SHOP = "shop";
    static constexpr const char* POS_STARTER_BUNDLE = "StarterBundle";
    // Where a purchase started in an earlier run (handed again by the store) is said to come from.
    static constexpr const char* POS_REDELIVERED = "redelivered";
    static constexpr const char* ERROR_TIMEOUT = "timeout";
    // The revenue report to the install attribution, written to the analytics file.
    static constexpr const char* ATTRIBUTION_PURCHASE = "attribution_purchase";

    // The message dialog the controller asks for: keys of the localization tables, and what the right button does.
    struct MessageDialog {
        std::string titleKey;
        std::string textKey;
        std::string leftKey;  // closes the dialog
        std::string rightKey; // runs onRight
        std::function<void()> onRight;
    };
    using DialogPresenter = std::function<void(const MessageDialog& dialog)>;

    MyPayManager() = default;
    ~MyPayManager();
    MyPayManager(const MyPayManager&) = delete;
    MyPayManager& operator=(const MyPayManager&) = delete;

    IAPManager* iapManager = nullptr;
    bool isInited = false;
    std::string goodId; // the product being bought; empty when none
    std::string pos;    // where the purchase was started: POS_SHOP or POS_STARTER_BUNDLE
    Engine::SequenceHandle waitSeq;

    // Once at start (a second call does nothing): the product table to the store, the store started, the result
    // listener registered.
    void Init();
    // Starts buying the product named `goodId`; `pos` goes to analytics.
    void Purchase(const std::string& goodIdValue, const std::string& posValue);

    // The tickets a product credits: Count x (100 + AdditionalPercent) / 100, dropping the fraction, or
    // STARTER_BUNDLE_TICKETS for the starter bundle.
    static int32_t TicketsFor(const ProductInfo& product);
    // What the list of credited transactions says of one: not credited, credited, or unsure (never credited
    // again either).
    enum class Credit { None, Credited, Unsure };
    Credit CreditOf(const std::string& transactionId) const;
    bool IsCredited(const std::string& transactionId) const { return CreditOf(transactionId) != Credit::None; }

    // The UI's message dialog; until one is set the controller's dialogs are only logged.
    void SetDialogPresenter(DialogPresenter presenter) { presenter_ = std::move(presenter); }

    // EVENTS_ON_PAY_SUCCESS carries [the PurchaseResult (ObjectRef), the tickets credited (int32)]; the ticket
    // balance already includes them.
    static const PurchaseResult* ResultOf(const EventData& data);
    static int32_t CreditedOf(const EventData& data);

private:
    void OnPurchase(const PurchaseResult& data);
    void PaySuccess(const PurchaseResult& data);
    void OnLoadingStep(const EventData& data);
    bool IsTestPurchase(const PurchaseResult& data) const;
    // Reads the list of credited transactions; a damaged one is kept aside and mended (see UNSURE_MARK).
    void LoadCredited();
    void MarkCredited(const std::string& transactionId);
    void WriteCredited();
    void ShowNotReady();
    void ShowPayError();
    // The purchase went through, but the game could not save it.
    void ShowNotSaved();
    void ShowDialog(MessageDialog dialog);
    void SendBuyItems(const std::string& product, const std::string& state, const std::string& where);

    DialogPresenter presenter_;
    std::vector<std::string> credited_; // oldest first
};

} // namespace Zembrin
