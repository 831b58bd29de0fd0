// The lobby: the mode switch, the classic scene card and card count, the 90-ball room list, free tickets, gift box,
// advert rewards and balloon.
//
// Sections:
//   (top, unmarked)                            helpers, the dialogs the lobby opens, opening, the scene and mode
//   scene choice                               the arrows, the scene card, the card count and the scene's tickets
//   starting a round                           playing, and the extra card for a video
//   free card tickets                          the free-card countdown, wealth updates, closing
//   gift box
//   video reward
//   more games and the first-purchase offer
//   balloon                                    the balloon, and the lobby's per-frame Update
#include "lobby/LobbyPanel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/RandomTool.h"
#include "app/Singleton.h"
#include "app/TimeTool.h"
#include "classic/ClassicGamePanel.h"
#include "classic/GetCardByAdsPanel.h"
#include "config/ConfigMgr.h"
#include "config/MyConfigManager.h"
#include "data/LocalTimeText.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "lobby/MoreGamePanel.h"
#include "minigames/PeripheralsEntrancePanel.h"
#include "ninety/UKMainPanel.h"
#include "round/MyGameManager.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {

namespace {

// Builds the lobby on opening and then keeps it going from three sides: button presses, events and
// Update. OpenPanel runs the Init methods in a fixed order, as later ones use the node handles,
// scene counts and indexes that earlier ones set. The mode and card choice live in the game
// manager, the last choices in the preferences, and wealth and start times in the save manager.
// Waits are worked out from saved times and counted down by one-second tickers. A save of the
// player's data comes back through OnPlayerWealthUpdate, which refreshes the tickets and the
// free-card refill.
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}
MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}
Engine::PrefStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}
void SendEvent(std::string_view name, BIManager::EventValues values = {}) {
    Singleton<BIManager>::Instance().SendEvent(name, std::move(values));
}
std::string Text(std::string_view key) {
    return Singleton<Localization>::Instance().GetText(key);
}

// The Unix time of a record's "yyyy-MM-dd HH:mm:ss" in the device's local time; none for an empty or unreadable
// text.
std::optional<int64_t> ParseLocalTime(const std::string& text) {
    std::tm local{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The extra %c catches text behind the seconds: "12:30:15" at the end gives 6 fields,
    // "12:30:15x" gives 7 and is refused, as is anything with fewer than 6.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6) {
        return std::nullopt;
    }
    // Four-digit years and fields of a clock only: anything else is no time (and "year - 1900" cannot overflow).
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Minus one lets mktime find out for itself whether daylight saving time applies. It also
    // carries a day the month doesn't have into the next month, so the range check above needn't
    // know the lengths of months.
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    // The C library reports failure with this value, so the one real moment that shares it, a
    // second before the start of Unix time, counts as unreadable too.
    if (moment == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(moment);
}

// "hh:mm:ss" of a wait, or the localized "Collect" once it is over.
std::string WaitText(int32_t remaining) {
    if (remaining <= 0) {
        return Text(ConstData::LOBBY_TITLE_BONUS_COLLECT);
    }
    char text[32];
    // 3725 s gives 1, then 62 % 60 = 2, then 5: "01:02:05". The hours aren't wrapped, so a wait of
    // more than a day goes on counting: 90000 s shows "25:00:00".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", remaining / 3600, remaining / 60 % 60, remaining % 60);
    return text;
}

// A one-second ticker owned by the panel, forever until killed.
Engine::SequenceHandle Ticker(BasePanel& panel, std::function<void()> tick) {
    // The delay stands before the callback, so the first tick comes a second after the start.
    // Callers therefore show their text once themselves. The returned handle is needed only where
    // the ticker has to be stopped early.
    Engine::SequenceHandle sequence = panel.CreateSequence({1.0f, std::move(tick)});
    sequence.SetLoops(-1);
    return sequence;
}

// The scale pulse of the play buttons: to 1.1 over 1.2 s and back, forever.
void Pulse(BasePanel& panel, Engine::Node* node) {
    if (!node) {
        return;
    }
    Engine::SequenceHandle sequence =
        panel.CreateSequence({Engine::NodeTweens::Scale(node->Handle(), 1.1f, 1.2f, Engine::Ease::Linear)});
    sequence.SetLoops(-1, Engine::LoopType::Yoyo);
}

void SetText(Engine::Node* node, const std::string& text) {
    if (node) {
        node->SetText(text);
    }
}

} // namespace

// Fills the shared base part in one assignment and then adds the three openers that belong to the
// lobby. The panel opens these screens through the stored functions, so whoever fills `dialogs`
// decides what a press opens.
LobbyPanel::Dialogs LobbyPanel::Dialogs::Screens() {
    Dialogs d;
    static_cast<DialogOpeners&>(d) = DialogOpeners::Real();
    d.ClassicGame = [] { ClassicGamePanel::NewPanel(); };
    d.UKGame = [] { UKMainPanel::NewPanel(); };
    d.CardByAds = [](Action success) { GetCardByAdsPanel::NewPanel(std::move(success)); };
    return d;
}

LobbyPanel::LobbyPanel() = default;
LobbyPanel::~LobbyPanel() = default;

void LobbyPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Background, RES_PATH, std::make_shared<LobbyPanel>());
}

// Seconds on the game clock, not on the device clock. The lobby writes its start times from this
// value and subtracts them from it later, so a new wait should use it as well, or the two ends
// would come from different clocks.
int64_t LobbyPanel::Now() const {
    return Game().CurrentDateTime.UnixSeconds;
}

// Turns the stored choice, an index into the table, into a number of cards. The clamp covers an
// index left over from a longer table. The table must have at least one row, as there would be no
// valid index otherwise.
int32_t LobbyPanel::ClassicCardCount() const {
    const auto& table = Config().ClassicTicketsType;
    const int32_t index = std::clamp(Game().ClassicTicketsType, 0, static_cast<int32_t>(table.size()) - 1);
    return table[static_cast<size_t>(index)];
}

void LobbyPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    bottomNode_ = FindChild("node_bottom") ? FindChild("node_bottom")->Handle() : Engine::NodeHandle();
    // Lifts the bottom row to make room for the banner. Update repeats this, because the answer
    // may change while the lobby is open.
    if (Singleton<ConfigMgr>::Instance().CanShowBanner() && bottomNode_.Get()) {
        bottomNode_->anchoredPosition = {0.0f, 120.0f};
    }
}

// The scene counts come before the Init methods that clamp to them, and InitComponent before those
// that search under its handles. Both scene methods run before InitGameMode, whose SwitchMode
// already needs the two scene indexes to choose the background. The labels are refreshed last,
// once the methods above have set their keys.
void LobbyPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&LobbyPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_APPLICATION_PAUSE,
                             GameEventHandler::Bind<&LobbyPanel::OnApplicationPause>(this));

    Game().Init();
    // Scenes are numbered from 1, so an empty list still counts as one scene. That keeps the range
    // from 1 to the count valid for the clamps below.
    classicSceneCount = std::max<int32_t>(1, static_cast<int32_t>(Config().ClassicScenesList.size()));
    ukSceneCount = std::max<int32_t>(1, static_cast<int32_t>(Config().UKScenesList.size()));

    InitComponent();
    InitClassicScene();
    InitUKScene();
    InitGameMode();
    InitGiftBox();
    InitAdvertise();
    InitMoreGame();
    InitBalloon();
    InitCardNode();
    FirstChargeInit();
    PeripheralsEntrancePanel::NewPanel();
    Singleton<Localization>::Instance().RefreshLabelsUnder(*Root());
}

void LobbyPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&LobbyPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_APPLICATION_PAUSE,
                               GameEventHandler::Bind<&LobbyPanel::OnApplicationPause>(this));
    BasePanel::UnRegisterEvent();
}

void LobbyPanel::InitComponent() {
    // A child that isn't found becomes an empty handle, which later reads as null, so the code
    // using these members checks the node and not whether this method has run.
    auto handle = [this](const Engine::Node* parent, std::string_view path) {
        Engine::Node* node = FindChild(parent, path);
        return node ? node->Handle() : Engine::NodeHandle();
    };
    Engine::Node* root = Root();
    classicNode = handle(root, "node_classic");
    ukNode = handle(root, "node_uk");
    bgImg = handle(root, "img_bg");
    leftArrowBtn = handle(root, "btn_left");
    rightArrowBtn = handle(root, "btn_right");
    playersCardTicketsTxt = handle(classicNode.Get(), "node_cards/txt_number");
    addCardByAdsBtn = handle(classicNode.Get(), "btn_addCard");
    freeCardCountdownNode = handle(classicNode.Get(), "node_cards/node_countdown");
    freeCardCountdownTxt = handle(freeCardCountdownNode.Get(), "txt_countdown");
    classicSceneNode = handle(classicNode.Get(), "item_scene");
    classicBuyCard = handle(classicSceneNode.Get(), "node_buycard");

    AddButtonClick(leftArrowBtn.Get(), [this] { OnLeftArrow(); });
    AddButtonClick(rightArrowBtn.Get(), [this] { OnRightArrow(); });
    AddButtonClick(addCardByAdsBtn.Get(), [this] { OnAddCardByAds(); });
    RefreshAddCardButton();
}

void LobbyPanel::InitClassicScene() {
    // The saved scene may come from a configuration with more scenes. With 5 scenes a stored 9
    // opens scene 5, and a stored 0 opens scene 1.
    classicSceneIndex =
        std::clamp(Prefs().GetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX, 1), 1, classicSceneCount);
    const int32_t last = static_cast<int32_t>(Config().ClassicTicketsType.size()) - 1;
    Game().ClassicTicketsType = std::clamp(Prefs().GetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, 0), 0, last);

    Engine::Node* play = FindChild(classicNode.Get(), "btn_play");
    if (Engine::Node* label = FindChild(play, "txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::FIRST_PAGE_BUTTON_PLAY);
    }
    if (Engine::Node* label = FindChild(classicSceneNode.Get(), "txt_cards_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::LOBBY_CARD_COUNT_LABEL);
    }
    Pulse(*this, play);
    AddButtonClick(play, [this] { PlayClassicGame(); });

    if (Engine::Node* sub = FindChild(classicBuyCard.Get(), "btn_sub")) {
        AddButtonClick(sub, [this] { OnSubCard(); });
    }
    if (Engine::Node* add = FindChild(classicBuyCard.Get(), "btn_add")) {
        AddButtonClick(add, [this] { OnAddCard(); });
    }
    // This call stores the handle of scene 1's icon, which SyncClassicTicketsType needs to change
    // the picture, so it has to come first. UpdateClassicSceneIndex does nothing if the game
    // manager isn't in classic mode yet; SwitchMode calls it again once it is.
    UpdateClassicSceneNode();
    UpdateClassicSceneIndex();
    SyncClassicTicketsType();
}

void LobbyPanel::InitGameMode() {
    Engine::Node* mode = FindChild("node_mode");
    Localization& texts = Singleton<Localization>::Instance();
    // Returns the two looks with the selected one first. A missing look still takes its place as
    // an empty handle, because SwitchMode goes by position and ignores a list that hasn't exactly
    // two entries.
    auto looks = [this, &texts](Engine::Node* button, const char* titlePath, const char* key) {
        std::vector<Engine::NodeHandle> status;
        for (const char* look : {"node_selected", "node_unselected"}) {
            Engine::Node* node = FindChild(button, look);
            status.push_back(node ? node->Handle() : Engine::NodeHandle());
            if (Engine::Node* label = FindChild(node, titlePath)) {
                texts.SetLabel(*label, key);
            }
        }
        return status;
    };
    Engine::Node* classic = FindChild(mode, "node_switch/btn_classic");
    Engine::Node* uk = FindChild(mode, "node_switch/btn_uk");
    classicModeStatus = looks(classic, "node_title/txt_content", ConstData::CLASSIC_BINGO_TITLE);
    ukModeStatus = looks(uk, "txt_content", ConstData::UK_BINGO_TITLE);
    AddButtonClick(classic, [this] { OnClassicModeClick(); });
    AddButtonClick(uk, [this] { OnUkModeClick(); });

    // The hint shows once in the player's life: at the first lobby, until a mode button or 5 s.
    Engine::Node* tips = FindChild(mode, "node_tips");
    modeTips_ = tips ? tips->Handle() : Engine::NodeHandle();
    if (Engine::Node* label = FindChild(tips, "img_bg/txt_content")) {
        texts.SetLabel(*label, ConstData::LOBBY_MODE_TIPS);
    }
    const bool firstUse = Prefs().GetInt(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, 0) == 0;
    SetActive(tips, firstUse);
    if (firstUse) {
        // Saved as the hint appears, not when it is dismissed, so leaving the game within the five
        // seconds still counts as having seen it.
        Prefs().SetInt(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, 1);
        Prefs().Save();
        modeTipsHide_ = CreateSequence({MODE_TIPS_SECONDS, std::function<void()>([this] { HideModeTips(); })});
    }
    // The lobby opens in classic mode whatever was played last. SwitchMode is called directly, so
    // opening doesn't send the event that a press on the mode button sends.
    Game().IsClassicMode = true;
    SwitchMode();
}

void LobbyPanel::HideModeTips() {
    SetActive(modeTips_.Get(), false);
    // Reached from a mode button or from the timer itself. After a press the timer is stopped, as
    // it has nothing left to hide.
    if (modeTipsHide_.IsActive()) {
        modeTipsHide_.Kill();
    }
}

void LobbyPanel::OnClassicModeClick() {
    HideModeTips();
    // A press on the mode already chosen only hides the hint: the music, the scene and the events
    // stay untouched.
    if (!Game().IsClassicMode) {
        Game().IsClassicMode = true;
        SwitchMode();
        SendEvent("click_lobby_classicbingo_button");
    }
}

void LobbyPanel::OnUkModeClick() {
    HideModeTips();
    if (Game().IsClassicMode) {
        Game().IsClassicMode = false;
        SwitchMode();
        SendEvent("click_lobby_ukbingo_button");
    }
}

// Brings the screen in line with IsClassicMode, which the caller has to set first. Both scene
// updates are called, but each returns at once outside its own mode, so one of them saves its
// index and sets the background.
void LobbyPanel::SwitchMode() {
    const bool classic = Game().IsClassicMode;
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlayMusic(MyUIManager::LobbyMusic(classic), MyAudioManager::AUDIO_FOLDER, true);
    }
    auto look = [this](const std::vector<Engine::NodeHandle>& status, bool selected) {
        if (status.size() == 2) {
            SetActive(status[0].Get(), selected);
            SetActive(status[1].Get(), !selected);
        }
    };
    look(classicModeStatus, classic);
    look(ukModeStatus, !classic);
    SetActive(classicNode.Get(), classic);
    SetActive(ukNode.Get(), !classic);
    UpdateArrowBtn();
    UpdateClassicSceneIndex();
    UpdateUkSceneIndex();
}

