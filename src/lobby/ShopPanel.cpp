// The shop panel: its offers, the free-ticket adverts, and the counting of what the purchase controller credited.
#include "lobby/ShopPanel.h"

#include <algorithm>
#include <cmath>

#include "app/ConstData.h"
#include "app/GameEventHandler.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "lobby/PayDialogPresenter.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/IAPManager.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "services/MyAdManager.h"
#include "services/MyPayManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

// Builds the shop from the configured product table, starts purchases and rewarded adverts, and
// animates the ticket figure. InitPanel wires the buttons and fills the top offer and the recycled
// list rows; OpenPanel hooks the events and shows the saved balance. A buy click only hands a
// product name to the pay manager; the result comes back as an event, and the figure then counts
// up to a balance that is already credited. Advert tickets are credited by this panel itself. Both
// paths meet in CountTo, and alive_ turns away callbacks that arrive after the events were
// unregistered.
const std::vector<ProductInfo>& Products() {
    return Singleton<MyConfigManager>::Instance().ProductInfos;
}

// Compares exact names and returns the first match, so a second product of the same name is not
// reached. `index` is written only on a hit, so a caller tests the pointer before using it. The
// pointer aims into the config's vector and holds only while that table stays unchanged.
const ProductInfo* FindProduct(const std::string& name, size_t* index = nullptr) {
    const auto& products = Products();
    for (size_t i = 0; i < products.size(); ++i) {
        if (products[i].Name == name) {
            if (index) {
                *index = i;
            }
            return &products[i];
        }
    }
    return nullptr;
}

// A price as the stores write it: two decimals.
std::string PriceText(float price) {
    char buffer[32];
    // 5 gives "5.00" and 4.99 gives "4.99". A text longer than the buffer is cut, not written past
    // its end.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(price));
    return buffer;
}

} // namespace

void ShopPanel::NewPanel() {
    // Purchases started here can fail: their message goes to the message box.
    PayDialogPresenter::Bind();
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, PANEL_PATH, std::make_shared<ShopPanel>());
}

std::string ShopPanel::FormatCount(int64_t count) {
    // Built on the magnitude as unsigned, so the smallest int64 has a positive form too; the groups are marked
    // as the player's language marks them.
    const bool negative = count < 0;
    // Subtracting from zero in unsigned arithmetic is defined for the whole range, while negating
    // the smallest int64 as a signed value would overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    std::string digits = std::to_string(magnitude);
    // Commas go in from the right, so an insertion does not shift the positions still to come.
    // 1234567 has seven digits: the first comma goes in at 4, the next at 1, giving 1,234,567. For
    // 999 the start position is 0 and the loop does not run, which keeps a comma from leading the
    // number.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    // The minus joins after the grouping. Counted as a digit it would turn -100 into "-,100".
    return TextFormat::InStyle(negative ? "-" + digits : digits, Singleton<Localization>::Instance().NumberStyle());
}

void ShopPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_top/txt_title")) {
        texts.SetLabel(*title, ConstData::LOBBY_BUTTON_STORE);
    }
    if (Engine::Node* count = FindChild("node_top/node_uktickets/txt_count")) {
        ticketCount_ = count->Handle();
    }
    AddButtonClick(FindChild("node_top/btn_close"), [this] {
        // This button shows an interstitial unless a rewarded advert already paid out during the
        // visit. The back key closes through OnBackKey and does not pass here.
        if (!isGetAdsReward) {
            Singleton<MyAdManager>::Instance().ShowInteVideo({}, {});
        }
        Close();
    });
    FillDiscount();

    if (Engine::Node* free = FindChild("node_free")) {
        if (Engine::Node* label = FindChild(free, "btn_ads/txt_content")) {
            texts.SetLabel(*label, ConstData::STORE_GET_FREE_CASH_BTN);
        }
        if (Engine::Node* count = FindChild(free, "txt_count")) {
            count->SetText("+" + FormatCount(FREE_AD_TICKETS));
        }
        AddButtonClick(FindChild(free, "btn_ads"), [this] { OnFreeAds(); });
    }

    Engine::Node* viewport = FindChild("scroll_main");
    Engine::Node* content = viewport ? FindChild(viewport, "content") : nullptr;
    Engine::Node* row = viewport ? FindChild(viewport, "item_sale") : nullptr;
    if (viewport && content && row) {
        // The prefab's row is the pattern handed to the list below, so it is hidden itself.
        row->SetActive(false);
        list_ = std::make_unique<RecurWrapScroll>(*viewport, *content, true);
        list_->fSpacing = LIST_SPACING;
        list_->fTopOffset = LIST_SPACING;
        list_->fBottomOffset = LIST_SPACING;
        list_->AddRecurElt(*row, "item_sale", true, 0);
        // A row is reused for different elements while scrolling, so the fill function takes the
        // element index on every call and does not remember one per row.
        for (int32_t i = 0; i < list_->RecurCount(); ++i) {
            list_->RecurItem(i)->SetUpdateFunc(
                [this](Engine::Node& node, int32_t index, const std::string&) { FillItem(node, index); });
        }
        // List elements and table products are numbered differently, and listProducts_ translates.
        // With FIRST_LIST_PRODUCT at 2, element 0 is product 2 and element 3 is product 5. A table
        // of two products or fewer leaves the list empty.
        for (size_t i = FIRST_LIST_PRODUCT; i < Products().size(); ++i) {
            listProducts_.push_back(i);
        }
        // The two flags mark the first and the last element; a single element carries both.
        for (size_t i = 0; i < listProducts_.size(); ++i) {
            list_->AddListElt("item_sale", i == 0, i + 1 == listProducts_.size());
        }
    }
}

void ShopPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    // These bindings carry this object, so each one needs its counterpart in UnRegisterEvent, or
    // the event would reach a panel that is gone.
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&ShopPanel::OnWealth>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_PAY_SUCCESS, GameEventHandler::Bind<&ShopPanel::OnPaySuccess>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN, GameEventHandler::Bind<&ShopPanel::OnBackKey>(this));
    isGetAdsReward = false;
    // Sets the figure at once, without counting, and so gives the first CountTo of the visit its
    // starting number.
    ShowTickets(Singleton<MySaveManager>::Instance().PlayerData().UKTickets);
    UpdateFreeButton();
}

// Besides undoing the three registrations of OpenPanel, this drops the shared alive_ flag to
// false. A delayed count or an advert result that arrives later reads that flag and leaves the
// panel alone, even if the object still exists.
void ShopPanel::UnRegisterEvent() {
    BasePanel::UnRegisterEvent();
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&ShopPanel::OnWealth>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_PAY_SUCCESS,
                               GameEventHandler::Bind<&ShopPanel::OnPaySuccess>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN, GameEventHandler::Bind<&ShopPanel::OnBackKey>(this));
    *alive_ = false;
}

void ShopPanel::Update() {
    // list_ stays null when InitPanel did not find the viewport, the content or the row pattern.
    if (list_) {
        list_->Update(Engine::Runtime::Get().Time().deltaTime);
    }
}

