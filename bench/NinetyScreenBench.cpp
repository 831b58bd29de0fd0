// The 90-ball round on screen: a steady frame of a 24-card round in play in the real room screen with the top bar
// open, its update and its software render at 720x1280 measured apart, with the heap allocations of each counted.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "app/ConstData.h"
#include "app/LogUtil.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Application.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/TreeRenderer.h"
#include "lobby/TopPanel.h"
#include "ninety/UKCard.h"
#include "ninety/UKMainPanel.h"
#include "ninety/UKPlayGamePanel.h"
#include "ninety/UKRound.h"
#include "round/GameBall.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

#include "CountingAllocator.h"
#include "RoundPlayer.h"
#include "ScreenRender.h"

namespace {

using namespace Zembrin;

// The game's frame as the game's main object runs it: the log, the loader, the panels, the save, the round.
struct GameFrame : Engine::Application {
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override {
        LogUtil::Update();
        Singleton<MyResourceManager>::Instance().Update();
        Singleton<MyUIManager>::Instance().Update();
        Singleton<MySaveManager>::Instance().Update();
        Singleton<MyGameManager>::Instance().Update();
        if (Engine::Runtime::Get().GetInput().GetKey(Engine::Keys::BACK)) {
            MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{});
        }
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

// Room 1 opened as the lobby opens it, 24 cards bought with a tap on their button, and thirty balls called (the
// rail full, hints blinking on the cards, robots' plates in the list). The caller then stops (no balls left) with
// the newest ring given a day to run (faster frames outran an hour), so every frame measured is the same steady frame
// of play: the ring, the blinking hints, the page scroller and the round view's rules.
struct NinetyScreen {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    GameFrame app;
    UKMainPanel* room = nullptr;
    int32_t hints = 0;
    const float BALLS_COUNTDOWN = Singleton<MyConfigManager>::Instance().BallsCountdown;

    // How far the constructor takes the round: the room just opened (no cards bought), or the steady frame of play
    // described above.
    enum class Stage { Opened, Steady };

    explicit NinetyScreen(Stage stage = Stage::Steady) {
        Engine::Statics::ResetAll();
        TestReset();
        Main::BindSeams();
        dataDir = std::filesystem::temp_directory_path() / "zembrin-ninety-screen-bench";
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeOptions options;
        options.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
        options.dataDir = dataDir;
        options.seed = 7;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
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

        TopPanel::NewPanel();
        Frames(2);
        game.CurrentSceneId = 1;
        UKMainPanel::NewPanel();
        for (int i = 0; i < 600 && !(room && room->Loaded()); ++i) {
            Frames(1);
            for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
                if (auto* found = dynamic_cast<UKMainPanel*>(panel.get())) {
                    room = found;
                }
            }
        }
        if (!room || !room->Loaded()) {
            return;
        }
        Frames(30);
        if (stage == Stage::Opened) {
            return;
        }
        Tap(BUY_24_CARDS);
        for (int i = 0; i < 600 && game.GameStatus != ENUM_GAME_STATUS::Playing; ++i) {
            Frames(1);
        }
        // Twenty-nine balls at the game's pace, the thirtieth with a day-long ring, then the caller stops.
        UKRound& round = room->playGamePanel->Round();
        for (int i = 0; i < 60 * 120 && !(game.currentBallIndex >= 29 && round.actingBall->Running()); ++i) {
            Frames(1);
        }
        Singleton<MyConfigManager>::Instance().BallsCountdown = 86400.0f;
        for (int i = 0; i < 60 * 20 && game.currentBallIndex < 30; ++i) {
            Frames(1);
        }
        game.BallsCount = 0;
        // Every move, grow-in and display of the last ball has ended; only the loops of play run on.
        Frames(600);
        runtime->Analytics().Flush();
        for (const UKCard* card : round.cardList) {
            for (const auto& [number, data] : card->numObjs) {
                hints += data.hasHint ? 1 : 0;
            }
        }
    }
    ~NinetyScreen() {
        Singleton<MyConfigManager>::Instance().BallsCountdown = BALLS_COUNTDOWN;
        Singleton<MyUIManager>::Instance().Clear();
        Singleton<MyResourceManager>::Instance().Clear();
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
        if (!room || !room->Loaded()) {
            return "the room screen did not open";
        }
        if (game.GameStatus != ENUM_GAME_STATUS::Playing) {
            return std::string("the round is not in play: ") + ToString(game.GameStatus);
        }
        const UKRound& round = room->playGamePanel->Round();
        if (round.cardList.size() != 24) {
            return "the round does not have 24 cards";
        }
        if (game.currentBallIndex != 30 || !round.actingBall || !round.actingBall->Running()) {
            return "the thirtieth ball's ring does not run";
        }
        if (!Singleton<MyUIManager>::Instance().IsPanelExist("TopPanel")) {
            return "the top bar is not open";
        }
        return {};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime->Step(1.0f / 60.0f, &app);
        }
    }
    static constexpr const char* BUY_24_CARDS = "Normal/UKMain/UKBuyCard/content/buy_card/area/card_4";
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

// One steady frame of the round's update: the runtime's step with the game's frame (panels, round, tweens, clips).
// Targets: under 200 microseconds, and no heap allocation.
void BM_NinetyScreenUpdate(benchmark::State& state) {
    NinetyScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const long long before = allocationCount.load();
    world.Frames(COUNTED_FRAMES);
    const long long allocations = allocationCount.load() - before;
    for (auto _ : state) {
        world.Frames(1);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(COUNTED_FRAMES));
    state.counters["hinted_numbers"] = world.hints;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(("after the frames: " + fault).c_str());
    }
}
BENCHMARK(BM_NinetyScreenUpdate)->Unit(benchmark::kMicrosecond);

