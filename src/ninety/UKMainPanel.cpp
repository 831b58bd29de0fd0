// The 90-ball room screen.
//
// Sections:
//   (top, unmarked)   opening the room, its templates and its two views
//   Purchase          entering the purchase view, paying for cards, the prize tables
//   The game screen   what the round manager asks, the give-up dialog and the back key, closing
#include "ninety/UKMainPanel.h"

#include <algorithm>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "ninety/UKBuyCardPanel.h"
#include "ninety/UKPlayGamePanel.h"
#include "ninety/UKRound.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "ui/MyAudioManager.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/WidgetTemplates.h"

namespace Zembrin {

namespace {

// Runs a 90-ball room from loading to closing. InitPanel settles on a valid room and asks for its
// templates; once the last one is in, OnLoaded builds the purchase view and the play view under
// one root. EnterBuyCard and BuyCard swap the two by activation, and BuyCard charges the tickets
// and generates the balls before the play view starts. The flags buying_ and giveUpOpen_ close the
// back key during a purchase and while the give-up dialog is open; the latter also keeps the game
// paused until the dialog's close event arrives.
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

// The templates every room shares, in the order they are asked for.
constexpr const char* COMMON_TEMPLATES[] = {"Panels/UKGame/Common/1_line",        "Panels/UKGame/Common/2_line",
                                            "Panels/UKGame/Common/Hint",          "Panels/UKGame/Common/house",
                                            "Panels/UKGame/Common/jackpot",       "Panels/UKGame/Common/ProfileNormal",
                                            "Panels/UKGame/Common/ProfileJackpot"};
// Those of each room, in the same order.
constexpr const char* ROOM_TEMPLATES[UKMainPanel::ROOMS][5] = {
    {"Panels/UKGame/UK1/UKBuyCard", "Panels/UKGame/UK1/UKPlayGame", "Panels/UKGame/UK1/Card",
     "Panels/UKGame/UK1/GameBall", "Panels/UKGame/UK1/Number"},
    {"Panels/UKGame/UK2/UKBuyCard", "Panels/UKGame/UK2/UKPlayGame", "Panels/UKGame/UK2/Card",
     "Panels/UKGame/UK2/GameBall", "Panels/UKGame/UK2/Number"},
    {"Panels/UKGame/UK3/UKBuyCard", "Panels/UKGame/UK3/UKPlayGame", "Panels/UKGame/UK3/Card",
     "Panels/UKGame/UK3/GameBall", "Panels/UKGame/UK3/Number"}};
// The index of a name here is its column in ROOM_TEMPLATES, so the two orders must change
// together: "Card" is index 2, which for room 2 gives Panels/UKGame/UK2/Card.
constexpr const char* ROOM_PARTS[] = {"UKBuyCard", "UKPlayGame", "Card", "GameBall", "Number"};

// The panels that may be open over the room while the back key is the room's.
bool IsRoomCompanion(const std::string& className) {
    // Panels are matched by class name, so a new panel that may stay open over the room must be
    // added here, or it blocks the back key.
    return className == "LobbyPanel" || className == "TopPanel" || className == "UKMainPanel" ||
           className == "UKJackpot" || className == "PeripheralsEntrancePanel";
}

} // namespace

// Turns a short part name into the full path that also serves as the key in loadResources. A room
// number out of range is clamped, so room 0 reads as room 1; an unknown name is logged and gives
// an empty path.
std::string UKMainPanel::RoomTemplate(int32_t room, std::string_view name) {
    const size_t r = static_cast<size_t>(std::clamp(room, 1, ROOMS) - 1);
    for (size_t k = 0; k < std::size(ROOM_PARTS); ++k) {
        if (name == ROOM_PARTS[k]) {
            return ROOM_TEMPLATES[r][k];
        }
    }
    Engine::Log::Warning("UKMainPanel: a room has no template " + std::string(name));
    return {};
}

// Lists the seven shared paths and then the room's five. InitPanel waits for this whole set, so a
// path added here also delays the views until it has loaded.
std::vector<std::string> UKMainPanel::TemplatesOf(int32_t room) {
    std::vector<std::string> paths(std::begin(COMMON_TEMPLATES), std::end(COMMON_TEMPLATES));
    const size_t r = static_cast<size_t>(std::clamp(room, 1, ROOMS) - 1);
    paths.insert(paths.end(), std::begin(ROOM_TEMPLATES[r]), std::end(ROOM_TEMPLATES[r]));
    return paths;
}

void UKMainPanel::NewPanel() {
    // The panel has to be owned by a shared_ptr, because InitPanel takes weak_from_this for its
    // load callbacks.
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Normal, RES_PATH, std::make_shared<UKMainPanel>());
}

void UKMainPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlayMusic(MUSIC, MyAudioManager::AUDIO_FOLDER, true);
    }
    MyGameManager& game = Game();
    const auto& rooms = Config().UKConfig.configs;
    // A room needs both a set of templates and a row in the table, so the smaller count is the
    // limit: with two rows, a request for room 3 opens room 2. An empty table still gives room 1,
    // which keeps the clamp's range valid.
    const int32_t count = std::min<int32_t>(ROOMS, static_cast<int32_t>(rooms.size()));
    roomId = std::clamp(game.CurrentSceneId, 1, std::max(count, 1));
    if (roomId != game.CurrentSceneId) {
        Engine::Log::Warning("UKMainPanel: there is no 90-ball room " + std::to_string(game.CurrentSceneId) +
                             "; room " + std::to_string(roomId) + " opens");
        // The corrected number is written back so that the game manager and this screen agree on
        // the room.
        game.CurrentSceneId = roomId;
    }
    if (Engine::Node* bg = FindChild("bg"); bg && bg->Image()) {
        bg->Image()->sprite = "UK" + std::to_string(roomId) + "/bg";
    }
    if (rooms.empty()) {
        Engine::Log::Error("UKMainPanel: the room table has no rooms; the room stays empty");
    } else {
        sceneConfig = rooms[static_cast<size_t>(roomId - 1)];
    }
    // This must come before the loads: templates already cached can complete the set inside the
    // loop below, and that enters the purchase view through the game manager at once.
    game.UKGameInit(this);

    // Every entry first, so that a template already cached (answered at once) cannot complete the set early.
    loadResourcesPath = TemplatesOf(roomId);
    for (const std::string& path : loadResourcesPath) {
        loadResources[path] = nullptr;
    }
    if (!rooms.empty()) {
        // A load can outlast the screen. The weak pointer does not keep the panel alive, and a
        // closed panel ignores the answer. A load that fails leaves its entry null, so the views
        // are not built.
        std::weak_ptr<BasePanel> self = weak_from_this();
        for (const std::string& path : loadResourcesPath) {
            Singleton<MyResourceManager>::Instance().Load(
                path, [self, path](const std::shared_ptr<const Engine::Asset>& asset) {
                    auto panel = std::static_pointer_cast<UKMainPanel>(self.lock());
                    if (panel && !panel->IsClosed() && asset && asset->prototype) {
                        panel->OnLoaded(path, asset->prototype);
                    }
                });
        }
    }
    MyEventHandler::Register(ConstData::EVENTS_CLOSE_PANEL, GameEventHandler::Bind<&UKMainPanel::OnClosePanel>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN, GameEventHandler::Bind<&UKMainPanel::OnBackKey>(this));
}

// The bindings must be the same method and object pairs that InitPanel registered, or the events
// would still reach this panel.
void UKMainPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_CLOSE_PANEL, GameEventHandler::Bind<&UKMainPanel::OnClosePanel>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN,
                               GameEventHandler::Bind<&UKMainPanel::OnBackKey>(this));
}

std::shared_ptr<const Engine::Node> UKMainPanel::GetLoadedResource(std::string_view key) const {
    const auto found = loadResources.find(key);
    // Null stands both for a path that was not asked for and for one that has not arrived yet.
    return found == loadResources.end() ? nullptr : found->second;
}

void UKMainPanel::OnLoaded(const std::string& path, std::shared_ptr<const Engine::Node> prototype) {
    loadResources[path] = std::move(prototype);
    // The views are built once; a later answer only replaces the stored template.
    if (buyCardPanel) {
        return;
    }
    // A null entry is a template still on its way, so the last of them to arrive passes this loop
    // and builds the views.
    for (const auto& [key, loaded] : loadResources) {
        if (!loaded) {
            return;
        }
    }
    BuildViews();
}