void ShopPanel::FillDiscount() {
    Engine::Node* discount = FindChild("node_discount");
    const ProductInfo* product = FindProduct(DISCOUNT_PRODUCT);
    // Without the node or the product the offer keeps its prefab texts and its button gets no
    // action here.
    if (!discount || !product) {
        return;
    }
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* count = FindChild(discount, "node_count/txt_price")) {
        count->SetText(FormatCount(product->Count));
    }
    if (Engine::Node* total = FindChild(discount, "txt_price")) {
        // The total comes from MyPayManager rather than from a sum made here, so the shown number
        // and the pay code share one formula.
        total->SetText(FormatCount(MyPayManager::TicketsFor(*product)));
    }
    if (Engine::Node* ribbon = FindChild(discount, "img_board_1/txt_content")) {
        texts.SetLabel(*ribbon, ConstData::STORE_TICKETS_ADDITION_TXT_1);
    }
    if (Engine::Node* percent = FindChild(discount, "img_board_2/txt_content")) {
        texts.SetLabel(*percent, ConstData::STORE_CREDIT_ADDITION_FORMATE, {product->AdditionalPercent});
    }
    Engine::Node* buy = FindChild(discount, "btn_buy");
    if (Engine::Node* price = buy ? FindChild(buy, "txt_content") : nullptr) {
        texts.SetLabel(*price, ConstData::STORE_COST_FORMATE, {PriceText(product->Price)});
    }
    AddButtonClick(buy, [this] {
        // -1 says that the click came from the top offer and not from a list element.
        buyIndex_ = -1;
        Buy(DISCOUNT_PRODUCT);
    });
}

// Runs again whenever a reused row shows another element. Whatever depends on the element is
// therefore set in both directions, hidden as well as shown; otherwise the row would keep the look
// of its former product.
void ShopPanel::FillItem(Engine::Node& node, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= listProducts_.size()) {
        return;
    }
    const ProductInfo& product = Products()[listProducts_[static_cast<size_t>(index)]];
    Localization& texts = Singleton<Localization>::Instance();
    const bool first = index == 0;
    if (auto* icon = GetChildComponent<Engine::ImageComponent>(&node, "img_icon")) {
        // Two pictures alternate down the list: elements 0, 2 and 4 use number 1, elements 1 and 3
        // use number 2.
        icon->sprite = "Common/icon_store_cash" + std::to_string(index % 2 == 0 ? 1 : 2);
    }
    Engine::Node* label = FindChild(&node, "node_label");
    SetActive(label, first);
    if (Engine::Node* labelText = label ? FindChild(label, "txt_content") : nullptr) {
        texts.SetLabel(*labelText, ConstData::STORE_TICKETS_ADDITION_TXT_2);
    }
    if (Engine::Node* count = FindChild(&node, "node_old/txt_count")) {
        count->SetText(FormatCount(product.Count));
    }
    // A pack without a bonus has nothing to cross out.
    SetActive(FindChild(&node, "node_old"), product.AdditionalPercent > 0);
    if (Engine::Node* current = FindChild(&node, "node_current/txt_count")) {
        current->SetText(FormatCount(MyPayManager::TicketsFor(product)));
    }
    Engine::Node* tipFirst = FindChild(&node, "node_tips/item_1");
    Engine::Node* tipOther = FindChild(&node, "node_tips/item_2");
    // The first element has its own bonus badge, the others share a second one. At most one of the
    // two is visible, and with a bonus of 0 percent neither is.
    Engine::Node* tip = first ? tipFirst : tipOther;
    SetActive(tipFirst, first && product.AdditionalPercent > 0);
    SetActive(tipOther, !first && product.AdditionalPercent > 0);
    if (Engine::Node* percent = tip ? FindChild(tip, "txt_percent") : nullptr) {
        texts.SetLabel(*percent, ConstData::STORE_CREDIT_ADDITION_FORMATE, {product.AdditionalPercent});
    }
    Engine::Node* buy = FindChild(&node, "btn_buy");
    if (Engine::Node* price = buy ? FindChild(buy, "txt_content") : nullptr) {
        texts.SetLabel(*price, ConstData::STORE_COST_FORMATE, {PriceText(product.Price)});
    }
    // The name is copied into the handler, so the click buys what was drawn and does not look the
    // product up again.
    AddButtonClick(buy, [this, index, name = product.Name] {
        buyIndex_ = index;
        Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_TICKETS_STORE_BUY_BUTTON);
        Buy(name);
    });
}

void ShopPanel::Buy(const std::string& product) {
    Singleton<MyPayManager>::Instance().Purchase(product, MyPayManager::POS_SHOP);
}

