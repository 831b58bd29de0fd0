// The classic round's work: a steady frame of a four-card round in play on the real classic screen with the top
// bar open, its update and its software render at 720x1280 measured apart (with the heap allocations of each
// counted), and whole rounds played headless at the fastest speed on a stand-in screen.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "classic/ClassicGameCard.h"
#include "classic/ClassicGamePanel.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Statics.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/TreeRenderer.h"
#include "lobby/TopPanel.h"
#include "round/GameBall.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "support/GameFrame.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

#include "ClassicStandIn.h"

#include "CountingAllocator.h"

namespace {

using namespace Zembrin;

// The stand-in game screen for whole rounds played headless (shared with the economy simulator).
using BenchPanel = Bench::ClassicStandIn;

struct World {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    // Made after the reset below: it registers with the event bus as it is made.
    std::shared_ptr<BenchPanel> panel;
    Testing::GameFrame frame;

    World() {
        TestReset();
        Main::BindSeams();
        dataDir = std::filesystem::temp_directory_path() / "zembrin-classic-bench";
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeOptions options;
        options.dataDir = dataDir;
        options.seed = 17;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        frame.Begin(*runtime);
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        Singleton<MyResourceManager>::Instance().Init(1, runtime->Assets());
        Singleton<MyConfigManager>::Instance();
        // The stand-in screen is open as the game's screens are: the panel manager steps it in its turn.
        panel = std::make_shared<BenchPanel>();
        Singleton<MyUIManager>::Instance().waitPanel.push_back(panel);
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.Dialogs.Slots = [&game] { game.Delay(0.0f, [&game] { game.TryToOpenSlotsPanel(); }); };
        game.Dialogs.AddBalls = [&game] { game.Delay(0.0f, [&game] { game.ShowResult(); }); };
        game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    }
    ~World() {
        frame.End();
        runtime.reset();
        TestReset();
        Main::BindSeams();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Frame() { frame.Frames(1); }
};

// A four-card round in play on the real classic screen at 720x1280, opened as the lobby opens it, with the top
// bar above it: the auto-daub offer declined, eight balls called (the rail full), nothing daubed, so the called
// numbers on the cards blink. The caller then stops (no balls left) with the newest ring given an hour to run,
// so every frame measured is the same steady frame of play: the ring, the blinks, the switch highlight.
struct ClassicScreen {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    Testing::GameFrame frame;
    ClassicGamePanel* screen = nullptr;
    int32_t blinking = 0;
    const float BALLS_COUNTDOWN = Singleton<MyConfigManager>::Instance().BallsCountdown;

