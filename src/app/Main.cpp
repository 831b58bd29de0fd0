// The application object's life: creation, start, frames, pause and resume, destruction.
#include "app/Main.h"

#include <cstdio>

#include "app/ConstData.h"
#include "app/LogUtil.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "classic/AddBallPanel.h"
#include "classic/ClassicGameCard.h"
#include "classic/GamePausePanel.h"
#include "config/ConfigMgr.h"
#include "data/DataStorage.h"
#include "data/HttpRequest.h"
#include "data/MySaveManager.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/OverlayKit.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/SandboxStore.h"
#include "lobby/LoadingPanel.h"
#include "lobby/PayDialogPresenter.h"
#include "lobby/PrivacyPanel.h"
#include "minigames/BubblePanel.h"
#include "minigames/FruitPanel.h"
#include "minigames/LottoPanel.h"
#include "minigames/PeripheralsEntrancePanel.h"
#include "minigames/PuzzlePanel.h"
#include "minigames/SlotsPanel.h"
#include "minigames/SpinPanel.h"
#include "minigames/TaskPanel.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/MyPayManager.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
void Main::OnCreate() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // The audio manager is a scene object rather than a singleton: it exists from creation on, before the start
    // step plays the lobby music.
    audio_ = std::make_unique<MyAudioManager>();

    // The screen never sleeps during play, the game aims at 120 frames a second (the window paces to the
    // display within that, and to at most 60 where the display sets no pace), and one finger is tracked.
    runtime.Device().keepScreenOn = true;
    runtime.Device().targetFrameRate = 120;
    runtime.Device().multiTouch = false;

    // The log files.
    LogUtil::Init();
    LogUtil::Attach();

    // The managers, in this order: resources, panels (which find the layers), adverts, purchases.
    Singleton<MyResourceManager>::Instance().Init();
    Singleton<MyUIManager>::Instance().Init();

    Singleton<MyAdManager>::Instance().Init();
    Singleton<MyPayManager>::Instance().Init();
    BindSeams();
    BindOverlayWords(runtime);

    // The request runner's and the remote configuration's host, then the server clock.
    HttpRequest::SetHost(&runtime);
    Singleton<ConfigMgr>::Instance().Init(&runtime);
    DataStorage::InitServerTime();
}

void Main::BindSeams() {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    game.Dialogs.AddBalls = [] { AddBallPanel::NewPanel(); };
    game.Dialogs.GiveUp = [](const char* contentKey) { GamePausePanel::NewPanel(contentKey); };
    game.Dialogs.Slots = [] { SlotsPanel::NewPanel(); };
    game.Dialogs.Puzzle = [] { PuzzlePanel::NewPanel(); };
    game.Dialogs.ShowMessage = [](const RoundDialogs::Message& message) {
        TipsPanel::NewPanel(message.title, message.content, message.button, message.button, message.onButton,
                            message.onButton, true);
    };
    game.Dialogs.IsSlotsOpen = [] { return Singleton<MyUIManager>::Instance().IsPanelExist<SlotsPanel>(); };
    game.Dialogs.IsPuzzleOpen = [] { return Singleton<MyUIManager>::Instance().IsPanelExist<PuzzlePanel>(); };
    game.NewClassicCard = &ClassicGameCard::ForScene;
    // The side-feature entrances. An attraction whose screen does not exist is left unbound: its entrance
    // shows greyed out and opens nothing.
    PeripheralsEntrancePanel::Openers& entrances = PeripheralsEntrancePanel::Seams();
    entrances.Tasks = [] { TaskPanel::NewPanel(); };
    entrances.Puzzle = [] { PuzzlePanel::NewPanel(); };
    entrances.Bubbles = [] { BubblePanel::NewPanel(); };
    entrances.Fruit = [] { FruitPanel::NewPanel(); };
    entrances.Spin = [] { SpinPanel::NewPanel(); };
    entrances.Lotto = [] { LottoPanel::NewPanel(); };
    entrances.LottoWaiting = [] { return LottoPanel::HasTicketWaiting(Singleton<MySaveManager>::Instance().Record()); };
    Singleton<MyUIManager>::Instance().OnBackToLobby = [] { Singleton<MyGameManager>::Instance().BackToLobby(); };
    PayDialogPresenter::Bind();
}

