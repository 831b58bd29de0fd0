// Purchases: the start with its time-out, the result, the crediting of each transaction once, and the dialogs.
#include "services/MyPayManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/EventValue.h"
#include "app/GameEventHandler.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/Utils.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"

namespace Zembrin {
namespace {

const ProductInfo* FindProduct(const std::string& name) {
    const auto& products = Singleton<MyConfigManager>::Instance().ProductInfos;
    auto it = std::find_if(products.begin(), products.end(), [&](const ProductInfo& p) { return p.Name == name; });
    return it == products.end() ? nullptr : &*it;
}

std::string Value(const PurchaseResult& data, const char* key) {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string PriceText(float price) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(price));
    return buffer;
}

} // namespace

int32_t MyPayManager::TicketsFor(const ProductInfo& product) {
    if (product.Name == STARTER_BUNDLE) {
        return STARTER_BUNDLE_TICKETS;
    }
    return static_cast<int32_t>(static_cast<int64_t>(product.Count) * (100 + product.AdditionalPercent) / 100);
}

MyPayManager::~MyPayManager() {
    waitSeq.Kill();
    if (isInited && MyEventHandler::IsEventRegistered(ConstData::EVENTS_ON_LOADING_STEP)) {
        MyEventHandler::Unregister(ConstData::EVENTS_ON_LOADING_STEP,
                                   GameEventHandler::Bind<&MyPayManager::OnLoadingStep>(this));
    }
}

void MyPayManager::Init() {
    if (isInited) {
        return;
    }
    for (const ProductInfo& product : Singleton<MyConfigManager>::Instance().ProductInfos) {
        ProductDef def = ProductDef::Create(product.Name, product.Type);
        for (const auto& [store, id] : product.Pid) {
            def.Add(store, id);
        }
        def.SetPrice(product.Price);
        IAPManager::AddProduct(def);
    }
    iapManager =
        &IAPManager::Initialize(false).RegisterRcvListener([this](const PurchaseResult& data) { OnPurchase(data); });
    // A purchase the store hands before the player's record is loaded waits in the store until then.
    MyEventHandler::Register(ConstData::EVENTS_ON_LOADING_STEP,
                             GameEventHandler::Bind<&MyPayManager::OnLoadingStep>(this));
    isInited = true;
}

void MyPayManager::OnLoadingStep(const EventData& data) {
    const std::string* step = data.empty() ? nullptr : data[0].Get<std::string>();
    if (step && *step == MySaveManager::LOADING_STEP) {
        Engine::Runtime::Get().Store().RedeliverPending();
    }
}

void MyPayManager::Purchase(const std::string& goodIdValue, const std::string& posValue) {
    goodId = goodIdValue;
    pos = posValue;
    if (!iapManager || !iapManager->Purchase(goodId, "")) {
        ShowNotReady();
        return;
    }
    waitSeq.Kill();
    waitSeq = Engine::Runtime::Get().GetScheduler().DelayedCall(PURCHASE_TIMEOUT_SECONDS, [this] {
        Engine::Log::Warning("Purchase of " + goodId + " timed out");
        OnPurchase({{IAPManager::KEY_ERRORCODE, ERROR_TIMEOUT}});
    });
}

void MyPayManager::OnPurchase(const PurchaseResult& data) {
    waitSeq.Kill();
    if (auto error = data.find(IAPManager::KEY_ERRORCODE); error != data.end()) {
        const std::string code = Lower(error->second);
        if (code.find("cancel") != std::string::npos || code.find("deferred") != std::string::npos ||
            code.find("unknown") != std::string::npos) {
            Engine::Log::Info("Purchase ended without a message: " + error->second);
            return;
        }
        Engine::Log::Warning("Purchase failed: " + error->second);
    } else if (!Value(data, IAPManager::KEY_PURCHASE_DATA).empty()) {
        PaySuccess(data);
        return;
    } else if (const std::string product = Value(data, IAPManager::KEY_PRODUCT_ID); !product.empty()) {
        Engine::Log::Warning("A completed purchase without purchase data: " + product);
        iapManager->FinishTransaction(product, Value(data, IAPManager::KEY_TRANSACTION_ID));
    }
    ShowPayError();
    SendBuyItems(goodId, "fail", pos);
}