void UKMainPanel::BuildViews() {
    Engine::Node* root = Root();
    const std::shared_ptr<const Engine::Node> buy = GetLoadedResource(RoomTemplate(roomId, "UKBuyCard"));
    const std::shared_ptr<const Engine::Node> play = GetLoadedResource(RoomTemplate(roomId, "UKPlayGame"));
    if (!root || !buy || !play) {
        return;
    }
    // Both view objects exist before either is initialised, and both are initialised before
    // EnterBuyCard, which returns without effect if one is missing.
    buyCardPanel = std::make_shared<UKBuyCardPanel>(*this);
    playGamePanel = std::make_shared<UKPlayGamePanel>(*this);
    // The views' copies get their templates' widgets (button presses, the tall-screen fitters) as panels do.
    Engine::Node* buyView = root->AddChild(buy->Clone());
    WidgetTemplates::Apply(*buyView, RoomTemplate(roomId, "UKBuyCard"));
    Engine::Node* playView = root->AddChild(play->Clone());
    WidgetTemplates::Apply(*playView, RoomTemplate(roomId, "UKPlayGame"));
    buyCardPanel->InitPanel(buyView);
    playGamePanel->InitPanel(playView);
    EnterBuyCard();
}

void UKMainPanel::Update() {
    BasePanel::Update();
    if (!playGamePanel) {
        return;
    }
    // Nothing resumes the game behind the give-up dialog, not even the way back from the background.
    MyGameManager& game = Game();
    // The pause is set before the play view's Update below, so that view already finds the game
    // paused in the same frame.
    if (giveUpOpen_ && (game.GameStatus == ENUM_GAME_STATUS::Playing || game.GameStatus == ENUM_GAME_STATUS::BuyCard)) {
        game.GamePause(false);
    }
    playGamePanel->Update();
}

// ---------------------------------------------------------------------------------------------------------------
// Purchase

void UKMainPanel::EnterBuyCard() {
    // Reached when the views are first built and again when the payouts panel closes after a
    // round; a close event that comes before the views exist changes nothing.
    if (!buyCardPanel || !playGamePanel) {
        return;
    }
    SetActive(buyCardPanel->Root(), true);
    SetActive(playGamePanel->Root(), false);
    Game().EnterUKBuyCard();
    // Cleared before the view is entered, so the back key works again on every return to the
    // purchase.
    buying_ = false;
    buyCardPanel->OnEnter();
}

void UKMainPanel::OnPurchaseStarted() {
    // From here until the round starts or the charge fails, OnBackKey does nothing, so the player
    // cannot leave halfway through a purchase.
    buying_ = true;
}

void UKMainPanel::OnRoundStarted() {
    buying_ = false;
}

void UKMainPanel::ShowNotEnoughTickets() {
    Localization& texts = Singleton<Localization>::Instance();
    const auto& show = Game().Dialogs.ShowMessage;
    if (!show) {
        // Without a bound dialog the player sees no message, but BuyCard still returns to the
        // purchase view.
        Engine::Log::Warning("UKMainPanel: no message dialog is bound to the round");
        return;
    }
    show({texts.GetText(ConstData::MSGBOX_INFO_TITLE),
          texts.GetText(ConstData::NOT_ENOUGH_TICKETS_TXT),
          texts.GetText(ConstData::MSGBOX_INFO_OK),
          {}});
}

