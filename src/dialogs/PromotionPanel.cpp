// The first-purchase offer of the lobby.
#include "dialogs/PromotionPanel.h"

#include <memory>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "engine/core/NodeTweens.h"
#include "services/IAPManager.h"
#include "services/Localization.h"
#include "services/MyPayManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Shows the starter bundle's price and ticket count, starts its purchase and reacts to the result.
// InitPanel wires the buttons; OpenPanel starts the looping animations, fills the labels and
// registers for the payment and back key events, which UnRegisterEvent takes off again. OnBuy only
// asks for the purchase, and the outcome comes back through OnPaySuccess as a broadcast event.
// isSuccess, once set there, blocks further purchases and repeated flights until the panel closes.
void PromotionPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, std::make_shared<PromotionPanel>());
}

void PromotionPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Close(); });
    AddButtonClick(FindChild("node_main/btn_buy"), [this] { OnBuy(); });
}

void PromotionPanel::OpenPanel(const PanelArgs& /*args*/) {
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    if (Engine::Node* buy = FindChild("node_main/btn_buy")) {
        // Yoyo plays the scaling forwards and then backwards without end, so the button grows to
        // 1.1 in 1.2 seconds and shrinks back in the same time.
        CreateSequence({Engine::NodeTweens::Scale(buy->Handle(), PULSE_SCALE, PULSE_SECONDS, Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    if (Engine::Node* light = FindChild("node_main/img_light")) {
        CreateSequence(
            {Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f, 10.0f, Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    Localization& texts = Singleton<Localization>::Instance();
    const auto label = [this, &texts](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    };
    label("node_main/txt_title", ConstData::PROMOTION_PAGE_NORMAL_TITLE);
    label("node_main/txt_content", ConstData::PROMOTION_PAGE_NORMAL_TXT);
    label("node_main/txt_only", ConstData::PROMOTION_ONLY_TXT);
    label("node_main/btn_buy/txt_content", ConstData::PROMOTION_BUTTON_BUY_NOW);
    if (Engine::Node* count = FindChild("node_main/txt_count")) {
        count->SetText(std::to_string(MyPayManager::STARTER_BUNDLE_TICKETS));
    }
    for (const ProductInfo& product : Singleton<MyConfigManager>::Instance().ProductInfos) {
        // The price comes from the configured product of this name; when none matches, the label
        // keeps the text it has.
        if (product.Name == MyPayManager::STARTER_BUNDLE) {
            if (Engine::Node* price = FindChild("node_main/txt_price")) {
                Singleton<Localization>::Instance().SetLabel(*price, ConstData::STORE_COST_FORMATE, {product.Price});
            }
        }
    }
    // Each registration here needs its twin in UnRegisterEvent, with the same event, method and
    // object, because the handler holds a pointer to this panel.
    MyEventHandler::Register(ConstData::EVENTS_ON_PAY_SUCCESS,
                             GameEventHandler::Bind<&PromotionPanel::OnPaySuccess>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN,
                             GameEventHandler::Bind<&PromotionPanel::OnBackKey>(this));
}

void PromotionPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_PAY_SUCCESS,
                               GameEventHandler::Bind<&PromotionPanel::OnPaySuccess>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN,
                               GameEventHandler::Bind<&PromotionPanel::OnBackKey>(this));
}

void PromotionPanel::OnBuy() {
    if (isSuccess || IsClosed()) {
        return;
    }
    Singleton<MyPayManager>::Instance().Purchase(MyPayManager::STARTER_BUNDLE, MyPayManager::POS_STARTER_BUNDLE);
}

void PromotionPanel::OnPaySuccess(const EventData& data) {
    const PurchaseResult* result = MyPayManager::ResultOf(data);
    // Skips an event without a purchase result, and any that comes after the first success or
    // after the close.
    if (!result || isSuccess || IsClosed()) {
        return;
    }
    const auto product = result->find(IAPManager::KEY_PRODUCT_ID);
    // The event can report another product, so only a result naming the starter bundle goes on.
    if (product == result->end() || product->second != MyPayManager::STARTER_BUNDLE) {
        return;
    }
    // The controller has credited and saved the tickets; the offer only shows them arriving.
    isSuccess = true;
    if (Engine::Node* buy = FindChild("node_main/btn_buy")) {
        SetClickEnabled(buy, false);
    }
    Engine::Node* icon = FindChild("node_main/img_icon_1");
    // Only a picture of the payment: the amount is the same constant the count label shows, and no
    // balance changes here.
    MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                            EventData{EventValue(icon ? icon->Handle() : Engine::NodeHandle()),
                                      EventValue(std::string_view("icon_tickets")),
                                      EventValue(static_cast<float>(MyPayManager::STARTER_BUNDLE_TICKETS))});
    CreateSequence({CLOSE_AFTER_BUY_SECONDS, std::function<void()>([this] { Close(); })});
}

void PromotionPanel::OnBackKey(const EventData& /*data*/) {
    // The panel may already be closed, for instance by its button, when the key event arrives.
    if (!IsClosed()) {
        Close();
    }
}

} // namespace Zembrin
