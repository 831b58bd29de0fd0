// The strip above every screen: the counters, the settings, shop and quit buttons, and the reward flights.
//
// Sections:
//   (top, unmarked)                                       helpers, creating the strip, the store, closing
//   Counters
//   Buttons by scene, side attractions and the back key
//   Reward flight
#include "lobby/TopPanel.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "lobby/ShopPanel.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "settings/SettingPanel.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/LayoutGroup.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

// Keeps the top bar's counters and buttons in step with the save data, the scene and an opened
// side panel, and plays the flight of icons from a prize to its counter. Nearly all of it is
// driven by the events InitPanel registers. One group of state remembers the side panel, by
// pointer, type or root node, so that the back key can close it and the scene's buttons can
// return. A flight borrows its nodes from the game manager's pool, and callbacks reach them
// through handles, since a node may be gone when a callback runs.
constexpr const char* ICON_COIN = "icon_coin";
constexpr const char* ICON_CASH = "icon_cash";
constexpr const char* ICON_CASH2 = "icon_cash2";
constexpr const char* ICON_TICKETS = "icon_tickets";

enum class FlightKind { Coin, Cash, Tickets, Other };

// Exact names only. Both cash names lead to one kind, and an unknown name becomes Other, which
// flies without a number.
FlightKind KindOf(std::string_view name) {
    if (name == ICON_COIN) {
        return FlightKind::Coin;
    }
    if (name == ICON_CASH || name == ICON_CASH2) {
        return FlightKind::Cash;
    }
    if (name == ICON_TICKETS) {
        return FlightKind::Tickets;
    }
    return FlightKind::Other;
}

// Counts as the player's language writes them ("12,345", "12 345", "12.345").
std::string CountOf(int64_t value) {
    return Singleton<Localization>::Instance().FormatCount(value);
}

std::string CashText(float cash) {
    return Singleton<Localization>::Instance().FormatAmount(cash);
}

// The counter label's running number; empty while there is nothing yet to show ("+0" never shows).
std::string CountText(FlightKind kind, float value) {
    switch (kind) {
    case FlightKind::Coin:
    case FlightKind::Tickets: {
        // The cast drops the fraction: 12.7 shows as "+12", and anything below 1 gives an empty
        // text.
        const auto whole = static_cast<int64_t>(value);
        return whole > 0 ? "+" + CountOf(whole) : std::string();
    }
    case FlightKind::Cash: {
        // The formatted text decides, not the value, so an amount too small to show in the
        // player's format gives no "+0" either.
        const std::string cash = CashText(value);
        return cash == "0" ? std::string() : "+" + cash;
    }
    case FlightKind::Other:
        break;
    }
    return {};
}

std::string SpriteName(std::string_view picture) {
    return std::string("Common/") + std::string(picture);
}

} // namespace

void TopPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, std::make_shared<TopPanel>());
}

void TopPanel::OpenStore() {
    ShopPanel::NewPanel();
}

void TopPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Engine::Node* main = FindChild("node_main");
    // Nodes are kept as handles, not pointers: Get() is asked at every use and its result tested,
    // so a missing child switches off only its own part.
    mainNode = main ? main->Handle() : Engine::NodeHandle();
    coinTxt = FindHandle(main, "node_coin/txt_content");
    ukTicketsTxt = FindHandle(main, "node_tickets/txt_content");
    cashTxt = FindHandle(main, "node_cash/txt_content");
    coinIcon = FindHandle(main, "node_coin/img_icon");
    ukTicketsIcon = FindHandle(main, "node_tickets/img_icon");
    cashIcon = FindHandle(main, "node_cash/img_icon");
    settingBtn = FindHandle(main, "btn_setting");
    shopBtn = FindHandle(main, "btn_shop");
    quitBtn = FindHandle(main, "btn_quit");
    RefreshCounters();

    // `bi` names the singleton and nothing local to this call, so the click handlers can hold the
    // reference after InitPanel returns.
    BIManager& bi = Singleton<BIManager>::Instance();
    AddButtonClick(settingBtn.Get(), [&bi] {
        bi.SendEvent(BIEvents::CLICK_LOBBY_MENU_BUTTON);
        SettingPanel::NewPanel();
    });
    AddButtonClick(shopBtn.Get(), [&bi] {
        bi.SendEvent(BIEvents::CLICK_LOBBY_STORE_BUTTON);
        OpenStore();
    });
    AddButtonClick(main ? FindChild(main, "node_coin") : nullptr, [] { OpenStore(); });
    AddButtonClick(main ? FindChild(main, "node_tickets") : nullptr, [&bi] {
        bi.SendEvent(BIEvents::CLICK_LOBBY_TICKETS_BUTTON);
        OpenStore();
    });
    // The quit button and the back key share one handler, so both follow the same rules. Its event
    // data is unused and can be empty.
    AddButtonClick(quitBtn.Get(), [this] { OnBackkeyDown({}); });

    // The flights draw above every panel, the bar's own dialogs included.
    if (Engine::Node* fly = FindChild("node_fly")) {
        flyNode = fly->Handle();
        if (Engine::Node* layer = Singleton<MyUIManager>::Instance().GetCanvasTrasfrom(UI_CANVAS_TYPE::TopEffect)) {
            fly->SetParent(layer, true);
        }
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        if (Engine::Node* item = FindChild(fly, "item_fly")) {
            item->SetActive(false);
            // The two children of the fly node become the pool's patterns under these keys.
            // LaunchIcon and OnStartRewardFly ask for them by the same keys, so this has to happen
            // before the flight event is registered below. The patterns themselves stay hidden.
            game.SetPrefab(FLY_ITEM_KEY, item->Handle());
        }
        if (Engine::Node* count = FindChild(fly, "txt_count")) {
            count->SetActive(false);
            game.SetPrefab(FLY_COUNT_KEY, count->Handle());
        }
    }

    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&TopPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_SCENE_CHANGE, GameEventHandler::Bind<&TopPanel::OnSceneChange>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_PERIPHERAL_OPEN,
                             GameEventHandler::Bind<&TopPanel::OnPeripheralsOpen>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_START_REWARD_FLY,
                             GameEventHandler::Bind<&TopPanel::OnStartRewardFly>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN, GameEventHandler::Bind<&TopPanel::OnBackkeyDown>(this));
    MyEventHandler::Register(ConstData::EVENTS_CLOSE_PANEL, GameEventHandler::Bind<&TopPanel::OnPanelClosed>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_LANGUAGE_CHANGED,
                             GameEventHandler::Bind<&TopPanel::OnLanguageChanged>(this));
    // No scene change need follow the opening of the bar, so the present scene is applied once by
    // hand.
    ApplySceneButtons();
}

// Mirrors the registrations in InitPanel one for one. The bindings carry this object, so an event
// added there needs its line here too.
void TopPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&TopPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_SCENE_CHANGE,
                               GameEventHandler::Bind<&TopPanel::OnSceneChange>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_PERIPHERAL_OPEN,
                               GameEventHandler::Bind<&TopPanel::OnPeripheralsOpen>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_START_REWARD_FLY,
                               GameEventHandler::Bind<&TopPanel::OnStartRewardFly>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN,
                               GameEventHandler::Bind<&TopPanel::OnBackkeyDown>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_CLOSE_PANEL, GameEventHandler::Bind<&TopPanel::OnPanelClosed>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_LANGUAGE_CHANGED,
                               GameEventHandler::Bind<&TopPanel::OnLanguageChanged>(this));
}

