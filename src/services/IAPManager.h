// The thin wrapper over the device's in-app purchase service: holds the product definitions, starts the service,
// starts and confirms purchases, and turns every outcome into one purchase result record for its one listener.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/ProductDef.h"

namespace Zembrin::Engine {
struct StorePurchase;
}

namespace Zembrin {

// Text keys to values: "product_id", "transaction_id", and "store", "metadata", "purchase_data" for completed
// purchases ("data_signature" too for a store that signs them), "errorcode" for failures.
using PurchaseResult = std::map<std::string, std::string>;

// The service's state: a failure reason (0 to 2), not yet answered, or ready.
enum class IAPStatus : int32_t {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2,
    NotInitialized = 3,
    InitializedSuccess = 4,
};

class IAPManager {
public:
    using RcvListener = std::function<void(const PurchaseResult& data)>;

    static constexpr const char* KEY_PRODUCT_ID = "product_id";
    static constexpr const char* KEY_TRANSACTION_ID = "transaction_id";
    static constexpr const char* KEY_STORE = "store";
    static constexpr const char* KEY_METADATA = "metadata";
    static constexpr const char* KEY_PURCHASE_DATA = "purchase_data";
    static constexpr const char* KEY_DATA_SIGNATURE = "data_signature";
    static constexpr const char* KEY_ERRORCODE = "errorcode";
    static constexpr const char* DEFERRED = "Deferred";

    // Registers `def` under its generic identifier, replacing an earlier one of the same identifier.
    static void AddProduct(const ProductDef& def);
    // The instance; made and started on the first call (or again with `renew`). The service answers later:
    // the status becomes InitializedSuccess or the failure reason.
    static IAPManager& Initialize(bool renew);
    // True from the start of a purchase until its outcome arrives.
    static bool IsPurchasing;
    static const std::map<std::string, ProductDef>& Products();

    // Sets the one result listener (a later call replaces it).
    IAPManager& RegisterRcvListener(RcvListener action);
    // False when the service is not ready or knows no product `id`; otherwise starts the purchase.
    bool Purchase(const std::string& id, const std::string& payload);
    // Confirms that the purchase `transactionId` of product `id` has been delivered: the store forgets it.
    void FinishTransaction(const std::string& id, const std::string& transactionId);
    // The transaction numbers the service still holds unconfirmed (completed or still being answered).
    std::vector<std::string> PendingTransactions() const;

    IAPStatus InitializationStatus = IAPStatus::NotInitialized;

    // --- the store listener: what the purchase service calls ---
    void OnInitialized();
    void OnInitializeFailed(const std::string& reason);
    void OnPurchaseCompleted(const Engine::StorePurchase& purchase);
    void OnPurchaseFailed(const std::string& productId, const std::string& transactionId, const std::string& reason);
    void OnPurchaseDeferred(const std::string& productId, const std::string& transactionId);

private:
    void Deliver(const PurchaseResult& data);

    RcvListener listener_;
    bool controllerReady_ = false;
};

} // namespace Zembrin