// The announced product id is matched against the table's Name. The iterator is compared only when
// there is a result, because a default one belongs to no map. An unknown product stops here: the
// figure does not move, though the saved balance is whatever the controller made it.
void ShopPanel::OnPaySuccess(const EventData& data) {
    const PurchaseResult* result = MyPayManager::ResultOf(data);
    const auto id = result ? result->find(IAPManager::KEY_PRODUCT_ID) : PurchaseResult::const_iterator();
    size_t productIndex = 0;
    const ProductInfo* product = result && id != result->end() ? FindProduct(id->second, &productIndex) : nullptr;
    if (!product) {
        Engine::Log::Error(">>>>>>>>>>>>>>>>>>>>>>>Cannot find this item config");
        return;
    }
    // The controller has credited and saved the tickets; the shop shows them arriving.
    const int32_t credited = MyPayManager::CreditedOf(data);
    // This balance already contains the purchase, so it is the end of the count; adding `credited`
    // to it would count the pack twice.
    const int32_t balance = Singleton<MySaveManager>::Instance().PlayerData().UKTickets;
    Engine::Node* source = nullptr;
    const bool inList = productIndex >= FIRST_LIST_PRODUCT;
    if (inList) {
        Engine::Node* row = RowOf(productIndex);
        source = row ? FindChild(row, "img_icon") : nullptr;
    } else {
        source = FindChild("node_discount/img_icon");
    }
    Engine::Node* target = TicketIcon();
    // Stays 0 when either icon is missing, for instance with the row scrolled away, and the count
    // then waits only the fixed delay.
    float distance = 0.0f;
    if (source && target) {
        const Engine::Vec2 d = target->WorldCenter() - source->WorldCenter();
        distance = std::sqrt(d.x * d.x + d.y * d.y);
    }
    // The floor of 1 keeps a root without a width from causing a division by zero.
    const float rootWidth = std::max(1.0f, Singleton<MyUIManager>::Instance().GetRootSize().x);
    // A flight across half the root width gives 0.91 + 1.25 * 0.5 = 1.535 seconds of waiting. A
    // pack of 9000 tickets then counts for 9000 / 4500 = 2 seconds.
    const float delay = COUNT_DELAY_SECONDS + FLIGHT_SECONDS_PER_WIDTH * distance / rootWidth;
    CountTo(balance, static_cast<float>(credited) / COUNT_TICKETS_PER_SECOND, delay);
    // Only list packs send icons flying from here; the top offer just counts.
    if (inList && source && target) {
        const Engine::Vec2 to = target->WorldCenter();
        MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                                EventData{EventValue(source->Handle()), EventValue(std::string_view("icon_tickets")),
                                          EventValue(static_cast<float>(credited)),
                                          EventValue(Engine::Vec3{to.x, to.y, 0})});
    }
}

void ShopPanel::OnBackKey(const EventData&) {
    if (!IsClosed()) {
        Close();
    }
}

void ShopPanel::OnWealth(const EventData&) {}

void ShopPanel::OnFreeAds() {
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    // Stored counts of 0, 1 and 2 let an advert start; 3 refuses it. The button stays clickable
    // when grey, so this test is what enforces the limit.
    if (save.WatchAdsInStore() >= FREE_ADS_PER_DAY) {
        Engine::Log::Info("The shop's free tickets are used up for today");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [this, alive](const std::string& state) {
            // The weak pointer tells whether the panel object still exists, the flag whether it
            // still listens. Both are tested before `this` is touched, since the advert can
            // outlast the panel.
            if (state == MyAdManager::RESULT_SUCCESS && !alive.expired() && *alive.lock()) {
                OnFreeAdsReward();
            }
        },
        {});
    if (!shown) {
        Localization& texts = Singleton<Localization>::Instance();
        const std::string ok = texts.GetText(ConstData::MSGBOX_DEFAULT_OK);
        // The box has a single button, so both captions get the same text and no action.
        TipsPanel::NewPanel(texts.GetText(ConstData::MSGBOX_DEFAULT_TITLE),
                            texts.GetText(ConstData::VIDEO_NOT_PREPARED), ok, ok, {}, {}, true);
    }
}