// --- scene choice ---

void LobbyPanel::UpdateArrowBtn() {
    // Scene numbers start at 1: scene 1 turns the left arrow off, the last scene turns the right
    // one off, and with a single scene both are off.
    const int32_t index = Game().IsClassicMode ? classicSceneIndex : ukSceneIndex;
    const int32_t count = Game().IsClassicMode ? classicSceneCount : ukSceneCount;
    SetClickEnabled(leftArrowBtn.Get(), index > 1);
    SetClickEnabled(rightArrowBtn.Get(), index < count);
}

// Checks the limit again and doesn't rely on the arrow being disabled. Classic mode redraws its
// one scene card, while the 90-ball mode moves a list whose entries count from 0, which is why 1
// is subtracted.
void LobbyPanel::OnLeftArrow() {
    if (Game().IsClassicMode && classicSceneIndex > 1) {
        --classicSceneIndex;
        UpdateClassicSceneNode();
        UpdateClassicSceneIndex();
    } else if (!Game().IsClassicMode && ukSceneIndex > 1) {
        --ukSceneIndex;
        ScrollUkListTo(ukSceneIndex - 1, 0.0f);
        UpdateUkSceneIndex();
    }
}

void LobbyPanel::OnRightArrow() {
    if (Game().IsClassicMode && classicSceneIndex < classicSceneCount) {
        ++classicSceneIndex;
        UpdateClassicSceneNode();
        UpdateClassicSceneIndex();
    } else if (!Game().IsClassicMode && ukSceneIndex < ukSceneCount) {
        // The index changes before the list moves. If the list then reports the room it reached,
        // its listener finds that room already chosen and doesn't save it a second time.
        ++ukSceneIndex;
        ScrollUkListTo(ukSceneIndex - 1, 0.0f);
        UpdateUkSceneIndex();
    }
}

// The choice is written to the preferences at once, so the next lobby starts from it even if the
// game ends without closing this panel. The early return matters because SwitchMode calls this in
// both modes.
void LobbyPanel::UpdateClassicSceneIndex() {
    if (!Game().IsClassicMode) {
        return;
    }
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX, classicSceneIndex);
    Prefs().Save();
    LoadInto(bgImg.Get(), "Background", "classic_bg_" + std::to_string(classicSceneIndex), false);
    UpdateArrowBtn();
}

void LobbyPanel::UpdateUkSceneIndex() {
    if (Game().IsClassicMode) {
        return;
    }
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_UK_SCENE_INDEX, ukSceneIndex);
    Prefs().Save();
    LoadInto(bgImg.Get(), "Background", "uk_bg_" + std::to_string(ukSceneIndex), false);
    UpdateArrowBtn();
}