// The software render of that frame at 720x1280, as the headless host takes a screenshot (canvas and overlay);
// the update between two renders is not timed. Target: with the update, under 4 ms.
void BM_NinetyScreenRender(benchmark::State& state) {
    NinetyScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const auto renderer = Bench::ScreenRenderer(state, world);
    if (!renderer) {
        return;
    }
    const auto draw = [&] { renderer->Render(world.runtime->Canvas(), &world.runtime->Overlay()); };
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
BENCHMARK(BM_NinetyScreenRender)->Unit(benchmark::kMillisecond);

// The two together: one frame updated and rendered, as a frame of the game on a phone without a GPU would be.
void BM_NinetyScreenFrame(benchmark::State& state) {
    NinetyScreen world;
    if (const std::string fault = world.Fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const auto renderer = Bench::ScreenRenderer(state, world);
    if (!renderer) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        world.Frames(1);
        renderer->Render(world.runtime->Canvas(), &world.runtime->Overlay());
    }
    for (auto _ : state) {
        world.Frames(1);
        renderer->Render(world.runtime->Canvas(), &world.runtime->Overlay());
    }
}
BENCHMARK(BM_NinetyScreenFrame)->Unit(benchmark::kMillisecond);

// Whole 24-card rounds in room 1, played as a player plays them (see Bench::RoundPlayer): 24 cards bought with a tap
// on their button, every dialog the round opens closed, from the room's opening to the summary, at the game's own
// speed and 60 frames a second (the cards mark called numbers themselves). The heap allocations per frame are
// counted over every frame but those that open a screen. Target: under 0.1 a frame.
void BM_NinetyRoundOnScreen(benchmark::State& state) {
    Bench::RoundTotals totals;
    for (auto _ : state) {
        NinetyScreen world(NinetyScreen::Stage::Opened);
        if (!world.room || !world.room->Loaded()) {
            state.SkipWithError("the room screen did not open");
            return;
        }
        Engine::Runtime& runtime = *world.runtime;
        bool bought = false;
        const auto buy = [&runtime, &bought]() -> std::optional<Engine::Vec2> {
            if (bought) {
                return std::nullopt;
            }
            Engine::Node* button = runtime.Canvas().Find(NinetyScreen::BUY_24_CARDS);
            if (!button || !button->ActiveInHierarchy()) {
                return std::nullopt;
            }
            bought = true;
            return button->WorldCenter();
        };
        UKPlayGamePanel* view = world.room->playGamePanel.get();
        Bench::RoundPlayer player(
            runtime, [&world] { world.Frames(1); }, "UKMainPanel", buy,
            [view] { return view ? view->Round().cardList.size() : size_t{0}; });
        player.Play();
        if (player.fault.empty() && world.room->playGamePanel->Round().cardList.size() != 24) {
            player.fault = "the round did not have 24 cards";
        }
        if (!player.fault.empty()) {
            state.SkipWithError(player.fault.c_str());
            return;
        }
        totals.Add(player);
    }
    totals.Report(state);
}
BENCHMARK(BM_NinetyRoundOnScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