void ShopPanel::OnFreeAdsReward() {
    isGetAdsReward = true;
    Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_STORE_ADS_REWARDS);
    Engine::Node* source = FindChild("node_free/img_icon");
    if (Engine::Node* target = TicketIcon(); source && target) {
        const Engine::Vec2 to = target->WorldCenter();
        MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                                EventData{EventValue(source->Handle()), EventValue(std::string_view("icon_tickets")),
                                          EventValue(static_cast<float>(FREE_AD_TICKETS)),
                                          EventValue(Engine::Vec3{to.x, to.y, 0})});
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    // A reference, so the wallet call below changes the stored balance directly and CountTo reads
    // the new value from it.
    PlayerData& player = save.PlayerData();
    Wallet::Add(player.UKTickets, FREE_AD_TICKETS);
    save.SavePlayerData(true);
    CountTo(player.UKTickets, FREE_AD_COUNT_SECONDS, 0.0f);
    save.WatchAdsInStore(Wallet::Sum(save.WatchAdsInStore(), 1));
    // Comes after the raised advert count, because the button's state is read back from the save.
    UpdateFreeButton();
}

void ShopPanel::UpdateFreeButton() {
    const bool usedUp = Singleton<MySaveManager>::Instance().WatchAdsInStore() >= FREE_ADS_PER_DAY;
    SetActive(FindChild("node_free/btn_ads/img_gray"), usedUp);
}

// Starts from the number on screen, not from an earlier target: a count interrupted at 120 goes on
// from 120. The old delay and the old count are both killed first, so two of them do not write the
// same label.
void ShopPanel::CountTo(int32_t target, float seconds, float delay) {
    countDelay_.Kill();
    countSeq_.Kill();
    const int32_t from = shownTickets_;
    std::weak_ptr<bool> alive = alive_;
    auto start = [this, alive, from, target, seconds] {
        // The start may run after a delay, by which time the panel may have been closed or
        // destroyed.
        if (alive.expired() || !*alive.lock()) {
            return;
        }
        countSeq_ =
            ScrollValue([this](int32_t value) { ShowTickets(value); }, from, target, seconds, {}, Engine::Ease::Linear);
        RegisterTween(countSeq_);
    };
    if (delay <= 0.0f) {
        start();
        return;
    }
    countDelay_ = CreateSequence({delay, std::function<void()>(start)});
}

void ShopPanel::ShowTickets(int32_t value) {
    // Noted even when the label is gone, so that shownTickets_ stays the right start for the next
    // count.
    shownTickets_ = value;
    if (Engine::Node* count = ticketCount_.Get()) {
        count->SetText(FormatCount(value));
    }
}

// Searches the recycled rows by the element each one carries at present. Product 4 is list element
// 2, so the row whose listparam is 2 matches. The test for a negative listparam comes before the
// cast, which would turn it into a huge index.
Engine::Node* ShopPanel::RowOf(size_t productIndex) const {
    if (!list_) {
        return nullptr;
    }
    for (int32_t i = 0; i < list_->RecurCount(); ++i) {
        RecurWrapScrollItem* item = list_->RecurItem(i);
        if (item && item->listparam >= 0 && static_cast<size_t>(item->listparam) < listProducts_.size() &&
            listProducts_[static_cast<size_t>(item->listparam)] == productIndex) {
            Engine::Node* node = item->GetNode();
            // A row that carries the product but is switched off counts as scrolled away.
            return node && node->ActiveSelf() ? node : nullptr;
        }
    }
    return nullptr;
}

Engine::Node* ShopPanel::TicketIcon() const {
    return FindChild("node_top/node_uktickets/img_icon");
}

} // namespace Zembrin