void LobbyPanel::InitUKScene() {
    ukSceneIndex = std::clamp(Prefs().GetInt(ConstData::PLAYERPREFS_LAST_UK_SCENE_INDEX, 1), 1, ukSceneCount);
    Engine::Node* play = FindChild(ukNode.Get(), "btn_play");
    if (Engine::Node* label = FindChild(play, "txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::FIRST_PAGE_BUTTON_PLAY);
    }
    Pulse(*this, play);
    AddButtonClick(play, [this] { PlayUkGame(); });

    // The rooms on the wrap list: a drag that settles on a room chooses it.
    Engine::Node* view = FindChild(ukNode.Get(), "node_scenes");
    Engine::Node* content = FindChild(view, "content");
    Engine::Node* item = FindChild(ukNode.Get(), "item_scene");
    // Without these nodes ukScroll stays empty, and both ScrollUkListTo and Update check for that.
    // The play button has been wired above, so the saved room can still be played.
    if (!view || !content || !item) {
        return;
    }
    item->SetActive(false);
    ukScroll = std::make_unique<RecurWrapScroll>(*view, *content, false);
    // Each room stands in the middle of the view, its neighbours' edges showing beside it: the list settles on
    // the middle, and its ends leave room for the first and last to reach it.
    ukScroll->fAlignAfterStop = view->Size().x / 2.0f;
    // In a view 1000 wide with rooms 600 wide, each end gets (1000 - 600) / 2 = 200. An item wider
    // than the view gets no margin instead of a negative one.
    ukScroll->fLeftOffset = std::max(0.0f, (view->Size().x - item->Size().x) / 2.0f);
    ukScroll->fRightOffset = ukScroll->fLeftOffset;
    ukScroll->AddRecurElt(*item, "scene", true, 1);
    // The list reuses its item nodes for different entries, so pictures and action are set by a
    // function that runs with the entry's index, not once per room.
    for (int32_t i = 0; i < ukScroll->RecurCount(); ++i) {
        ukScroll->RecurItem(i)->SetUpdateFunc(
            [this](Engine::Node& node, int32_t index, const std::string&) { BindUkScene(node, index); });
    }
    for (int32_t i = 0; i < ukSceneCount; ++i) {
        ukScroll->AddListElt("scene", i == 0, i + 1 == ukSceneCount);
    }
    ukScroll->SetTargetIndexReachFunc([this](int32_t target) {
        // Entries count from 0 and rooms from 1. The comparison leaves out the room already
        // chosen, which saves a write and a reload when the list settles where an arrow or the
        // first scroll sent it.
        if (target + 1 != ukSceneIndex && target >= 0 && target < ukSceneCount) {
            ukSceneIndex = target + 1;
            UpdateUkSceneIndex();
        }
    });
    ScrollUkListTo(ukSceneIndex - 1, UK_SCROLL_SECONDS);
}

void LobbyPanel::ScrollUkListTo(int32_t index, float duration) {
    // The entry's middle comes to the middle of the view, as the list's own settling puts it.
    const RecurWrapScroll::EltSetting* entry = ukScroll ? ukScroll->Setting(index) : nullptr;
    const float range = ukScroll ? ukScroll->NormalizedArea().x : 0.0f;
    if (!entry) {
        return;
    }
    // With a view 1000 wide the alignment point is 500. An entry from 800 to 1400 has its middle
    // at 1100, so the list must move by 600; with a range of 1200 that is 0.5 of the way.
    const float middle = (entry->SPos.x + entry->EPos.x) / 2.0f - ukScroll->fAlignAfterStop;
    // A list with no room to move has a range of 0: it stays at its start, and nothing is divided
    // by zero.
    const float t = range > 0.0f ? std::clamp(middle / range, 0.0f, 1.0f) : 0.0f;
    ukScroll->ScrollToPosition({t, 0.0f}, duration, true);
}

// Runs again when the list gives this node another entry, so whatever depends on the entry must be
// set here, or it would still show the previous room. The press reads ukSceneIndex when it happens
// and doesn't use `index`.
void LobbyPanel::BindUkScene(Engine::Node& node, int32_t index) {
    const std::string room = std::to_string(index + 1);
    LoadInto(FindChild(&node, "img_bg"), "SceneIcons", "uk_sceneicon_bg_" + room, true);
    Engine::Node* icon = FindChild(&node, "img_icon");
    LoadInto(icon, "SceneIcons", "uk_sceneicon_" + room, true);
    AddButtonClick(icon, [this] { PlayUkGame(); });
}

// Sets the sprite's name at once. With nativeSize the sprite is also loaded to learn its size, and
// the node is resized when the answer comes, which may be after this call. Without it the node
// keeps the size of its layout, as the backgrounds do.
void LobbyPanel::LoadInto(Engine::Node* image, const char* atlas, const std::string& sprite, bool nativeSize) {
    if (!image) {
        return;
    }
    Engine::ImageComponent& picture = image->Image() ? *image->Image() : image->AddImage();
    picture.sprite = std::string(atlas) + "/" + sprite;
    if (!nativeSize) {
        return;
    }
    // The loader wants the atlas path with its folder, while the picture's own name above is just
    // the atlas and the sprite.
    LoadSprite(std::string("Atlases/") + atlas, sprite,
               [handle = image->Handle(), name = picture.sprite](const Engine::DecodedSprite* found) {
                   // Only the picture still asked for sizes the node (a later choice may have replaced it).
                   Engine::Node* node = handle.Get();
                   if (found && node && node->Image() && node->Image()->sprite == name) {
                       node->SetSize(found->nativeSize);
                   }
               });
}

void LobbyPanel::UpdateClassicSceneNode() {
    Engine::Node* card = classicSceneNode.Get();
    if (!card) {
        return;
    }
    const std::string scene = std::to_string(classicSceneIndex);
    LoadInto(FindChild(card, "img_bg"), "SceneIcons", "classic_sceneicon_bg_" + scene, true);
    Engine::Node* icon = FindChild(card, "img_icon");
    // Scene 1 has a separate icon for each number of cards, so its handle is kept for
    // SyncClassicTicketsType to swap the picture. The other scenes have one icon, and the handle
    // is cleared so that it can't point at theirs.
    if (classicSceneIndex == 1) {
        LoadInto(icon, "SceneIcons", "classic_sceneicon_1_" + std::to_string(ClassicCardCount()), true);
        classicScene1Icon = icon ? icon->Handle() : Engine::NodeHandle();
    } else {
        LoadInto(icon, "SceneIcons", "classic_sceneicon_" + scene, true);
        classicScene1Icon = {};
    }
    // AddButtonClick replaces the earlier action of the button.
    AddButtonClick(icon, [this] { PlayClassicGame(); });
    SetActive(FindChild(card, "img_front"), classicSceneIndex == 1);
    LoadInto(FindChild(classicBuyCard.Get(), "img_bg"), "SceneIcons", "classic_bugcard_bg_" + scene, true);
    SetCardNumberText();
}

// Steps through the table's rows, not through numbers of cards. If the table held 1, 2 and 4, one
// step down from 4 would give 2.
void LobbyPanel::OnSubCard() {
    if (Game().ClassicTicketsType > 0) {
        --Game().ClassicTicketsType;
        SetCardNumberText();
        SyncClassicTicketsType();
    }
}

void LobbyPanel::OnAddCard() {
    if (Game().ClassicTicketsType < static_cast<int32_t>(Config().ClassicTicketsType.size()) - 1) {
        ++Game().ClassicTicketsType;
        SetCardNumberText();
        SyncClassicTicketsType();
    }
}

void LobbyPanel::SetCardNumberText() {
    const int32_t cards = ClassicCardCount();
    SetText(FindChild(classicBuyCard.Get(), "txt_number"), std::to_string(cards));
    // The round's price on the Play button: one card ticket a card.
    if (Engine::Node* cost = FindChild(classicNode.Get(), "btn_play/txt_cost")) {
        // One card has its own text key, so that languages can tell the singular from the plural.
        Singleton<Localization>::Instance().SetLabel(
            *cost, cards == 1 ? ConstData::LOBBY_PLAY_COST_ONE : ConstData::LOBBY_PLAY_COST_MANY, {cards});
    }
}

// Must follow a change of the card choice: it saves the index, turns off the button that would
// leave the table, and updates the number, the price and, for scene 1, the icon.
void LobbyPanel::SyncClassicTicketsType() {
    const int32_t index = Game().ClassicTicketsType;
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, index);
    Prefs().Save();
    SetClickEnabled(FindChild(classicBuyCard.Get(), "btn_sub"), index > 0);
    SetClickEnabled(FindChild(classicBuyCard.Get(), "btn_add"),
                    index < static_cast<int32_t>(Config().ClassicTicketsType.size()) - 1);
    SetCardNumberText();
    if (classicSceneIndex == 1) {
        LoadInto(classicScene1Icon.Get(), "SceneIcons", "classic_sceneicon_1_" + std::to_string(ClassicCardCount()),
                 true);
    }
}

// --- starting a round ---

void LobbyPanel::PlayClassicGame() {
    const int32_t cards = ClassicCardCount();
    PlayerData& player = Save().PlayerData();
    Engine::Log::Info("Player Ticket Count:" + std::to_string(player.CardTickets) +
                      ", Cost Ticket:" + std::to_string(cards));
    // The price is one ticket a card, so 3 tickets don't pay for 4 cards. The player is then
    // offered tickets for a video while the day's allowance lasts, and after that gets a plain
    // message. Neither way starts a round or takes a ticket.
    if (player.CardTickets < cards) {
        if (Save().GetCardByAdsTimes() < CARD_ADS_PER_DAY) {
            OpenCardByAdsOffer();
        } else {
            dialogs.Tips(Text(ConstData::MSGBOX_INFO_TITLE), Text(ConstData::NOT_ENOUGH_CARDS_TXT),
                         Text(ConstData::MSGBOX_INFO_OK), Text(ConstData::MSGBOX_INFO_OK), {}, {}, true);
            SendEvent("click_to_select_cards", {{"num", std::to_string(cards)}, {"state", "false"}});
        }
        return;
    }
    SendEvent("click_to_select_cards", {{"num", std::to_string(cards)}, {"state", "success"}});
    // The tickets are taken and saved before the round opens. The save also comes back as a wealth
    // update, which redraws the ticket count and starts the free-card refill if the price brought
    // the player below its limit.
    Wallet::Add(player.CardTickets, -static_cast<int64_t>(cards));
    Save().SavePlayerData(true);
    MyGameManager& game = Game();
    // The scene's number and type are set before the screen opens, so it can read them from the
    // game manager while it starts.
    game.CurrentSceneId = classicSceneIndex;
    Engine::Log::Info("Enter ClassicGame Scene:" + std::to_string(classicSceneIndex));
    game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    dialogs.ClassicGame();
    SendEvent("click_lobby_scene_button", {{"scene_id", std::to_string(classicSceneIndex)}, {"type", "ClassicGame"}});
}

