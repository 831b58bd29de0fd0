// The store wrapper over the engine's sandbox store (the purchase service on this device): the catalogue it is
// given, and the result records of its notices.
#include "services/IAPManager.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Statics.h"

namespace Zembrin {
namespace {

// State shared by the static methods. It owns the one instance, while the products sit beside it
// so that they outlive a renewal.
struct StaticState {
    std::map<std::string, ProductDef> products;
    bool initialized = false;
    std::unique_ptr<IAPManager> instance;
};

// A function-local static is built on first use, so code that runs during static initialization,
// in whatever order, finds it constructed.
StaticState& State() {
    static StaticState state;
    return state;
}

// The reset empties the catalogue and destroys the instance, so references from `Initialize` must
// not be kept across it. `IsPurchasing` lives outside `StaticState` and has to be cleared
// separately.
const bool resetRegistered = Engine::Statics::RegisterReset("services.iap", [] {
    State() = StaticState{};
    IAPManager::IsPurchasing = false;
});

// Looks the instance up at the time of the call and drops the call when there is none. The notices
// rely on this instead of holding a pointer that a renewal would leave dangling.
template <class F>
void WithInstance(F&& call) {
    if (IAPManager* instance = State().instance.get()) {
        call(*instance);
    }
}

} // namespace

bool IAPManager::IsPurchasing = false;

void IAPManager::AddProduct(const ProductDef& def) {
    (void)resetRegistered;
    // Add products before `Initialize`, which copies this map into the store's catalogue.
    State().products[def.m_GKU] = def;
}

const std::map<std::string, ProductDef>& IAPManager::Products() {
    return State().products;
}

IAPManager& IAPManager::Initialize(bool renew) {
    StaticState& state = State();
    // Renewing discards the listener and the ready flag along with the old instance, so the caller
    // has to register its listener again. The product definitions are kept.
    if (renew) {
        state.instance.reset();
        state.initialized = false;
    }
    if (state.initialized && state.instance) {
        return *state.instance;
    }
    // The instance has to exist before the store is started, since a notice that finds none is
    // lost.
    state.instance = std::make_unique<IAPManager>();
    // The sandbox store knows each product by its generic identifier, with its list price.
    std::vector<Engine::StoreProduct> catalogue;
    for (const auto& [id, def] : state.products) {
        catalogue.push_back({id, id, def.m_Price});
    }
    // The notices reach whichever instance is current when they arrive (none after a test's reset).
    Engine::StoreNotices notices;
    notices.initialized = [] { WithInstance([](IAPManager& iap) { iap.OnInitialized(); }); };
    notices.initializeFailed = [](const std::string& reason) {
        WithInstance([&](IAPManager& iap) { iap.OnInitializeFailed(reason); });
    };
    notices.purchaseCompleted = [](const Engine::StorePurchase& purchase) {
        WithInstance([&](IAPManager& iap) { iap.OnPurchaseCompleted(purchase); });
    };
    notices.purchaseFailed = [](const std::string& productId, const std::string& transactionId,
                                const std::string& reason) {
        WithInstance([&](IAPManager& iap) { iap.OnPurchaseFailed(productId, transactionId, reason); });
    };
    // The store's deferred-purchase notice reaches the deferred outcome.
    notices.purchaseDeferred = [](const std::string& productId, const std::string& transactionId) {
        WithInstance([&](IAPManager& iap) { iap.OnPurchaseDeferred(productId, transactionId); });
    };
    Engine::Runtime::Get().Store().Init(std::move(catalogue), std::move(notices));
    state.initialized = true;
    return *state.instance;
}

// Returns the instance so that the call can be chained onto `Initialize`. Until a listener is set,
// results are only logged by `Deliver`.
IAPManager& IAPManager::RegisterRcvListener(RcvListener action) {
    listener_ = std::move(action);
    return *this;
}

bool IAPManager::Purchase(const std::string& id, const std::string& payload) {
    (void)payload; // the sandbox store carries no developer payload
    // `controllerReady_` is raised by `OnInitialized` alone, so a purchase tried before the
    // service has answered is turned down without reaching the store.
    if (!controllerReady_ || !State().products.contains(id)) {
        return false;
    }
    if (!Engine::Runtime::Get().Store().Purchase(id)) {
        return false;
    }
    // Raised only once the store has accepted the purchase. A refused start brings no outcome, so
    // nothing would lower the flag again.
    IsPurchasing = true;
    return true;
}

void IAPManager::FinishTransaction(const std::string& id, const std::string& transactionId) {
    // The product id serves the log line only; the store finds the purchase by its transaction id.
    Engine::Log::Info("IAP: finishing " + id + " " + transactionId);
    Engine::Runtime::Get().Store().FinishTransaction(transactionId);
}

std::vector<std::string> IAPManager::PendingTransactions() const {
    std::vector<std::string> ids;
    for (const Engine::StorePurchase& purchase : Engine::Runtime::Get().Store().Pending()) {
        ids.push_back(purchase.transactionId);
    }
    return ids;
}

void IAPManager::OnInitialized() {
    controllerReady_ = true;
    InitializationStatus = IAPStatus::InitializedSuccess;
    Engine::Log::Info("IAP: initialized");
}

// Only the two reasons the store names have a status of their own; any other text becomes
// `AppNotKnown`. Clearing the ready flag makes `Purchase` return false from here on.
void IAPManager::OnInitializeFailed(const std::string& reason) {
    controllerReady_ = false;
    if (reason == Engine::SandboxStore::PURCHASING_UNAVAILABLE) {
        InitializationStatus = IAPStatus::PurchasingUnavailable;
    } else if (reason == Engine::SandboxStore::NO_PRODUCTS_AVAILABLE) {
        InitializationStatus = IAPStatus::NoProductsAvailable;
    } else {
        InitializationStatus = IAPStatus::AppNotKnown;
    }
    Engine::Log::Warning("IAP: initialization failed: " + reason);
}

void IAPManager::OnPurchaseCompleted(const Engine::StorePurchase& purchase) {
    // Lowered before the listener runs, so that code called from `Deliver` already sees the
    // purchase as over. The failed and deferred outcomes keep the same order.
    IsPurchasing = false;
    // The purchase stays pending with the store until the game has delivered it and calls FinishTransaction.
    PurchaseResult data;
    data[KEY_STORE] = Engine::SandboxStore::STORE_NAME;
    // A purchase of a product that is not in the catalogue is still delivered, with a price of 0,
    // because the listener must hear of it to be able to finish it.
    const ProductDef* def = nullptr;
    if (auto it = State().products.find(purchase.productId); it != State().products.end()) {
        def = &it->second;
    }
    // The product id stands in for a title and the currency is fixed. The object is dumped to text
    // because a `PurchaseResult` holds strings only.
    nlohmann::json metadata{{"localizedTitle", purchase.productId},
                            {"localizedPrice", def ? def->m_Price : 0.0f},
                            {"isoCurrencyCode", "USD"}};
    data[KEY_METADATA] = metadata.dump();
    data[KEY_TRANSACTION_ID] = purchase.transactionId;
    data[KEY_PRODUCT_ID] = purchase.productId;
    // Like a store without signatures, the whole receipt is the purchase data.
    data[KEY_PURCHASE_DATA] = purchase.receipt;
    Deliver(data);
}

void IAPManager::OnPurchaseFailed(const std::string& productId, const std::string& transactionId,
                                  const std::string& reason) {
    IsPurchasing = false;
    // The presence of `KEY_ERRORCODE` is what tells this record from a completed one, which never
    // carries that key.
    Deliver({{KEY_ERRORCODE, reason}, {KEY_PRODUCT_ID, productId}, {KEY_TRANSACTION_ID, transactionId}});
}

// A deferred purchase takes the shape of a failure with the fixed code "Deferred", so a listener
// that treats it differently has to compare that value.
void IAPManager::OnPurchaseDeferred(const std::string& productId, const std::string& transactionId) {
    IsPurchasing = false;
    Deliver({{KEY_ERRORCODE, DEFERRED}, {KEY_PRODUCT_ID, productId}, {KEY_TRANSACTION_ID, transactionId}});
}

// All three outcomes leave through here. With no listener the record is dropped, but a completed
// purchase has not been finished with the store, so `FinishTransaction` is still to be called for
// it.
void IAPManager::Deliver(const PurchaseResult& data) {
    if (listener_) {
        listener_(data);
    } else {
        Engine::Log::Warning("IAP: a purchase result with no listener");
    }
}

} // namespace Zembrin
