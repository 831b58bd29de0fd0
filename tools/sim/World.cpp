// One simulated player's game: its set-up, frames, presses, starts and closes, and the clock.
#include "World.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "app/TimeManager.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/EventSystem.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Settings.h"
#include "engine/core/Statics.h"
#include "lobby/LobbyPanel.h"
#include "lobby/TopPanel.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/MyPayManager.h"
#include "ui/MyResourceManager.h"

namespace Zembrin::Sim {

namespace {
// Frames of a press: as short as a finger's tap.
constexpr float PRESS_FRAME = 1.0f / 30.0f;
// Frames while waiting for the lobby to come up at a start.
constexpr float START_FRAME = 0.1f;
} // namespace

World::World(const WorldOptions& options) : options_(options) {
    Engine::Statics::ResetAll();
    TestReset();
    Engine::RuntimeOptions runtime;
    runtime.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
    runtime.dataDir = options.dataDir;
    runtime.seed = options.seed;
    runtime.loadSettingsFromEnvironment = false;
    runtime.writeFiles = false;
    runtime_ = std::make_unique<Engine::Runtime>(runtime);
    runtime_->MakeCurrent();
    runtime_->Clock().SetFixed(options.startUtcSeconds * 1000);
    // Millions of lines a run: the log goes nowhere (to standard error with ZEMBRIN_SIM_LOG set, to look into one
    // player's run).
    if (std::getenv("ZEMBRIN_SIM_LOG")) {
        Engine::Log::SetSink([](Engine::LogKind, std::string_view message, std::string_view) {
            std::fprintf(stderr, "log: %.*s\n", static_cast<int>(message.size()), message.data());
        });
    } else {
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
    }
    Engine::Settings& settings = runtime_->GetSettings();
    settings.Set("ads.available", options.adverts ? "true" : "false");
    if (!options.storeFile.empty()) {
        settings.Set("store.state_file", options.storeFile);
    }
    app_.world = this;

    // The managers in the game's order (as Main::OnCreate brings them up, without the log files and the network).
    Singleton<MyResourceManager>::Instance().Init(1, runtime_->Assets());
    runtime_->Assets().SetWaitForLoads(true);
    Singleton<MyUIManager>::Instance().Init();
    Singleton<MyAdManager>::Instance().Init();
    Singleton<MyPayManager>::Instance().Init();
    Main::BindSeams();
    Singleton<MyConfigManager>::Instance();
    Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
}

World::~World() {
    Singleton<MyUIManager>::Instance().Clear();
    Singleton<MyResourceManager>::Instance().Clear();
    runtime_.reset();
    TestReset();
    if (!options_.storeFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(options_.storeFile, ec);
    }
}

void World::Frame_::OnUpdate() {
    if (world->beforeFrame) {
        world->beforeFrame(world->dt_);
    }
    Singleton<MyResourceManager>::Instance().Update();
    Singleton<MyUIManager>::Instance().Update();
    Singleton<MySaveManager>::Instance().Update();
    Singleton<MyGameManager>::Instance().Update();
    // The back key, polled as held (as the game's frame polls it).
    if (world->runtime_->GetInput().GetKey(Engine::Keys::BACK)) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{});
    }
}

void World::Frame(float dt) {
    dt_ = dt;
    runtime_->Step(dt, &app_);
    if (afterFrame) {
        afterFrame();
    }
}

void World::Run(double seconds, float dt) {
    const auto frames = static_cast<int64_t>(std::ceil(seconds / dt - 1e-6));
    for (int64_t i = 0; i < frames; ++i) {
        Frame(dt);
    }
}

bool World::Until(const std::function<bool()>& done, double limitSeconds, float dt) {
    for (double waited = 0.0; waited < limitSeconds; waited += dt) {
        if (done()) {
            return true;
        }
        Frame(dt);
    }
    return done();
}

bool World::Shown(std::string_view path) const {
    const Engine::Node* node = runtime_->FindPath(path);
    return node && node->ActiveInHierarchy();
}

bool World::Press(std::string_view path) {
    Engine::Node* node = runtime_->FindPath(path);
    if (!node || !node->ActiveInHierarchy()) {
        return false;
    }
    const Engine::Vec2 at = node->WorldCenter();
    // As the headless host judges a tap: the press must land on the node, inside it, or on what it decorates.
    if (Engine::Node* hit = runtime_->Events().HitTest(at); hit && !hit->IsUnder(node) && !node->IsUnder(hit)) {
        return false;
    }
    runtime_->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
    runtime_->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
    Frame(PRESS_FRAME);
    return true;
}

bool World::IsOpen(std::string_view className) const {
    for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
        if (panel->ClassName() == className && !panel->IsClosed()) {
            return true;
        }
    }
    return false;
}

void World::StartGame() {
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    save.LoadFromJson(runtime_->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, ""));
    if (onRecordLoaded) {
        onRecordLoaded();
    }
    // As the loading screen ends: the game clock from the server time, then the lobby and the top bar.
    Singleton<MyGameManager>::Instance().SetCurrentDateTime(Singleton<TimeManager>::Instance().GetServerTime() * 1000);
    LobbyPanel::NewPanel();
    TopPanel::NewPanel();
    Until([this] { return IsOpen("LobbyPanel") && IsOpen("TopPanel") && IsOpen("PeripheralsEntrancePanel"); }, 10.0,
          START_FRAME);
}

void World::CloseGame() {
    // As the game's end: the panels go (each closed as it closes, so nothing of it stays listening or running),
    // the round manager's pending calls with them, then the record is written.
    MyUIManager& ui = Singleton<MyUIManager>::Instance();
    for (const auto* list : {&ui.waitPanel, &ui.openedPanel}) {
        const std::vector<std::shared_ptr<BasePanel>> panels = *list;
        for (const std::shared_ptr<BasePanel>& panel : panels) {
            if (!panel->IsClosed()) {
                panel->Close();
            }
        }
    }
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    runtime_->GetScheduler().KillOwner(&game);
    game.GameStatus = ENUM_GAME_STATUS::None;
    game.currentSceneType = ENUM_SCENE_TYPE::Lobby;
    Singleton<MySaveManager>::Instance().Flush();
    // The closed panels leave the lists, and their screen objects the canvas, at the next frame.
    Frame(PRESS_FRAME);
}

void World::Elapse(int64_t seconds) {
    runtime_->Clock().Elapse(seconds * 1000);
}

int64_t World::Now() const {
    return runtime_->Clock().UtcSeconds();
}

bool World::Loading() const {
    const MyResourceManager& resources = Singleton<MyResourceManager>::Instance();
    return !resources.mInLoads.empty() || !resources.mWaitting.empty();
}

bool World::AdvertShowing() const {
    return runtime_->Ads().IsShowing();
}

bool World::FinishAdvert() {
    if (!AdvertShowing()) {
        return false;
    }
    // The advert's countdown in one frame: nothing else moves while it covers the screen.
    Frame(runtime_->Ads().CountdownLeft() + 0.05f);
    return Press("Overlay/btn_close");
}

} // namespace Zembrin::Sim