// Takes no tickets here, so there is no balance to check. The opener may be unset, and then the
// press sets the scene and sends its event without opening a screen.
void LobbyPanel::PlayUkGame() {
    MyGameManager& game = Game();
    game.CurrentSceneId = ukSceneIndex;
    Engine::Log::Info("Enter UKGame Scene:" + std::to_string(ukSceneIndex));
    if (dialogs.UKGame) {
        dialogs.UKGame();
    }
    SendEvent("click_lobby_scene_button", {{"scene_id", std::to_string(ukSceneIndex)}, {"type", "UK"}});
}

void LobbyPanel::OpenCardByAdsOffer() {
    // The reward doesn't depend on the lobby: the tickets are added and saved through the save
    // manager even if the panel has closed in the meantime. The weak pointer is needed just for
    // redrawing the button.
    std::weak_ptr<BasePanel> self = weak_from_this();
    dialogs.CardByAds([self] {
        Wallet::Add(Save().PlayerData().CardTickets, CARD_ADS_REWARD);
        Save().SavePlayerData(true);
        // These accessors come in pairs under one name: without an argument they read, with one
        // they write. This line stores the day's count raised by one.
        Save().GetCardByAdsTimes(Wallet::Sum(Save().GetCardByAdsTimes(), 1));
        if (auto lobby = std::static_pointer_cast<LobbyPanel>(self.lock()); lobby && !lobby->IsClosed()) {
            lobby->RefreshAddCardButton();
        }
    });
}

void LobbyPanel::OnAddCardByAds() {
    if (Save().GetCardByAdsTimes() < CARD_ADS_PER_DAY) {
        OpenCardByAdsOffer();
    }
}

void LobbyPanel::RefreshAddCardButton() {
    SetClickEnabled(addCardByAdsBtn.Get(), Save().GetCardByAdsTimes() < CARD_ADS_PER_DAY);
}

// --- free card tickets ---