// Charges for the cards and starts the round. The order matters: the price is checked before
// anything changes, and the balls are generated before PlayGame, since cards are dealt from the
// current call order.
void UKMainPanel::BuyCard(int32_t cardNum, int32_t betIdx) {
    if (!buyCardPanel || !playGamePanel) {
        return;
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    PlayerData& player = save.PlayerData();
    // A negative price is refused as well, because subtracting it would add tickets. With 300
    // tickets and a price of 400 nothing is charged.
    const int64_t price = UKBuyCardPanel::Price(sceneConfig.bet, cardNum, betIdx);
    // The balance is looked at again as it is charged: the press that started the purchase saw it 1.75 s ago.
    if (price < 0 || player.UKTickets < price) {
        Engine::Log::Warning("UKMainPanel: " + std::to_string(player.UKTickets) + " tickets cannot pay " +
                             std::to_string(price));
        ShowNotEnoughTickets();
        buying_ = false;
        // The purchase view is still the active one here, so it is only entered again, without the
        // full EnterBuyCard.
        buyCardPanel->OnEnter();
        return;
    }
    Wallet::Add(player.UKTickets, -price);
    // The charge goes to the save before the round is set up.
    save.SavePlayerData(false);
    MyGameManager& game = Game();
    game.GenerateUKBalls();
    SetActive(buyCardPanel->Root(), false);
    SetActive(playGamePanel->Root(), true);
    playGamePanel->PlayGame(cardNum, betIdx);
}

// Writes the four prizes for the chosen bet into a payout table; a table without one of the labels
// just skips it. With doAni each label also grows and shrinks back.
void UKMainPanel::RefreshPayout(Engine::Node* payout, int32_t betIdx, bool doAni) {
    if (!payout) {
        return;
    }
    const auto& multi = Config().UKBetMulti;
    const int32_t index = std::clamp(betIdx, 0, static_cast<int32_t>(multi.size()) - 1);
    // With a bet of 10 and a multiplier of 5 the stake is 50, and a bonus of 2.5 then shows as
    // 125.
    const int32_t stake = sceneConfig.bet * multi[static_cast<size_t>(index)];
    // The order follows the indices of the bonus list: 0 is the first line and 3 the jackpot, the
    // same entry UKJackpot::Prize reads.
    static const char* const LINES[] = {"line1/credit/count", "line2/credit/count", "house/credit/count",
                                        "jackpot/credit/count"};
    for (size_t i = 0; i < std::size(LINES); ++i) {
        Engine::Node* count = FindChild(payout, LINES[i]);
        if (!count) {
            continue;
        }
        const float bonus = i < sceneConfig.bonus.size() ? sceneConfig.bonus[i] : 0.0f;
        count->SetText(TextFormat::Arg(static_cast<float>(stake) * bonus).ToString());
        if (doAni) {
            // A quick second change of bet may catch the label halfway through growing. The old
            // animation is stopped and the scale set back to 1, so two sequences do not pull at
            // one label.
            Engine::Runtime::Get().GetScheduler().KillOwner(count);
            count->scale = {1.0f, 1.0f};
            Engine::SequenceHandle grow = Engine::Runtime::Get().GetScheduler().CreateSequence(count);
            grow.Append(Engine::NodeTweens::Scale(count->Handle(), PAYOUT_GROW_SCALE, PAYOUT_GROW_SECONDS));
            grow.Append(Engine::NodeTweens::Scale(count->Handle(), 1.0f, PAYOUT_SHRINK_SECONDS));
            RegisterTween(grow);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The game screen

void UKMainPanel::AddCards(const std::vector<std::shared_ptr<GameCard>>& /*cardCtrls*/) {}

void UKMainPanel::CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) {
    if (playGamePanel) {
        playGamePanel->CreateBall(num, silent, initDuration, moveDuration);
    }
}

void UKMainPanel::RefreshSwitchLight() {}

void UKMainPanel::UpdateBallsCount() {
    if (playGamePanel) {
        playGamePanel->UpdateBallsCount();
    }
}

// The 90-ball round ends on the last ball's countdown, in the round view.
void UKMainPanel::RoundOver() {}

// Answers a pause with the give-up dialog, or resumes the game where no dialog can or should open.
// A second call while the dialog is open does nothing.
void UKMainPanel::GamePause() {
    MyGameManager& game = Game();
    if (giveUpOpen_) {
        return;
    }
    // A round that is over has its prize waiting in the summary: giving it up now would lose it.
    if (playGamePanel && game.CurrentSceneType() == ENUM_SCENE_TYPE::UKGame && playGamePanel->Round().IsRoundOver()) {
        game.GameContinue();
        return;
    }
    if (!game.Dialogs.GiveUp) {
        Engine::Log::Warning("UKMainPanel: no give-up dialog is bound to the round");
        // With no dialog there would be no close event to end the pause, so the game goes on at
        // once.
        game.GameContinue();
        return;
    }
    // Both holds are set before the dialog is asked for, so a close event that comes straight back
    // finds them and can lift them.
    giveUpOpen_ = true;
    if (playGamePanel) {
        playGamePanel->Round().heldByDialog = true;
    }
    // In a round the question is about giving up the cards; anywhere else, including a room
    // without views, it is about leaving the room.
    const bool inRound = game.CurrentSceneType() == ENUM_SCENE_TYPE::UKGame;
    game.Dialogs.GiveUp(inRound ? ConstData::GAMEIN_GIVE_CARDS_TXT : ConstData::UK_LEAVE_ROOM_TXT);
}

bool UKMainPanel::CoveredByAnotherScreen() const {
    const MyUIManager& ui = Singleton<MyUIManager>::Instance();
    // Panels still waiting to open count as well as open ones, so the back key does not act just
    // before another screen appears. Closed panels that are still listed are passed over.
    for (const auto* list : {&ui.openedPanel, &ui.waitPanel}) {
        for (const std::shared_ptr<BasePanel>& panel : *list) {
            if (!panel->IsClosed() && !IsRoomCompanion(panel->ClassName())) {
                return true;
            }
        }
    }
    return false;
}

void UKMainPanel::OnBackKey(const EventData& /*data*/) {
    // In a round the top bar's quit button and the back key go the same way (MyGameManager::GamePause); in the
    // purchase view the top bar has no quit button, and the back key is the room's.
    MyGameManager& game = Game();
    if (giveUpOpen_ || buying_ || CoveredByAnotherScreen()) {
        return;
    }
    if (!Loaded()) {
        // A room whose templates never came has no views; the back key still leads out of it.
        GamePause();
        return;
    }
    // The scene and the status must both say purchase, so a purchase view that is already paused
    // does not ask for another pause.
    if (game.CurrentSceneType() != ENUM_SCENE_TYPE::UKBuyCard || game.GameStatus != ENUM_GAME_STATUS::BuyCard) {
        return;
    }
    game.GamePause(true);
}

void UKMainPanel::OnClosePanel(const EventData& data) {
    // The event carries the class name of the closed panel as its first value; an event without a
    // name is ignored.
    const std::string* name = data.empty() ? nullptr : data[0].Get<std::string>();
    if (!name) {
        return;
    }
    if (*name == "PayoutsPanel") {
        EnterBuyCard();
    } else if (*name == "UKJackpot") {
        if (playGamePanel) {
            // This lifts the hold however the jackpot dialog was closed, even if its sequence
            // never reached the resume event.
            playGamePanel->SetPauseFlag(false);
        }
    } else if (*name == "GamePausePanel" && giveUpOpen_) {
        // The check on giveUpOpen_ above leaves out a pause panel that this screen did not ask
        // for.
        giveUpOpen_ = false;
        if (!playGamePanel) {
            return;
        }
        UKRound& round = playGamePanel->Round();
        round.heldByDialog = false;
        // "No" resumed the game; a win display or the jackpot that was holding the round holds it on.
        MyGameManager& game = Game();
        // If the dialog opened with 0.8 s of a win display left, pauseTime is still above 0 and
        // the game is paused again. A status other than Playing is left as it is.
        if ((round.pauseTime > 0.0f || round.pauseFlag) && game.GameStatus == ENUM_GAME_STATUS::Playing) {
            game.GamePause(false);
        }
    }
}

void UKMainPanel::OnClose() {
    BasePanel::OnClose();
    // Views that were never built are null and are skipped. The play view is torn down only after
    // both have had OnDestroy.
    for (BasePanel* view :
         {static_cast<BasePanel*>(buyCardPanel.get()), static_cast<BasePanel*>(playGamePanel.get())}) {
        if (view) {
            view->OnDestroy();
        }
    }
    if (playGamePanel) {
        playGamePanel->TearDown();
    }
    MyGameManager& game = Game();
    // The pointer is cleared only if it is still this screen's, so a room screen that has taken
    // its place stays registered.
    if (game.gamePanel == this) {
        game.gamePanel = nullptr;
    }
}

} // namespace Zembrin