namespace {

const char* OverlayKey(Engine::OverlayKit::Word word) {
    using Engine::OverlayKit::Word;
    switch (word) {
    case Word::AdvertTitle:
        return ConstData::SANDBOX_AD_TITLE;
    case Word::AdvertBody:
        return ConstData::SANDBOX_AD_BODY;
    case Word::RewardIn:
        return ConstData::SANDBOX_AD_REWARD_IN;
    case Word::RewardEarned:
        return ConstData::SANDBOX_AD_REWARD_EARNED;
    case Word::EndsIn:
        return ConstData::SANDBOX_AD_ENDS_IN;
    case Word::Thanks:
        return ConstData::SANDBOX_AD_THANKS;
    case Word::Close:
        return ConstData::SANDBOX_AD_CLOSE;
    case Word::Banner:
        return ConstData::SANDBOX_BANNER;
    case Word::PurchaseMark:
        return ConstData::SANDBOX_STORE_MARK;
    case Word::StoreBody:
        return ConstData::SANDBOX_STORE_BODY;
    case Word::Buy:
        return ConstData::SANDBOX_STORE_BUY;
    case Word::Cancel:
        return ConstData::SANDBOX_STORE_CANCEL;
    }
    return "";
}

} // namespace

void Main::BindOverlayWords(Engine::Runtime& runtime) {
    const Engine::OverlayKit::WordSource words = [](Engine::OverlayKit::Word word) {
        Localization& texts = Singleton<Localization>::Instance();
        const char* key = OverlayKey(word);
        return texts.HasKey(key) ? texts.GetText(key) : std::string();
    };
    runtime.Ads().SetWords(words);
    runtime.Store().SetWords(words);
}

void Main::OnStart() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    startLanguage_ = runtime.Prefs().GetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE, DEFAULT_LANGUAGE);
    Singleton<Localization>::Instance().SetLanguage(startLanguage_);
    // The lobby music, looping.
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlayMusic("bgm_lobby_classic", MyAudioManager::AUDIO_FOLDER, true);
    }
    StartGame();
}

void Main::StartGame() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    firstPanel_ = runtime.Prefs().GetInt(ConstData::PREFS_KEY_AGREED, 0) != 0 ? "LoadingPanel" : "PrivacyPanel";
    Engine::Log::Info(">>>>>>>>>>StartGame " + firstPanel_);
    if (firstPanel_ == "LoadingPanel") {
        LoadingPanel::NewPanel();
    } else {
        PrivacyPanel::NewPanel();
    }
}

void Main::OnUpdate() {
    // 1. The log flush.
    LogUtil::Update();

    // 2. The resource loader.
    Singleton<MyResourceManager>::Instance().Update();

    // 3. The panel manager: admits new panels, drops closed ones, updates the open ones.
    Singleton<MyUIManager>::Instance().Update();
    if (!quitWhenOpen.empty() && Singleton<MyUIManager>::Instance().IsPanelExist(quitWhenOpen)) {
        const std::string reached = "first frame of " + quitWhenOpen + " at " +
                                    std::to_string(Engine::Runtime::Get().Time().frameCount) + " frames";
        Engine::Log::Info(reached);
        // Also on standard output, at once: whoever times the start sees the moment, not the shut-down after it.
        std::printf("%s\n", reached.c_str());
        std::fflush(stdout);
        Engine::Runtime::Get().RequestQuit();
    }

    // 4. The save manager: writes the player's record if it changed.
    Singleton<MySaveManager>::Instance().Update();

    // 5. The round manager: the game clock and the balls of a running round.
    Singleton<MyGameManager>::Instance().Update();

    // 6. The back key is polled as held, so a key held down raises the event on every frame.
    if (Engine::Runtime::Get().GetInput().GetKey(Engine::Keys::BACK)) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{});
    }
}

void Main::OnPause(bool paused) {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    if (paused) {
        game.GamePause(false);
        game.IsInBackground = true;
    } else {
        // The time away is on the game clock before anyone hears of the return.
        game.RefreshClock();
        // Runs while IsInBackground is still true: a round held by a side game stays paused.
        game.GameContinue();
        game.IsInBackground = false;
    }
    // A change made after the save manager's turn in the last frame is written before the game goes quiet.
    Singleton<MySaveManager>::Instance().OnApplicationPause(paused);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_APPLICATION_PAUSE, MyEventHandler::ALL, EventData{EventValue(paused)});
    // Then the advert manager hears of it.
    Singleton<MyAdManager>::Instance().OnApplicationPause(paused);
}

void Main::OnDestroy() {
    // The panel manager and the resource loader are cleared first.
    Singleton<MyUIManager>::Instance().Clear();
    Singleton<MyResourceManager>::Instance().Clear();

    // The player's record, if it changed since the last frame, and the preference store go to disk.
    Singleton<MySaveManager>::Instance().Flush();

    MyEventHandler::Clear();

    // The analytics writer finishes what it was handed first, so what it has to say about its file (a FIFO or a
    // folder in its place, a full disk) is in the log before the log's last flush.
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->Analytics().Flush();
    }

    // Then the last log flush, and the log handler is detached.
    LogUtil::Update();
    LogUtil::Detach();
}

} // namespace Zembrin