void LobbyPanel::InitCardNode() {
    if (Engine::Node* label = FindChild(classicNode.Get(), "node_cards/txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::LOBBY_CARD_TICKETS_LABEL);
    }
    RefreshCardTickets();
    StartCountdownToGetFreeCard();
}

void LobbyPanel::RefreshCardTickets() {
    SetText(playersCardTicketsTxt.Get(), std::to_string(Save().PlayerData().CardTickets));
}

// Ends the refill and hides its countdown. When the tickets drop below the limit again, for
// example after a round is paid, the wealth update calls StartCountdownToGetFreeCard, which begins
// a new one.
void LobbyPanel::StopFreeCardCountdown() {
    Save().FreeCardStartTime("");
    SetActive(freeCardCountdownNode.Get(), false);
    addCardCountdownSeq.Kill();
    addCardCountdownSeq = {};
}

// Brings the refill in line with the tickets, the clock and the saved start, and is called on
// opening, on resuming and after wealth changes. It pays what has come due, then shows the
// countdown and starts the ticker for the rest of the current period.
void LobbyPanel::StartCountdownToGetFreeCard() {
    if (refilling_) {
        return;
    }
    PlayerData& player = Save().PlayerData();
    if (player.CardTickets >= FREE_CARD_LIMIT || Game().IsCheat()) {
        StopFreeCardCountdown();
        return;
    }
    // A running countdown is left alone, or each wealth update would start a second ticker. A
    // caller that wants the time worked out anew has to kill the ticker first, as
    // OnApplicationPause does.
    if (addCardCountdownSeq.IsActive()) {
        return;
    }
    const int64_t now = Now();
    const std::optional<int64_t> stored = ParseLocalTime(Save().FreeCardStartTime());
    if (!stored) {
        // No refill running (or a start that cannot be read): one starts now.
        Save().FreeCardStartTime(LocalDateTimeText(now));
        addCardCountdown = FREE_CARD_SECONDS;
    } else {
        int64_t start = *stored;
        int64_t elapsed = now - start;
        if (elapsed < 0) {
            // A start after now: the clock was moved back. The refill starts afresh rather than waiting for the
            // clock to catch up.
            start = now;
            elapsed = 0;
        }
        int32_t paid = 0;
        // If a ticket took 600 s, an elapsed time of 1500 s would pay two, move the start on by
        // 1200 s and leave 300 s of the third period already waited. The loop also stops at the
        // limit, so time beyond a full stock earns nothing.
        while (elapsed >= FREE_CARD_SECONDS && player.CardTickets < FREE_CARD_LIMIT) {
            start += FREE_CARD_SECONDS;
            Wallet::Add(player.CardTickets, 1);
            ++paid;
            elapsed -= FREE_CARD_SECONDS;
        }
        if (paid > 0) {
            // The saves of the tickets paid here tell this panel of them again; the guard keeps it from
            // starting a second refill from inside this one.
            refilling_ = true;
            // The moved start is stored before the tickets are saved, so the periods just paid
            // don't count again the next time the start is read.
            Save().FreeCardStartTime(LocalDateTimeText(start));
            Save().SavePlayerData(true);
            refilling_ = false;
            RefreshCardTickets();
        }
        // Checked a second time, as the tickets just paid may have filled the stock.
        if (player.CardTickets >= FREE_CARD_LIMIT) {
            StopFreeCardCountdown();
            return;
        }
        // Needed with nothing paid as well: a start that lay in the future was replaced by now
        // above, and that has to reach the save. The elapsed time is below one full period at this
        // point, so the countdown begins between 1 and FREE_CARD_SECONDS.
        Save().FreeCardStartTime(LocalDateTimeText(start));
        addCardCountdown = static_cast<int32_t>(std::clamp<int64_t>(FREE_CARD_SECONDS - elapsed, 1, FREE_CARD_SECONDS));
    }
    SetActive(freeCardCountdownNode.Get(), true);
    ShowFreeCardCountdownText();
    addCardCountdownSeq = Ticker(*this, [this] {
        --addCardCountdown;
        if (addCardCountdown <= 0) {
            // The next period starts now, and its time and countdown are set before the ticket is
            // saved.
            Save().FreeCardStartTime(LocalDateTimeText(Now()));
            addCardCountdown = FREE_CARD_SECONDS;
            Wallet::Add(Save().PlayerData().CardTickets, 1);
            // This save is also what stops the ticker at the limit: the wealth update it causes
            // calls StartCountdownToGetFreeCard, which stops the refill when the stock is full and
            // otherwise returns because the ticker is still running.
            Save().SavePlayerData(true);
        }
        ShowFreeCardCountdownText();
    });
}

void LobbyPanel::ShowFreeCardCountdownText() {
    char text[32];
    // The hours are a fixed 00, which suits a period of less than an hour: 605 s shows as
    // "00:10:05".
    std::snprintf(text, sizeof text, "00:%02d:%02d", addCardCountdown / 60, addCardCountdown % 60);
    SetText(freeCardCountdownTxt.Get(), text);
}

void LobbyPanel::OnPlayerWealthUpdate(const EventData& /*data*/) {
    RefreshCardTickets();
    StartCountdownToGetFreeCard();
    // The first-purchase offer goes away as soon as the player counts as a paying one, without the
    // lobby being opened again.
    SetActive(firstChargeNode.Get(), !Save().PlayerData().IsPayUser);
}

// Acts on resuming, when the event carries false; a pause or an event without a bool changes
// nothing. Time spent in the background isn't counted by the tickers, so the waits are worked out
// again from the saved times.
void LobbyPanel::OnApplicationPause(const EventData& data) {
    const bool* paused = data.empty() ? nullptr : data[0].Get<bool>();
    if (!paused || *paused) {
        return;
    }
    // Without this the refill would still count as running, and the call below would return
    // without paying the tickets that came due meanwhile.
    addCardCountdownSeq.Kill();
    addCardCountdownSeq = {};
    StartCountdownToGetFreeCard();
    boxRemaining_ = GiftWaitLeft();
    ShowBoxText();
    adsRemaining_ = AdsWaitLeft();
    ShowAdsText();
}

void LobbyPanel::OnClose() {
    // The balloon lives on its own layer, outside the lobby's screen object.
    if (Engine::Node* balloon = balloonNode.Get()) {
        balloon->Destroy();
    }
    BasePanel::OnClose();
}

// --- gift box ---

void LobbyPanel::InitGiftBox() {
    Engine::Node* gift = FindChild("node_bottom/node_gift");
    boxNode_ = gift ? gift->Handle() : Engine::NodeHandle();
    Engine::Node* text = FindChild(gift, "txt_countdown");
    boxCountdowTxt = text ? text->Handle() : Engine::NodeHandle();
    if (Engine::Node* label = FindChild(gift, "txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::LOBBY_GIFT_LABEL);
    }
    Engine::Node* tips = FindChild(gift, "node_tips");
    boxTips_ = tips ? tips->Handle() : Engine::NodeHandle();
    SetActive(tips, false);
    boxRemaining_ = GiftWaitLeft();
    ShowBoxText();
    // Stops counting at 0 but goes on ticking, so after a gift resets boxRemaining_ the same
    // ticker counts the new wait down.
    Ticker(*this, [this] {
        if (boxRemaining_ > 0) {
            --boxRemaining_;
        }
        ShowBoxText();
    });
    AddButtonClick(gift, [this] { OnGiftClick(); });
}

int32_t LobbyPanel::GiftWaitLeft() const {
    const std::optional<int64_t> opened = ParseLocalTime(Save().OpenBoxTime());
    const int64_t elapsed = opened ? Now() - *opened : 0;
    // With a wait of 3600 s, 1000 s gone leave 2600, and 4000 s gone leave 0. A gift that was
    // never opened, a time that can't be read and a clock moved back all come out as the full
    // wait.
    return elapsed > GIFT_SECONDS ? 0 : elapsed <= 0 ? GIFT_SECONDS : static_cast<int32_t>(GIFT_SECONDS - elapsed);
}

// Also keeps the hint's own countdown current while it is open. If the wait ends during that time,
// the hint closes early and the label returns, so the player sees that the gift is ready.
void LobbyPanel::ShowBoxText() {
    SetText(boxCountdowTxt.Get(), WaitText(boxRemaining_));
    if (Engine::Node* tips = boxTips_.Get(); tips && tips->ActiveSelf()) {
        if (boxRemaining_ <= 0) {
            tips->SetActive(false);
            SetActive(FindChild(boxNode_.Get(), "txt_label"), true);
        } else if (Engine::Node* line = FindChild(tips, "txt_content")) {
            char wait[16];
            // Minutes and seconds only, with the minutes running past 59: 3725 s shows as "62:05".
            std::snprintf(wait, sizeof wait, "%02d:%02d", boxRemaining_ / 60, boxRemaining_ % 60);
            Singleton<Localization>::Instance().SetLabel(*line, ConstData::LOBBY_GIFT_WAIT, {std::string(wait)});
        }
    }
}

void LobbyPanel::ShowGiftWait() {
    Engine::Node* tips = boxTips_.Get();
    if (!tips) {
        return;
    }
    // The wait shows in the label's place for a moment.
    Engine::Node* label = FindChild(boxNode_.Get(), "txt_label");
    SetActive(label, false);
    tips->SetActive(true);
    tips->scale = {0.6f, 0.6f};
    // Comes after the hint is made active, because ShowBoxText fills in the hint's line only while
    // it is showing.
    ShowBoxText();
    // A second press starts the moment over; otherwise the earlier sequence would hide the hint
    // too soon. The new sequence holds handles and no pointers, so its end copes with nodes that
    // are gone by then.
    boxTipsSeq_.Kill();
    const Engine::NodeHandle handle = boxTips_;
    const Engine::NodeHandle labelHandle = label ? label->Handle() : Engine::NodeHandle();
    boxTipsSeq_ = CreateSequence({Engine::NodeTweens::Scale(handle, 1.0f, 0.2f, Engine::Ease::OutBack),
                                  GIFT_WAIT_TIPS_SECONDS, std::function<void()>([handle, labelHandle] {
                                      if (Engine::Node* node = handle.Get()) {
                                          node->SetActive(false);
                                      }
                                      if (Engine::Node* node = labelHandle.Get()) {
                                          node->SetActive(true);
                                      }
                                  })});
}

void LobbyPanel::OnGiftClick() {
    if (Game().IsCheat()) {
        return;
    }
    if (boxRemaining_ > 0) {
        ShowGiftWait();
        return;
    }
    // Counts the gifts under a key made for the day, so the number sent with the event starts from
    // 1 again on a new day.
    const std::string dayKey = TimeTool::CreateDayTimeUniqueId(ConstData::PREFS_KEY_DAILY_GIFT, Now());
    const int n = Prefs().GetInt(dayKey, 0);
    SendEvent("click_lobby_bonus_button");
    SendEvent("bonus_rewards_add_success", {{"award", "coinx100"}, {"cnt", std::to_string(Wallet::Sum(n, 1))}});
    Prefs().SetInt(dayKey, Wallet::Sum(n, 1));
    Prefs().Save();
    // Both halves of the wait are renewed: the running countdown, which blocks a second press
    // right away, and the saved time, from which GiftWaitLeft works it out after a resume or in a
    // new lobby.
    boxRemaining_ = GIFT_SECONDS;
    Save().OpenBoxTime(LocalDateTimeText(Now()));
    PlayerData& player = Save().PlayerData();
    Wallet::Add(player.Coin, GIFT_COINS);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                            EventData{EventValue(boxNode_), EventValue(std::string_view("icon_coin")),
                                      EventValue(static_cast<float>(GIFT_COINS))});
    Save().SavePlayerData(true);
    // Sent after the coins were added, so the last value is the balance that already includes the
    // gift.
    Singleton<BIManager>::Instance().SendCoinChange("dailyGift", GIFT_COINS, player.Coin);
    ShowBoxText();
}

// --- video reward ---

void LobbyPanel::InitAdvertise() {
    Engine::Node* node = FindChild("node_bottom/node_advertise");
    adsNode_ = node ? node->Handle() : Engine::NodeHandle();
    Engine::Node* text = FindChild(node, "txt_countdown");
    adsCountdownTxt_ = text ? text->Handle() : Engine::NodeHandle();
    if (Engine::Node* label = FindChild(node, "txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::LOBBY_VIDEO_LABEL);
    }
    adsRemaining_ = AdsWaitLeft();
    ShowAdsText();
    Ticker(*this, [this] {
        if (adsRemaining_ > 0) {
            --adsRemaining_;
        }
        ShowAdsText();
    });
    AddButtonClick(node, [this] { OnAdvertiseClick(); });
}

// The ladder's row, chosen by how many rewards were already taken, sets the length of the wait.
// With a cooldown of 300 s and 120 s gone, 180 s remain. Without a readable watch time the full
// cooldown applies, and an empty ladder gives no wait.
int32_t LobbyPanel::AdsWaitLeft() const {
    const auto& ladder = Config().AdsRewardInfos;
    if (ladder.empty()) {
        return 0;
    }
    const int32_t k = std::clamp(Save().GetAdsRewardCountInLobby(), 0, static_cast<int32_t>(ladder.size()) - 1);
    const int32_t cooldown = ladder[static_cast<size_t>(k)].Cooldown;
    const std::optional<int64_t> watched = ParseLocalTime(Save().WatchAdsTime());
    const int64_t elapsed = watched ? Now() - *watched : 0;
    // A clock moved back (elapsed below 0) waits one full cooldown, never longer.
    return cooldown < elapsed ? 0 : static_cast<int32_t>(std::min<int64_t>(cooldown, cooldown - elapsed));
}

void LobbyPanel::ShowAdsText() {
    SetText(adsCountdownTxt_.Get(), WaitText(adsRemaining_));
}

void LobbyPanel::OnAdvertiseClick() {
    // An empty ladder leaves no wait, so it has to be refused here: there would be no row to take
    // the reward from.
    if (Game().IsCheat() || adsRemaining_ > 0 || Config().AdsRewardInfos.empty()) {
        return;
    }
    std::weak_ptr<BasePanel> self = weak_from_this();
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [self](const std::string& state) {
            auto lobby = std::static_pointer_cast<LobbyPanel>(self.lock());
            // Pays only for a finished video and only while the lobby is open, as the lines below
            // use its clock, its node and its countdown. The weak pointer lets the panel be
            // destroyed while the video plays.
            if (state != MyAdManager::RESULT_SUCCESS || !lobby || lobby->IsClosed()) {
                return;
            }
            const auto& ladder = Config().AdsRewardInfos;
            const int32_t last = static_cast<int32_t>(ladder.size()) - 1;
            int32_t k = std::clamp(Save().GetAdsRewardCountInLobby(), 0, last);
            Save().WatchAdsTime(LocalDateTimeText(lobby->Now()));
            const int32_t reward = ladder[static_cast<size_t>(k)].Reward;
            Wallet::Add(Save().PlayerData().UKTickets, reward);
            MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                                    EventData{EventValue(lobby->adsNode_), EventValue(std::string_view("icon_tickets")),
                                              EventValue(static_cast<float>(reward))});
            Save().SavePlayerData(true);
            // The reward came from the current row and the next wait comes from the following one:
            // at row 0 the player gets row 0's reward, 1 is stored, and row 1's cooldown starts.
            // The last row repeats. AdsWaitLeft reads the stored row, so a newly opened lobby
            // arrives at the same wait.
            k = std::min(k + 1, last);
            Save().GetAdsRewardCountInLobby(k);
            lobby->adsRemaining_ = ladder[static_cast<size_t>(k)].Cooldown;
            lobby->ShowAdsText();
            SendEvent("add_video_rewards", {{"award", "ticketsx" + std::to_string(reward)}});
        },
        {});
    // The call says at once whether a video could be shown. If not, the player is told so, and
    // neither the wait nor the row changes.
    if (!shown) {
        const std::string ok = Text(ConstData::MSGBOX_DEFAULT_OK);
        dialogs.Tips(Text(ConstData::MSGBOX_DEFAULT_TITLE), Text(ConstData::VIDEO_NOT_PREPARED), ok, ok, {}, {}, true);
    }
}

