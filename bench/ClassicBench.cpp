// The classic round's work: a steady frame of a four-card round in play on the real classic screen with the top
// bar open, its update and its software render at 720x1280 measured apart (with the heap allocations of each
// counted), and whole rounds played headless at the fastest speed on a stand-in screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "ui/BasePanel.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/PanelCatalogue.h"

#include "ClassicStandIn.h"

#include "CountingAllocator.h"
#include "RoundPlayer.h"
#include "ScreenRender.h"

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
// numbers on the cards blink. The caller then stops (no balls left) with the newest ring given a day to run,
// so every frame measured is the same steady frame of play: the ring, the blinks, the switch highlight.
struct ClassicScreen {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    Testing::GameFrame frame;
    ClassicGamePanel* screen = nullptr;
    int32_t blinking = 0;
    const float BALLS_COUNTDOWN = Singleton<MyConfigManager>::Instance().BallsCountdown;

    // How far the constructor takes the round: the screen just opened (the offer before the round on its way),
    // or the steady frame of play described above.
    enum class Stage { Opened, Steady };

    explicit ClassicScreen(Stage stage = Stage::Steady) {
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
        if (!screen || stage == Stage::Opened) {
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
        // Seven balls at the game's pace, the eighth with a day-long ring (longer than any run of the benchmark
        // at 60 frames a second), then the caller stops.
        // (The seventh's ring must have started with the game's length, or it would stay on screen.)
        for (int i = 0; i < 60 * 120 && !(game.currentBallIndex >= 7 && screen->actingBall->Running()); ++i) {
            Frames(1);
        }
        // (The ring's length stays a day: the ring's fill is its time left over it.)
        Singleton<MyConfigManager>::Instance().BallsCountdown = 86400.0f;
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

// What a player taps on the classic screen: every called number on the cards in view, and the button to the other
// two cards when only they have numbers to daub.
std::optional<Engine::Vec2> ClassicTap(Engine::Runtime& runtime) {
    bool elsewhere = false;
    for (const auto& card : Singleton<MyGameManager>::Instance().gameCards) {
        for (const auto& square : static_cast<ClassicGameCard&>(*card).allCardNums) {
            if (!square->IsHint) {
                continue;
            }
            Engine::Node* node = square->Root();
            if (node && node->ActiveInHierarchy()) {
                return node->WorldCenter();
            }
            elsewhere = true;
        }
    }
    if (Engine::Node* turn = runtime.Canvas().FindDeep("node_switch"); elsewhere && turn && turn->ActiveInHierarchy()) {
        return turn->WorldCenter();
    }
    return std::nullopt;
}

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
    const auto renderer = Bench::ScreenRenderer(state, world);
    if (!renderer) {
        return;
    }
    const auto draw = [&] { renderer->Render(world.runtime->Canvas(), &world.runtime->Overlay()); };
    // The first renders load and rasterise; the measured ones are the steady state.
    for (int i = 0; i < 3; ++i) {
        world.Frames(1);
        draw();
    }
    if (const char* shot = std::getenv("ZEMBRIN_BENCH_SHOT")) {
        renderer->SavePng(shot);
    }
    const double allocations = Bench::AllocationsPerDraw(world, COUNTED_FRAMES, draw);
    Bench::TimeDraws(state, world, draw);
    state.counters["allocs_per_render"] = benchmark::Counter(allocations);
}
BENCHMARK(BM_ClassicScreenRender)->Unit(benchmark::kMillisecond);
// The same frame drawn as a frame of play is drawn: only where the picture changed since the last frame (the
// surface keeps its pixels), at 720x1280, the update between two draws not timed. Target: under 1.5 ms. The
// counters tell how much of the output a frame drew again on average and how often it drew the whole of it.
void BM_ClassicScreenRenderChanges(benchmark::State& state) {
    ClassicScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const auto renderer = Bench::ScreenRenderer(state, world);
    if (!renderer) {
        return;
    }
    double drawnPixels = 0;
    double wholeDraws = 0;
    double draws = 0;
    const auto draw = [&] {
        renderer->RenderChanges(world.runtime->Canvas(), &world.runtime->Overlay());
        drawnPixels += static_cast<double>(renderer->Tree().LastDrawnPixels());
        wholeDraws += renderer->Tree().LastDraw() == Engine::TreeRenderer::DrawKind::Full ? 1.0 : 0.0;
        draws += 1.0;
    };
    // Long enough for what stays still to settle into the kept backdrop.
    for (int i = 0; i < 300; ++i) {
        world.Frames(1);
        draw();
    }
    const double allocations = Bench::AllocationsPerDraw(world, COUNTED_FRAMES, draw);
    drawnPixels = wholeDraws = draws = 0;
    Bench::TimeDraws(state, world, draw);
    const double frames = std::max(1.0, draws);
    state.counters["drawn_share"] = drawnPixels / frames / (720.0 * 1280.0);
    state.counters["whole_draws"] = wholeDraws / frames;
    state.counters["allocs_per_render"] = benchmark::Counter(allocations);
}
BENCHMARK(BM_ClassicScreenRenderChanges)->Unit(benchmark::kMillisecond);

// What the renders above are compared with: writing one 720x1280 frame of 32-bit pixels from main memory.
void BM_FrameMemset(benchmark::State& state) {
    std::vector<uint32_t> frame(720 * 1280);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value, frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemset)->Unit(benchmark::kMillisecond);

// Whole four-card rounds on the classic screen with the top bar, played as a player plays them (see
// Bench::RoundPlayer, tapping every called number), from the screen's opening to the summary, at the game's own speed
// and 60 frames a second. The heap allocations per frame are counted over every frame but those that open a screen.
// Target: under 0.1 a frame.
void BM_ClassicRoundOnScreen(benchmark::State& state) {
    Bench::RoundTotals totals;
    for (auto _ : state) {
        ClassicScreen world(ClassicScreen::Stage::Opened);
        if (!world.screen) {
            state.SkipWithError("the classic screen did not open");
            return;
        }
        Engine::Runtime& runtime = *world.runtime;
        Bench::RoundPlayer player(
            runtime, [&world] { world.Frames(1); }, "ClassicGamePanel", [&runtime] { return ClassicTap(runtime); },
            [] { return Singleton<MyGameManager>::Instance().gameCards.size(); });
        player.Play();
        if (!player.fault.empty()) {
            state.SkipWithError(player.fault.c_str());
            return;
        }
        totals.Add(player);
    }
    totals.Report(state);
}
BENCHMARK(BM_ClassicRoundOnScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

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