    ClassicScreen() {
        Engine::Statics::ResetAll();
        TestReset();
        Main::BindSeams();
        dataDir = std::filesystem::temp_directory_path() / "zembrin-classic-screen-bench";
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeOptions options;
        options.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
        options.dataDir = dataDir;
        options.seed = 7;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        frame.Begin(*runtime);
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        Singleton<MyUIManager>::Instance().Init();
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        Singleton<MyConfigManager>::Instance();
        Singleton<MyAdManager>::Instance().Init();
        Singleton<MySaveManager>::Instance().DataInit();
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.Dialogs.ShowMessage = [](const RoundDialogs::Message&) {};

        TopPanel::NewPanel();
        Frames(2);
        const auto& options4 = Singleton<MyConfigManager>::Instance().ClassicTicketsType;
        game.ClassicTicketsType =
            static_cast<int32_t>(std::find(options4.begin(), options4.end(), 4) - options4.begin());
        game.CurrentSceneId = 1;
        game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
        ClassicGamePanel::NewPanel();
        Frames(2);
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (auto* found = dynamic_cast<ClassicGamePanel*>(panel.get())) {
                screen = found;
            }
        }
        if (!screen) {
            return;
        }
        // The offer before the round, declined by a tap on its close button.
        for (int i = 0; i < 600 && !Shown("Top/AutoDaubPanel/node_main/btn_close"); ++i) {
            Frames(1);
        }
        Frames(30);
        Tap("Top/AutoDaubPanel/node_main/btn_close");
        for (int i = 0; i < 600 && game.GameStatus != ENUM_GAME_STATUS::Playing; ++i) {
            Frames(1);
        }
        // Seven balls at the game's pace, the eighth with an hour-long ring, then the caller stops.
        // (The seventh's ring must have started with the game's length, or it would stay on screen.)
        for (int i = 0; i < 60 * 120 && !(game.currentBallIndex >= 7 && screen->actingBall->Running()); ++i) {
            Frames(1);
        }
        // (The ring's length stays an hour: the ring's fill is its time left over it.)
        Singleton<MyConfigManager>::Instance().BallsCountdown = 3600.0f;
        for (int i = 0; i < 60 * 20 && game.currentBallIndex < 8; ++i) {
            Frames(1);
        }
        game.BallsCount = 0;
        // Every tween of the ball's arrival has ended; only the loops of play run on.
        Frames(600);
        for (const auto& card : game.gameCards) {
            for (const auto& square : static_cast<ClassicGameCard&>(*card).allCardNums) {
                blinking += square->IsHint ? 1 : 0;
            }
        }
    }
    ~ClassicScreen() {
        Singleton<MyConfigManager>::Instance().BallsCountdown = BALLS_COUNTDOWN;
        frame.End();
        runtime.reset();
        TestReset();
        Main::BindSeams();
        Engine::Statics::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Why the round is not the steady frame it should be, or empty.
    std::string Fault() const {
        const MyGameManager& game = Singleton<MyGameManager>::Instance();
        if (!screen) {
            return "the classic screen did not open";
        }
        if (game.GameStatus != ENUM_GAME_STATUS::Playing) {
            return std::string("the round is not in play: ") + ToString(game.GameStatus);
        }
        if (game.currentBallIndex != 8 || !screen->actingBall || !screen->actingBall->Running()) {
            return "the eighth ball's ring does not run";
        }
        if (!Singleton<MyUIManager>::Instance().IsPanelExist("TopPanel")) {
            return "the top bar is not open";
        }
        return {};
    }
    void Frames(int count) { frame.Frames(count); }
    bool Shown(const std::string& path) {
        const Engine::Node* node = runtime->Canvas().Find(path);
        return node && node->ActiveInHierarchy();
    }
    void Tap(const std::string& path) {
        if (Engine::Node* node = runtime->Canvas().Find(path)) {
            const Engine::Vec2 at = node->WorldCenter();
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
            Frames(1);
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
            Frames(1);
        }
    }
};

constexpr int COUNTED_FRAMES = 600;

// One steady frame of the round's update: the runtime's step with the game's frame (log, loader, panels, save,
// round, back key, then tweens).
// Targets: under 200 microseconds, and no heap allocation.
void BM_ClassicScreenUpdate(benchmark::State& state) {
    ClassicScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    // The allocations are counted over ten seconds of frames of their own: the benchmark's loop allocates a
    // little when it starts and stops.
    const long long before = allocationCount.load();
    world.Frames(COUNTED_FRAMES);
    const long long allocations = allocationCount.load() - before;
    for (auto _ : state) {
        world.Frames(1);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(COUNTED_FRAMES));
    state.counters["blinking_squares"] = world.blinking;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(("after the frames: " + fault).c_str());
    }
}
BENCHMARK(BM_ClassicScreenUpdate)->Unit(benchmark::kMicrosecond);

// The software render of that frame at 720x1280, as the headless host takes a screenshot (canvas and overlay);
// the update between two renders is not timed. Target: under 4 ms.
void BM_ClassicScreenRender(benchmark::State& state) {
    ClassicScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    Engine::SoftwareRenderer renderer(720, 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
    if (!renderer.Ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    // As the headless host draws: from the sprites the asset store has decoded.
    renderer.Tree().UseDecodedSprites(&world.runtime->DecodedSprites());
    // The first renders load and rasterise; the measured ones are the steady state.
    for (int i = 0; i < 3; ++i) {
        world.Frames(1);
        renderer.Render(world.runtime->Canvas(), &world.runtime->Overlay());
    }
    if (const char* shot = std::getenv("ZEMBRIN_BENCH_SHOT")) {
        renderer.SavePng(shot);
    }
    long long renderAllocations = 0;
    for (int i = 0; i < COUNTED_FRAMES; ++i) {
        world.Frames(1);
        const long long before = allocationCount.load();
        renderer.Render(world.runtime->Canvas(), &world.runtime->Overlay());
        renderAllocations += allocationCount.load() - before;
    }
    for (auto _ : state) {
        state.PauseTiming();
        world.Frames(1);
        state.ResumeTiming();
        renderer.Render(world.runtime->Canvas(), &world.runtime->Overlay());
    }
    state.counters["allocs_per_render"] =
        benchmark::Counter(static_cast<double>(renderAllocations) / static_cast<double>(COUNTED_FRAMES));
}
BENCHMARK(BM_ClassicScreenRender)->Unit(benchmark::kMillisecond);
// Whole four-card rounds with auto-daub at speed x4, from set-up to result, headless.
void BM_WholeRoundsHeadless(benchmark::State& state) {
    World world;
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    world.runtime->Prefs().SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, 3);
    int64_t rounds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        game.ClassicGameInit(world.panel.get(), static_cast<int32_t>(state.range(0)));
        game.ClassicGameAddCards();
        game.AutoDaub = true;
        game.PutItem();
        game.GameStart();
        for (int frame = 0; !game.isShowResult; ++frame) {
            if (frame > 60 * 900) {
                state.SkipWithError((std::string("the round did not end: ") + ToString(game.GameStatus)).c_str());
                return;
            }
            world.Frame();
            ++frames;
        }
        ++rounds;
    }
    state.SetItemsProcessed(rounds);
    state.counters["frames_per_round"] = static_cast<double>(frames) / static_cast<double>(rounds);
}
BENCHMARK(BM_WholeRoundsHeadless)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