// --- more games and the first-purchase offer ---

void LobbyPanel::InitMoreGame() {
    Engine::Node* more = FindChild("node_bottom/node_moreGame");
    if (Engine::Node* label = FindChild(more, "txt_moreGame")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::LOBBY_MORE_GAME_TXT);
    }
    moreGameNode_ = more ? more->Handle() : Engine::NodeHandle();
    AddButtonClick(more, [] { MoreGamePanel::NewPanel(); });
    // Shown only while the configuration in force advertises a game (Update follows a download that changes it).
    SetActive(more, MoreGamePanel::HasGames());
}

void LobbyPanel::FirstChargeInit() {
    Engine::Node* sale = FindChild("node_bottom/node_sale");
    firstChargeNode = sale ? sale->Handle() : Engine::NodeHandle();
    if (Engine::Node* light = FindChild(sale, "img_light")) {
        // A full turn backwards in 12 s. Incremental loops go on from the angle reached, so the
        // light turns without a jump between rounds.
        Engine::SequenceHandle spin = CreateSequence(
            {Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f, 12.0f, Engine::Ease::Linear)});
        spin.SetLoops(-1, Engine::LoopType::Incremental);
    }
    AddButtonClick(sale, [this] { OnFirstChargeClick(); });
    SetActive(sale, !Save().PlayerData().IsPayUser);
}

void LobbyPanel::OnFirstChargeClick() {
    dialogs.Promotion();
}

// --- balloon ---

void LobbyPanel::InitBalloon() {
    // Below zero from the start, so the first balloon has no cooldown to sit out and waits only
    // for the player to be idle long enough.
    balloonCooldown = -1.0f;
    noAction4Balloon = 0.0f;
    balloonCanClick = false;
    Engine::Node* node = FindChild("node_balloon");
    if (!node) {
        return;
    }
    // The handle is taken before the node moves to the balloon layer, where it is no longer a
    // child of this screen. For the same reason OnClose has to destroy it separately.
    balloonNode = node->Handle();
    Engine::Node* bg = FindChild(node, "img_bg");
    balloonBg = bg ? bg->Handle() : Engine::NodeHandle();
    if (Engine::Node* layer = Singleton<MyUIManager>::Instance().GetCanvasTrasfrom(UI_CANVAS_TYPE::Balloon)) {
        node->SetParent(layer, false);
    }
    node->SetActive(false);
    AddButtonClick(node, [this] { OnBalloonClick(); });
}