void TopPanel::OnClose() {
    BasePanel::OnClose();
    // The fly node lives on another layer, so it does not go with the bar's screen object by itself.
    if (Engine::Node* fly = flyNode.Get()) {
        fly->Destroy();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Counters

void TopPanel::SetCounter(Engine::Node* txt, const std::string& text, const std::string& plain) {
    // A counter whose node or text component is absent is skipped, which lets callers pass Get()
    // unchecked.
    if (!txt || !txt->Text()) {
        return;
    }
    txt->SetText(text);
    // A long number shrinks until it fits its box rather than running over the icon beside it; one too long even
    // then drops its group marks.
    Engine::TextComponent& component = *txt->Text();
    const float width = txt->Size().x;
    // Starts at full size on every call; otherwise a number that once shrank would stay small
    // after it got shorter.
    component.fontSize = COUNTER_FONT_SIZE;
    // Goes down one step at a time and stops at the first size that fits, or at the minimum even
    // if the text is still too wide.
    while (component.fontSize > COUNTER_MIN_FONT_SIZE && EnPreferredLayout::MeasureText(component, 0.0f).x > width) {
        --component.fontSize;
    }
    // The second try starts over at full size with the plain digits: 1,234,567 becomes 1234567. It
    // passes an empty `plain`, so the recursion ends after one level. Cash has no plain form and
    // stays at the smallest size.
    if (!plain.empty() && plain != text && EnPreferredLayout::MeasureText(component, 0.0f).x > width) {
        SetCounter(txt, plain, {});
        return;
    }
    // The font size was written straight into the component, so its revision is raised here, once
    // the final size is known. The branch above returns early because the inner call has already
    // done this.
    ++component.revision;
}

// Reads the saved balances, so the counters jump to the true totals whatever they showed before.
void TopPanel::RefreshCounters() {
    const PlayerData& player = Singleton<MySaveManager>::Instance().PlayerData();
    SetCounter(coinTxt.Get(), CountOf(player.Coin), std::to_string(player.Coin));
    SetCounter(ukTicketsTxt.Get(), CountOf(player.UKTickets), std::to_string(player.UKTickets));
    SetCounter(cashTxt.Get(), CashText(player.Cash), {});
}

void TopPanel::OnLanguageChanged(const EventData& /*data*/) {
    // Group and decimal marks depend on the language, so the same balances have to be written
    // anew.
    RefreshCounters();
}

void TopPanel::OnPlayerWealthUpdate(const EventData& data) {
    if (data.empty()) {
        return;
    }
    const bool* delayed = data[0].Get<bool>();
    // A leading true holds the counters back, and the end of a reward flight refreshes them
    // instead. A false or a value of another type refreshes at once; an event without data does
    // nothing.
    if (delayed && *delayed) {
        return;
    }
    RefreshCounters();
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons by scene, side attractions and the back key

void TopPanel::RebuildLayout() {
    if (Engine::Node* main = mainNode.Get()) {
        if (LayoutGroup* layout = Widgets::Get<LayoutGroup>(*main)) {
            layout->Rebuild();
        }
    }
}

// Chooses the buttons by scene: setting and shop in the lobby, quit alone in both kinds of round,
// setting alone in the card purchase. A scene type not listed leaves the buttons as they were.
void TopPanel::ApplySceneButtons() {
    Engine::Node* setting = settingBtn.Get();
    switch (Singleton<MyGameManager>::Instance().CurrentSceneType()) {
    case ENUM_SCENE_TYPE::Lobby:
        SetActive(setting, true);
        SetActive(shopBtn.Get(), true);
        SetActive(quitBtn.Get(), false);
        if (setting) {
            // The setting button changes places: first in the row in the lobby, last in the card
            // purchase. Sibling order and visibility both feed the layout, so the rebuild comes
            // after the switch.
            setting->SetAsFirstSibling();
        }
        break;
    case ENUM_SCENE_TYPE::ClassicGame:
    case ENUM_SCENE_TYPE::UKGame:
        SetActive(setting, false);
        SetActive(shopBtn.Get(), false);
        SetActive(quitBtn.Get(), true);
        break;
    case ENUM_SCENE_TYPE::UKBuyCard:
        SetActive(setting, true);
        SetActive(shopBtn.Get(), false);
        SetActive(quitBtn.Get(), false);
        if (setting) {
            setting->SetAsLastSibling();
        }
        break;
    }
    RebuildLayout();
}

void TopPanel::OnSceneChange(const EventData& /*data*/) {
    ApplySceneButtons();
}

void TopPanel::OnPeripheralsOpen(const EventData& data) {
    // Clears the former identity first, so that a new panel known by its type is not confused with
    // an old pointer or root.
    ForgetPeripheral();
    if (!data.empty()) {
        // The sender may name its panel in two ways: by an object reference, which gives a type
        // and, if it is a panel, a pointer, or by the handle of its root node.
        if (const ObjectRef* ref = data[0].Get<ObjectRef>(); ref && !ref->IsNull()) {
            peripheralType_ = ref->Type();
            if (BasePanel* panel = ref->As<BasePanel>()) {
                // Held weakly, so the bar does not keep a closed panel in memory.
                peripheralPanel_ = panel->weak_from_this();
            }
        } else if (const Engine::NodeHandle* root = data[0].Get<Engine::NodeHandle>()) {
            peripheralRoot_ = *root;
        }
    }
    // Set even when the event names nothing. PeripheralsPanel then finds no panel, and the next
    // closing of some panel brings the scene's buttons back.
    hasPeripheral_ = true;
    SetActive(settingBtn.Get(), false);
    SetActive(shopBtn.Get(), false);
    SetActive(quitBtn.Get(), true);
    RebuildLayout();
}

void TopPanel::ForgetPeripheral() {
    hasPeripheral_ = false;
    peripheralPanel_.reset();
    peripheralType_ = nullptr;
    peripheralRoot_ = Engine::NodeHandle();
}

// Finds the side panel as long as it is not closed. A live pointer settles the question; a panel
// known only by type or root is searched among the opened panels first, then among the waiting
// ones. The returned pointer owns nothing and is meant for immediate use.
BasePanel* TopPanel::PeripheralsPanel() const {
    if (!hasPeripheral_) {
        return nullptr;
    }
    if (std::shared_ptr<BasePanel> panel = peripheralPanel_.lock()) {
        // A closed panel that is still in memory ends the search here, so another open panel of
        // the same type is not taken for it.
        return panel->IsClosed() ? nullptr : panel.get();
    }
    // A panel that named itself by its own class (or by its screen object) is found among the open ones; it may
    // still be waiting to be admitted when the bar hears of it.
    const MyUIManager& ui = Singleton<MyUIManager>::Instance();
    for (const auto* list : {&ui.openedPanel, &ui.waitPanel}) {
        for (const std::shared_ptr<BasePanel>& panel : *list) {
            if (panel->IsClosed()) {
                continue;
            }
            const BasePanel& open = *panel;
            // typeid on a reference to a polymorphic class gives the object's real class, so this
            // compares with the derived panel and not with BasePanel.
            const bool sameType = peripheralType_ && typeid(open) == *peripheralType_;
            // An empty root handle is ruled out first, so it cannot match a panel whose own node
            // is gone.
            const bool sameRoot = peripheralRoot_ && panel->transform == peripheralRoot_;
            if (sameType || sameRoot) {
                return panel.get();
            }
        }
    }
    return nullptr;
}

// Handles a back press in order: with quit hidden, the lobby may ask about leaving and other
// scenes ignore the press; with a side panel open, that panel closes; otherwise the round pauses.
void TopPanel::OnBackkeyDown(const EventData& /*data*/) {
    Engine::Node* quit = quitBtn.Get();
    if (!quit || !quit->ActiveInHierarchy()) {
        // The lobby hides the quit button, yet a phone player's back press there means "leave": it asks first.
        if (Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::Lobby &&
            Singleton<MyUIManager>::Instance().IsLobbyOnTop()) {
            AskToLeave();
        }
        return;
    }
    if (hasPeripheral_) {
        // The panel is looked up before the state is cleared, since the search needs that state,
        // and closed after it. An EVENTS_CLOSE_PANEL arriving during Close then finds nothing
        // remembered, and OnPanelClosed does not apply the buttons as well.
        BasePanel* panel = PeripheralsPanel();
        ForgetPeripheral();
        if (panel) {
            panel->Close();
        }
        // In a round the buttons stay as they are (quit shown); the lobby and the ticket purchase get theirs back.
        if (Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::Lobby ||
            Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::UKBuyCard) {
            ApplySceneButtons();
        }
        return;
    }
    Singleton<MyGameManager>::Instance().GamePause(true);
}

void TopPanel::AskToLeave() {
    // Repeated back presses do not stack up questions; either answer opens the way for the next
    // one.
    if (leaveAsked_) {
        return;
    }
    leaveAsked_ = true;
    // The answer may come after the bar is gone, so the callbacks hold a weak pointer. The cast is
    // valid because the pointer was taken from this very TopPanel.
    const std::weak_ptr<BasePanel> weak = weak_from_this();
    const auto answered = [weak] {
        if (const std::shared_ptr<BasePanel> self = weak.lock()) {
            static_cast<TopPanel&>(*self).leaveAsked_ = false;
        }
    };
    Localization& texts = Singleton<Localization>::Instance();
    TipsPanel::NewPanel(
        texts.GetText(ConstData::LOBBY_LEAVE_GAME_TITLE), texts.GetText(ConstData::LOBBY_LEAVE_GAME_TXT),
        texts.GetText(ConstData::MSGBOX_DEFAULT_YES), texts.GetText(ConstData::MSGBOX_DEFAULT_NO),
        [answered] {
            answered();
            // Everything the player has is on disk before the game goes.
            Engine::Log::Info("Leaving the game from the lobby");
            // Saving comes before the request to quit, so it does not depend on what still runs
            // during shutdown.
            Singleton<MySaveManager>::Instance().Flush();
            Engine::Runtime::Get().RequestQuit();
        },
        answered, false);
}

void TopPanel::OnPanelClosed(const EventData& /*data*/) {
    // The event arrives for other panels as well, so the buttons return only when the remembered
    // one can no longer be found open or waiting.
    if (hasPeripheral_ && !PeripheralsPanel()) {
        ForgetPeripheral();
        ApplySceneButtons();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Reward flight

float TopPanel::FlightSeconds(Engine::Vec2 start, Engine::Vec2 target, float rootWidth) {
    if (rootWidth <= 0.0f) {
        return 0.0f;
    }
    return (target - start).Length() / rootWidth;
}

// Horizontally the icon moves evenly; vertically it starts slowly, is fastest in the middle and
// slows again, which bends the path into an S. From (0, 0) to (100, 200), mid is (50, 100) and v
// the same. A quarter of the way u is -0.5, giving x = 25 and y = 100 - 1.5 * 0.5 * 100 = 25. At
// three quarters u is 0.5, giving x = 75 and y = 175.
Engine::Vec2 TopPanel::FlightPosition(Engine::Vec2 start, Engine::Vec2 target, float s) {
    const Engine::Vec2 mid = (start + target) * 0.5f;
    const Engine::Vec2 v = (target - start) * 0.5f;
    // Times past the end rest on the target. Without the clamp the icon would fly on beyond it.
    s = std::clamp(s, 0.0f, 2.0f * FLY_HALF_TIME);
    if (s < FLY_HALF_TIME) {
        const float u = s / FLY_HALF_TIME - 1.0f; // -1 to 0
        return {mid.x + v.x * u, mid.y + (u + 2.0f) * v.y * u};
    }
    const float u = (s - FLY_HALF_TIME) / FLY_HALF_TIME; // 0 to 1
    return {mid.x + v.x * u, mid.y + (2.0f - u) * v.y * u};
}

void TopPanel::LaunchIcon(Engine::Vec2 start, Engine::Vec2 target, float d, float scale, const std::string& sprite,
                          std::shared_ptr<Engine::Vec2> size) {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    Engine::Node* icon = game.GetObj(FLY_ITEM_KEY, flyNode.Get());
    if (!icon) {
        return;
    }
    if (Engine::ImageComponent* image = icon->Image()) {
        // A pooled icon may carry the look of an earlier flight, so picture, size, order, place
        // and scale are all written before it moves.
        image->sprite = sprite;
    }
    // The size is shared with the sprite callback in OnStartRewardFly and read only at launch, so
    // an icon launched after the sprite has loaded gets its real size.
    icon->SetSize(*size);
    icon->SetAsLastSibling();
    icon->SetWorldPosition(start);
    icon->scale = {FLY_START_SCALE * scale, FLY_START_SCALE * scale};
    const Engine::NodeHandle handle = icon->Handle();
    const float life = FLY_RELEASE_TIME * d;
    // One step over the icon's whole life, so a long frame cannot leave it at a stale point; it leaves the pool's
    // hands only at the end, so a reused icon never has two flights writing to it.
    Engine::Tween path = Engine::Tween::Custom(
        life,
        [handle, start, target, d, scale, life](float eased) {
            Engine::Node* node = handle.Get();
            if (!node) {
                return;
            }
            // Turns progress into flight time in units of d: life / d is FLY_RELEASE_TIME, so s
            // runs from 0 to that value whatever the distance. With d at 0 there is nothing to
            // divide by, and the icon goes straight to the target.
            const float s = d > 0.0f ? eased * life / d : 2.0f * FLY_HALF_TIME;
            node->SetWorldPosition(FlightPosition(start, target, s));
            // Growth ends at s = 1, while the position follows its own clock up to twice
            // FLY_HALF_TIME.
            const float k = Engine::Tween::Lerp(FLY_START_SCALE, FLY_END_SCALE, std::min(s, 1.0f)) * scale;
            node->scale = {k, k};
        },
        Engine::Ease::Linear);
    Engine::SequenceHandle sequence = CreateSequence({path});
    sequence.AppendCallback([handle] {
        if (Engine::Node* node = handle.Get()) {
            Singleton<MyGameManager>::Instance().ReleaseObj(FLY_ITEM_KEY, node, 0.0f);
        }
    });
}

// Plays one prize flight. The data holds the source node, the picture name and the amount, then
// optionally a target position and a sound switch. Nothing is credited here: the counters are read
// from the save at the end, so the sender has to change the balance before then.
void TopPanel::OnStartRewardFly(const EventData& data) {
    Engine::Node* fly = flyNode.Get();
    if (!fly || data.size() < 3) {
        Engine::Log::Warning("TopPanel: a reward flight without its fly node or its arguments");
        return;
    }
    const std::string* nameValue = data[1].Get<std::string>();
    // A name of another type falls back to the coin, and an amount that is neither float nor int32
    // counts as 0, which shows no number.
    const std::string name = nameValue ? *nameValue : std::string(ICON_COIN);
    float amount = 0.0f;
    if (const float* value = data[2].Get<float>()) {
        amount = *value;
    } else if (const int32_t* whole = data[2].Get<int32_t>()) {
        amount = static_cast<float>(*whole);
    }

    // 1. The picture and its counter.
    const FlightKind kind = KindOf(name);
    Engine::Node* targetIcon = coinIcon.Get();
    float scale = CURRENCY_ICON_SCALE;
    std::string picture = name;
    switch (kind) {
    case FlightKind::Coin:
        break;
    case FlightKind::Cash:
        targetIcon = cashIcon.Get();
        // Both cash names fly with the same picture.
        picture = ICON_CASH2;
        break;
    case FlightKind::Tickets:
        targetIcon = ukTicketsIcon.Get();
        break;
    case FlightKind::Other:
        // A prize that is no currency changes only the scale; it keeps the coin icon as its target
        // unless the event gives a position.
        scale = OTHER_ICON_SCALE;
        break;
    }
    // 2. Target and sound.
    Engine::Vec2 target = targetIcon ? targetIcon->WorldPosition() : Engine::Vec2{};
    if (data.size() > 3) {
        if (const Engine::Vec3* position = data[3].Get<Engine::Vec3>()) {
            target = {position->x, position->y};
        }
    }
    const bool* withSound = data.size() > 4 ? data[4].Get<bool>() : nullptr;
    // Sound is the default: it is left out only when a fifth value is present and false.
    if (!withSound || *withSound) {
        if (MyAudioManager* audio = MyAudioManager::Instance()) {
            audio->PlaySound(FLY_SOUND, MyAudioManager::AUDIO_FOLDER);
        }
    }
    // 3. and 4. Start and flight time.
    Engine::Vec2 start{};
    if (const Engine::NodeHandle* source = data[0].Get<Engine::NodeHandle>()) {
        if (Engine::Node* node = source->Get(); node && !node->IsDestroyed()) {
            start = node->WorldPosition();
        }
    }
    const float d = FlightSeconds(start, target, Singleton<MyUIManager>::Instance().GetRootSize().x);
    const std::string sprite = SpriteName(picture);

    MyGameManager& game = Singleton<MyGameManager>::Instance();
    // 5. The counter label and the picture waiting at the target.
    Engine::Node* label = game.GetObj(FLY_COUNT_KEY, fly);
    Engine::Node* landing = game.GetObj(FLY_ITEM_KEY, fly);
    // Shared because three parties use it: this method sets a first value, the sprite callback
    // corrects it and each launch reads it. 96 by 96 stands in when the pool gives no node.
    auto size = std::make_shared<Engine::Vec2>(landing ? landing->Size() : Engine::Vec2{96.0f, 96.0f});
    if (landing) {
        if (Engine::ImageComponent* image = landing->Image()) {
            image->sprite = sprite;
        }
        landing->SetWorldPosition(target);
        landing->scale = {scale, scale};
    }
    if (label) {
        // The pill shows once its number is more than nothing; a prize that is no currency shows none.
        label->SetText("");
        label->SetActive(false);
        label->SetAsLastSibling();
        label->SetWorldPosition(target + COUNT_LABEL_OFFSET);
        label->scale = {1.0f, 1.0f};
    }
    // The pictures show at the sprite's own size.
    const Engine::NodeHandle landingHandle = landing ? landing->Handle() : Engine::NodeHandle();
    LoadSprite(ICON_ATLAS, picture, [size, landingHandle](const Engine::DecodedSprite* decoded) {
        // A failed load, or a sprite without a width, keeps the size chosen above.
        if (!decoded || decoded->nativeSize.x <= 0.0f) {
            return;
        }
        *size = decoded->nativeSize;
        if (Engine::Node* node = landingHandle.Get()) {
            node->SetSize(*size);
        }
    });

    // 6. The thirteen icons.
    Engine::SequenceHandle launches = CreateSequence({});
    for (int32_t i = 0; i < FLY_ICON_COUNT; ++i) {
        // Icon 0 leaves at time 0, icon 1 after one gap, icon 2 after two. Each launch holds
        // copies of the values, since it runs after this method has returned.
        launches.InsertCallback(static_cast<float>(i) * FLY_LAUNCH_GAP, [this, start, target, d, scale, sprite, size] {
            LaunchIcon(start, target, d, scale, sprite, size);
        });
    }

    // 7. The count-up once the icons arrive, then the new totals.
    const Engine::NodeHandle labelHandle = label ? label->Handle() : Engine::NodeHandle();
    // The wait equals the life of one icon, so the number begins to rise when the first icon is
    // done, while later ones may still be in the air.
    Engine::SequenceHandle count = CreateSequence({FLY_RELEASE_TIME * d});
    count.Append(Engine::NodeTweens::Counter(
        0.0f, amount, COUNT_UP_SECONDS,
        [labelHandle, kind](float value) {
            const std::string text = CountText(kind, value);
            // The label appears with the first text that is not empty. For 50 tickets it stays
            // hidden below 1 and reads "+25" halfway.
            if (Engine::Node* node = labelHandle.Get(); node && !text.empty()) {
                node->SetActive(true);
                node->SetText(text);
            }
        },
        Engine::Ease::Linear));
    // Join runs the growth alongside the counting; the Append after it makes the shrinking wait
    // until both are over.
    count.Join(Engine::NodeTweens::Scale(labelHandle, COUNT_GROW_SCALE, COUNT_UP_SECONDS, Engine::Ease::Linear));
    count.Append(Engine::NodeTweens::Scale(labelHandle, 1.0f, COUNT_SHRINK_SECONDS, Engine::Ease::Linear));
    // Brings in the totals that a delayed wealth event held back in OnPlayerWealthUpdate.
    count.AppendCallback([this] { RefreshCounters(); });
    count.AppendInterval(COUNT_RELEASE_SECONDS);
    // The label and the waiting picture go back to the pool under the keys they were taken with,
    // after a short hold so that the final number can be read.
    count.AppendCallback([labelHandle, landingHandle] {
        MyGameManager& pool = Singleton<MyGameManager>::Instance();
        if (Engine::Node* node = labelHandle.Get()) {
            pool.ReleaseObj(FLY_COUNT_KEY, node, 0.0f);
        }
        if (Engine::Node* node = landingHandle.Get()) {
            pool.ReleaseObj(FLY_ITEM_KEY, node, 0.0f);
        }
    });
}

} // namespace Zembrin
