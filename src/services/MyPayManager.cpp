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
#include "data/Wallet.h"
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
    // After the store has opened its books: a damaged list is judged against the purchases the store holds.
    LoadCredited();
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
    } else if (!Value(data, IAPManager::KEY_PURCHASE_DATA).empty() &&
               !Value(data, IAPManager::KEY_TRANSACTION_ID).empty()) {
        PaySuccess(data);
        return;
    } else if (const std::string product = Value(data, IAPManager::KEY_PRODUCT_ID); !product.empty()) {
        // Never confirmed without a credit: the store keeps it and may hand it again with its data.
        Engine::Log::Warning("A completed purchase of " + product + " came without its purchase data or " +
                             "transaction number; it is left unconfirmed with the store");
    }
    ShowPayError();
    SendBuyItems(goodId, "fail", pos);
}

void MyPayManager::PaySuccess(const PurchaseResult& data) {
    const std::string productId = Value(data, IAPManager::KEY_PRODUCT_ID);
    const std::string transactionId = Value(data, IAPManager::KEY_TRANSACTION_ID);
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    switch (CreditOf(transactionId)) {
    case Credit::Credited:
        // Credited before the game could tell the store: only the confirmation was missing. It is given once the
        // credit is on disk (it may still be waiting for room on a full disk).
        if (save.Flush()) {
            Engine::Log::Info("Purchase " + transactionId + " was credited before; confirming it");
            iapManager->FinishTransaction(productId, transactionId);
        } else {
            Engine::Log::Warning("Purchase " + transactionId +
                                 " was credited but is not on disk yet; the store keeps it");
        }
        return;
    case Credit::Unsure:
        Engine::Log::Warning("Purchase " + transactionId + " of " + productId +
                             " may have been credited before the list of credited purchases was damaged; it is not " +
                             "credited again and stays unconfirmed with the store");
        return;
    case Credit::None:
        break;
    }
    const ProductInfo* product = FindProduct(productId);
    if (!product) {
        // Left unfinished: the store keeps it, so a build that knows the product can still credit it.
        Engine::Log::Error(">>>>>>>>>>>>>>>>>>>>>>>Cannot find this item config");
        ShowPayError();
        return;
    }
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
    Wallet::Add(player.UKTickets, tickets);
    player.IsPayUser = true;
    player.PayMaxPrice = std::max(player.PayMaxPrice, product->Price);
    MarkCredited(transactionId);
    save.SavePlayerData(true);
    // The credit and the transaction number reach the disk in one write, before the store hears of the
    // delivery: a game that stops in between gets the purchase again at the next start and only confirms it;
    // one whose write failed gets it again and credits it then, as the disk has neither.
    const bool durable = save.Flush();
    Engine::Log::Info("Purchase " + transactionId + " of " + productId + " credited " + std::to_string(tickets) +
                      (durable ? "" : " (not saved yet)"));

    const std::string where = productId == goodId ? pos : std::string(POS_REDELIVERED);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PAY_SUCCESS, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of(&data)), EventValue(tickets)});
    SendBuyItems(productId, "success", where);
    if (durable) {
        iapManager->FinishTransaction(productId, transactionId);
    } else {
        Engine::Log::Error("Purchase " + transactionId + " could not be saved; it stays unconfirmed with the store");
        ShowNotSaved();
    }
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

void MyPayManager::LoadCredited() {
    credited_.clear();
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    const std::string raw = prefs.GetJsonText(CREDITED_KEY);
    if (raw.empty() || raw == "\"\"") {
        return;
    }
    const std::string text = prefs.GetString(CREDITED_KEY);
    const nlohmann::json json = text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    bool damaged = !json.is_array();
    if (json.is_array()) {
        for (const nlohmann::json& entry : json) {
            if (entry.is_string() && !entry.get<std::string>().empty()) {
                credited_.push_back(entry.get<std::string>());
            } else {
                damaged = true;
            }
        }
    }
    if (!damaged) {
        return;
    }
    // The list as it stood goes aside first, never overwritten.
    const std::string kept = text.empty() ? raw : text;
    const std::string base = std::string(CREDITED_KEY) + ".unreadable";
    std::string key = base;
    for (int number = 2; !prefs.GetJsonText(key).empty(); ++number) {
        key = base + "-" + std::to_string(number);
    }
    prefs.SetString(key, kept);
    // A purchase the store still holds is credited already when the damaged text names it; when it does not,
    // nobody can tell, and it is never credited a second time.
    int unsure = 0;
    for (const std::string& transaction : iapManager ? iapManager->PendingTransactions() : std::vector<std::string>()) {
        if (std::find(credited_.begin(), credited_.end(), transaction) != credited_.end()) {
            continue;
        }
        // Named as a whole, in quotes: a number that is only part of a longer one is not named.
        if (kept.find(nlohmann::json(transaction).dump()) != std::string::npos) {
            credited_.push_back(transaction);
        } else {
            credited_.push_back(UNSURE_MARK + transaction);
            ++unsure;
        }
    }
    WriteCredited();
    prefs.Save();
    Engine::Log::Error("The list of credited purchases could not be read; it was kept under \"" + key + "\" (" +
                       std::to_string(credited_.size()) + " entries kept, " + std::to_string(unsure) +
                       " purchase(s) the store holds left for support)");
}

MyPayManager::Credit MyPayManager::CreditOf(const std::string& transactionId) const {
    if (transactionId.empty()) {
        return Credit::None;
    }
    for (const std::string& entry : credited_) {
        if (entry == transactionId) {
            return Credit::Credited;
        }
        if (entry.size() == transactionId.size() + 1 && entry.starts_with(UNSURE_MARK) &&
            entry.ends_with(transactionId)) {
            return Credit::Unsure;
        }
    }
    return Credit::None;
}

void MyPayManager::MarkCredited(const std::string& transactionId) {
    credited_.push_back(transactionId);
    if (credited_.size() > CREDITED_KEPT) {
        // The oldest go first, but never one the store may still hand again, nor an unsure one.
        const std::vector<std::string> held =
            iapManager ? iapManager->PendingTransactions() : std::vector<std::string>();
        for (auto it = credited_.begin(); it != credited_.end() && credited_.size() > CREDITED_KEPT;) {
            const bool keep = it->starts_with(UNSURE_MARK) || std::find(held.begin(), held.end(), *it) != held.end();
            it = keep ? it + 1 : credited_.erase(it);
        }
    }
    WriteCredited();
}

void MyPayManager::WriteCredited() {
    Engine::Runtime::Get().Prefs().SetString(CREDITED_KEY, nlohmann::json(credited_).dump());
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

void MyPayManager::ShowNotSaved() {
    ShowDialog({ConstData::MSGBOX_DEFAULT_TITLE, ConstData::PAY_NOT_SAVED_TXT, ConstData::MSGBOX_DEFAULT_OK,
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