// Puts the balloon below the screen and sets its course; UpdateBalloon does the moving.
// balloonCanClick marks a balloon in flight, and a press or the end of the climb clears it.
void LobbyPanel::ShowBalloon() {
    Engine::Node* node = balloonNode.Get();
    if (!node) {
        return;
    }
    node->SetAsLastSibling();
    balloonCanClick = true;
    node->SetActive(true);
    SetActive(balloonBg.Get(), true);
    const Engine::Vec2 screen = Singleton<MyUIManager>::Instance().GetRootSize();
    const Engine::Vec2 size = node->Size();
    const float x = static_cast<float>(RandomTool::Int(-300, 299));
    // Both ends lie 50 units beyond the edge. On a screen 1920 high, a balloon 200 high goes from
    // -1110 to 1110.
    const float startY = -screen.y / 2.0f - size.y / 2.0f - 50.0f;
    const float endY = screen.y / 2.0f + size.y / 2.0f + 50.0f;
    node->SetLocalPosition({x, startY});
    balloonEndPos[0] = x;
    balloonEndPos[1] = endY;
    balloonEndPos[2] = 0.0f;
    // The speed follows from the distance, so the climb takes the same time on a tall screen as on
    // a short one.
    balloonYSpeed = (endY - startY) / BALLOON_CLIMB_SECONDS;
    balloonToLeft = RandomTool::Int(0, 1) == 0;
    balloonXSpeed = static_cast<float>(RandomTool::Int(200, 239));
    // The farthest the middle may go with the whole balloon in view: a width of 1080 and a balloon
    // of 200 give 440 to either side.
    balloonLimit = screen.x / 2.0f - size.x / 2.0f;
}

void LobbyPanel::OnBalloonClick() {
    if (!balloonCanClick) {
        return;
    }
    SendEvent("click_ads_ballon");
    balloonCooldown = BALLOON_COOLDOWN;
    // Cleared at once, so a second press can't draw another prize and UpdateBalloon stops moving
    // the node.
    balloonCanClick = false;
    SetActive(balloonBg.Get(), false);
    // The whole node goes, not only its picture: it lies on the top-most layer, and left there invisible it would
    // take the presses meant for the dialogs it opens and for the round after them.
    SetActive(balloonNode.Get(), false);
    std::string prize = Config().GetPuzzleReward();
    if (prize.empty()) {
        prize = "card1";
    }
    // The prize is a plain string: "card1" and "card2" stand for one and two card tickets, and
    // anything else is taken as the name of a puzzle, of which one piece is given.
    const bool isCard = prize == "card1" || prize == "card2";
    const ENUM_REWARD type = isCard ? ENUM_REWARD::ClassicCardTicket : ENUM_REWARD::CommonPuzzle;
    const float count = prize == "card2" ? 2.0f : 1.0f;
    const std::string puzzle = isCard ? std::string() : prize;
    const auto& pieces = Save().PlayerData().PuzzleCount;
    // Only puzzles that are still configured count, so pieces left from a removed one don't change
    // which way the prize is offered.
    const bool manyPieces = std::any_of(pieces.begin(), pieces.end(), [](const PuzzleData& p) {
        return p.Count > BALLOON_PUZZLE_PIECES && Config().IsConfiguredPuzzle(p.Name);
    });
    // Holds copies of the prize and the opener and nothing of the panel, so it can still pay if
    // the lobby has closed before the dialogs are done. The prize is paid here and not at the
    // press, which by itself earns nothing.
    auto grant = [prize, received = dialogs.Reward2] {
        const bool card = prize == "card1" || prize == "card2";
        if (card) {
            const int32_t tickets = prize == "card2" ? 2 : 1;
            received(ENUM_REWARD::ClassicCardTicket, static_cast<float>(tickets), 0, "");
            Wallet::Add(Save().PlayerData().CardTickets, tickets);
            Save().SavePlayerData(true);
        } else {
            received(ENUM_REWARD::CommonPuzzle, 1.0f, 0, prize);
            Save().AddPuzzleData(prize, 1);
        }
    };
    if (!manyPieces) {
        // The prize shows with a video button; a watched video pays it, declining pays nothing.
        dialogs.Reward(type, count, true, false, 1, {}, grant, 0, puzzle);
    } else {
        // The video comes first, without the prize; after it the prize shows and its close button pays it.
        dialogs.Reward1({},
                        [type, count, puzzle, grant, reward = dialogs.Reward] {
                            reward(type, count, false, false, 1, {}, grant, 0, puzzle);
                        },
                        {});
    }
}

void LobbyPanel::UpdateBalloon(float dt) {
    Engine::Node* node = balloonNode.Get();
    if (!balloonCanClick || !node) {
        return;
    }
    Engine::Vec2 pos = node->LocalPosition();
    pos.y += balloonYSpeed * dt;
    pos.x += (balloonToLeft ? -balloonXSpeed : balloonXSpeed) * dt;
    // Sets the direction by the side that was passed instead of reversing it. A balloon still
    // outside the limit on the next frame thus goes on heading inwards and doesn't tremble at the
    // edge.
    if (pos.x < -balloonLimit) {
        balloonToLeft = false;
    } else if (pos.x > balloonLimit) {
        balloonToLeft = true;
    }
    node->SetLocalPosition(pos);
    // A balloon that leaves the top unpressed ends like a pressed one, with a fresh cooldown but
    // without a prize.
    if (pos.y > balloonEndPos[1]) {
        balloonCanClick = false;
        balloonCooldown = BALLOON_COOLDOWN;
        node->SetActive(false);
    }
}

void LobbyPanel::Update() {
    BasePanel::Update();
    if (Singleton<ConfigMgr>::Instance().CanShowBanner() && bottomNode_.Get()) {
        bottomNode_->anchoredPosition = {0.0f, 120.0f};
    }
    // Touches the node only when the answer differs from what is shown, in which case flipping its
    // state is enough.
    if (Engine::Node* more = moreGameNode_.Get(); more && more->ActiveSelf() != MoreGamePanel::HasGames()) {
        more->SetActive(!more->ActiveSelf());
    }
    Engine::Runtime& runtime = Engine::Runtime::Get();
    const float dt = runtime.Time().deltaTime;
    if (ukScroll) {
        ukScroll->Update(dt);
    }
    UpdateBalloon(dt);
    const Engine::Input& input = runtime.GetInput();
    // A press anywhere starts the idle time over. This runs before the time is added, so the frame
    // of the press counts as the first of the new idle time.
    for (size_t i = 0; i < input.PointerEventCount(); ++i) {
        if (input.PointerEventAt(i).kind == Engine::PointerEvent::Kind::Down) {
            noAction4Balloon = 0.0f;
        }
    }
    // While the peripherals are open neither the idle time nor the cooldown moves, so no balloon
    // appears then, and both go on from where they stood afterwards. A balloon already in flight
    // still climbs, since UpdateBalloon runs above.
    if (!Singleton<MyUIManager>::Instance().IsPeripheralsOpen()) {
        noAction4Balloon += dt;
        balloonCooldown -= dt;
        // The cooldown must be over, the player idle and the count not past its last value.
        // Counting from 0, a last value of 9 would let ten balloons appear. The count rises when a
        // balloon shows, whether or not it is pressed.
        if (balloonCooldown < 0.0f && noAction4Balloon > BALLOON_IDLE_SECONDS &&
            Save().BalloonAppearTimes() <= BALLOON_LAST_COUNT) {
            Save().BalloonAppearTimes(Wallet::Sum(Save().BalloonAppearTimes(), 1));
            noAction4Balloon = 0.0f;
            balloonCooldown = BALLOON_COOLDOWN;
            ShowBalloon();
        }
    }
}

} // namespace Zembrin