void MyPayManager::PaySuccess(const PurchaseResult& data) {
    const std::string productId = Value(data, IAPManager::KEY_PRODUCT_ID);
    const std::string transactionId = Value(data, IAPManager::KEY_TRANSACTION_ID);
    if (IsCredited(transactionId)) {
        // Credited before the game could tell the store: only the confirmation was missing.
        Engine::Log::Info("Purchase " + transactionId + " was credited before; confirming it");
        iapManager->FinishTransaction(productId, transactionId);
        return;
    }
    const ProductInfo* product = FindProduct(productId);
    if (!product) {
        // Left unfinished: the store keeps it, so a build that knows the product can still credit it.
        Engine::Log::Error(">>>>>>>>>>>>>>>>>>>>>>>Cannot find this item config");
        ShowPayError();
        return;
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    if (!save.HasRecord()) {
        Engine::Log::Info("Purchase " + transactionId + " waits in the store until the record is loaded");
        return;
    }
    if (!IsTestPurchase(data)) {
        Engine::Runtime::Get().Analytics().Send(
            ATTRIBUTION_PURCHASE,
            {{"revenue", PriceText(product->Price)}, {"currency", "USD"}, {"content_id", productId}});
    }
    const int32_t tickets = TicketsFor(*product);
    PlayerData& player = save.PlayerData();
    player.UKTickets += tickets;
    player.IsPayUser = true;
    player.PayMaxPrice = std::max(player.PayMaxPrice, product->Price);
    MarkCredited(transactionId);
    save.SavePlayerData(true);
    // On disk before the store hears of the delivery: a game that stops in between gets the purchase again
    // at the next start and only confirms it.
    save.Flush();
    Engine::Log::Info("Purchase " + transactionId + " of " + productId + " credited " + std::to_string(tickets));

    const std::string where = productId == goodId ? pos : std::string(POS_REDELIVERED);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PAY_SUCCESS, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of(&data)), EventValue(tickets)});
    SendBuyItems(productId, "success", where);
    iapManager->FinishTransaction(productId, transactionId);
    if (productId == goodId) {
        goodId.clear();
    }
}

bool MyPayManager::IsTestPurchase(const PurchaseResult& data) const {
    // Every purchase of the sandbox store is a test; on a phone, so is one made on a tester's device.
    if (Value(data, IAPManager::KEY_STORE) == Engine::SandboxStore::STORE_NAME) {
        return true;
    }
    Engine::Runtime& runtime = Engine::Runtime::Get();
    std::stringstream testers(runtime.GetSettings().Get("store.tester_devices"));
    const std::string& device = runtime.GetPlatform().DeviceId();
    for (std::string id; std::getline(testers, id, ',');) {
        if (!id.empty() && id == device) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> MyPayManager::Credited() const {
    const std::string text = Engine::Runtime::Get().Prefs().GetString(CREDITED_KEY);
    if (text.empty()) {
        return {};
    }
    try {
        return nlohmann::json::parse(text).get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& error) {
        Engine::Log::Error(std::string("Unreadable list of credited purchases: ") + error.what());
        return {};
    }
}

bool MyPayManager::IsCredited(const std::string& transactionId) const {
    const std::vector<std::string> credited = Credited();
    return !transactionId.empty() && std::find(credited.begin(), credited.end(), transactionId) != credited.end();
}

void MyPayManager::MarkCredited(const std::string& transactionId) {
    std::vector<std::string> credited = Credited();
    credited.push_back(transactionId);
    if (credited.size() > CREDITED_KEPT) {
        credited.erase(credited.begin(), credited.end() - static_cast<std::ptrdiff_t>(CREDITED_KEPT));
    }
    Engine::Runtime::Get().Prefs().SetString(CREDITED_KEY, nlohmann::json(credited).dump());
}

void MyPayManager::ShowNotReady() {
    const bool unavailable = iapManager && iapManager->InitializationStatus == IAPStatus::PurchasingUnavailable;
    ShowDialog({ConstData::MSGBOX_DEFAULT_TITLE,
                unavailable ? ConstData::DISABLED_ACCOUNT_TXT : ConstData::STORE_ITEM_NOT_READY,
                ConstData::MSGBOX_DEFAULT_CANCEL, ConstData::SETTINGS_BUTTON_FEEDBACK_TXT,
                [] { Utils::OpenEmailClient(); }});
}

void MyPayManager::ShowPayError() {
    ShowDialog({ConstData::MSGBOX_DEFAULT_TITLE, ConstData::PAY_ERROR_TXT, ConstData::MSGBOX_DEFAULT_CANCEL,
                ConstData::SETTINGS_BUTTON_FEEDBACK_TXT, [] { Utils::OpenEmailClient(); }});
}

void MyPayManager::ShowDialog(MessageDialog dialog) {
    Engine::Log::Info("Purchase message: " + dialog.textKey);
    if (presenter_) {
        presenter_(dialog);
    }
}

void MyPayManager::SendBuyItems(const std::string& product, const std::string& state, const std::string& where) {
    Singleton<BIManager>::Instance().SendEvent(BIEvents::BUY_ITEMS,
                                               {{"goodId", product}, {"state", state}, {"pos", where}});
}

const PurchaseResult* MyPayManager::ResultOf(const EventData& data) {
    const ObjectRef* ref = data.empty() ? nullptr : data[0].Get<ObjectRef>();
    return ref ? ref->As<const PurchaseResult>() : nullptr;
}

int32_t MyPayManager::CreditedOf(const EventData& data) {
    const int32_t* count = data.size() < 2 ? nullptr : data[1].Get<int32_t>();
    return count ? *count : 0;
}

} // namespace Zembrin
