// The classic round's work: the frame update of a running four-card round on screen with every hint blinking
// (with the heap allocations per frame counted), and whole rounds played headless at the fastest speed.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "classic/ClassicGameCard.h"
#include "classic/GameBall.h"
#include "classic/GamePanel.h"
#include "classic/MyGameManager.h"
#include "config/MyConfigManager.h"
#include "engine/core/Application.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Zembrin;

// A game screen as the round drives it: cards in slots (or without screen objects), balls with running rings.
class BenchPanel : public GamePanel {
public:
    Engine::Node* cardParent = nullptr;
    std::unique_ptr<GameBall> ball;

    void AddCards(const std::vector<std::shared_ptr<GameCard>>& cards) override {
        for (size_t i = 0; i < cards.size(); ++i) {
            cards[i]->Init(cardParent, static_cast<int32_t>(i));
        }
    }
    void CreateBall(int32_t num, bool, float, float) override {
        if (!ball) {
            ball = std::make_unique<GameBall>();
            ball->Init(nullptr);
        }
        ball->FillUI(num);
        ball->StartCountdown();
    }
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {}
    void UpdateSkillProgress(float progress) override {
        if (progress < 1.0f) {
            return;
        }
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        const std::string& name = game.CurrentSkill.Name;
        if (name == "skill_icon_free") {
            game.UseFreeDaubSkill({});
        } else if (name == "skill_icon_coin" || name == "skill_icon_ticket") {
            game.AddRewardBySkill({});
        } else {
            game.UpdateRewardBySkill({});
        }
    }
    // The screen's judgement of a ring that ran out.
    void OnGameBallCountdown(const EventData& data) {
        if (const int32_t* index = data.empty() ? nullptr : data[0].Get<int32_t>()) {
            Singleton<MyGameManager>::Instance().OnGameBallCountdown(*index);
        }
    }
    void Update() override {
        if (ball && Singleton<MyGameManager>::Instance().GameStatus == ENUM_GAME_STATUS::Playing) {
            ball->Countdown(Engine::Runtime::Get().Time().deltaTime);
        }
    }
};

struct RoundFrame : Engine::Application {
    BenchPanel* panel = nullptr;
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override {
        Singleton<MyResourceManager>::Instance().Update();
        if (panel) {
            panel->Update();
        }
        Singleton<MyGameManager>::Instance().Update();
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

struct World {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<BenchPanel> panel = std::make_shared<BenchPanel>();
    RoundFrame app;

    explicit World(bool screen) {
        TestReset();
        dataDir = std::filesystem::temp_directory_path() / "zembrin-classic-bench";
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeOptions options;
        options.dataDir = dataDir;
        options.seed = 17;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        if (screen) {
            runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
            runtime->Assets().SetWaitForLoads(true);
            Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
            Singleton<MyUIManager>::Instance().Init();
            panel->cardParent = runtime->Canvas().CreateChild("cards");
        } else {
            Singleton<MyResourceManager>::Instance().Init(1, runtime->Assets());
        }
        Singleton<MyConfigManager>::Instance();
        app.panel = panel.get();
        MyEventHandler::Register(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                                 GameEventHandler::Bind<&BenchPanel::OnGameBallCountdown>(panel.get()));
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.Dialogs.Slots = [&game] { game.Delay(0.0f, [&game] { game.TryToOpenSlotsPanel(); }); };
        game.Dialogs.AddBalls = [&game] { game.Delay(0.0f, [&game] { game.ShowResult(); }); };
        game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    }
    ~World() {
        Singleton<MyUIManager>::Instance().Clear();
        Singleton<MyResourceManager>::Instance().Clear();
        runtime.reset();
        TestReset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Frame() { runtime->Step(1.0f / 60.0f, &app); }
};

// A four-card round on screen after 20 balls with nothing daubed: every called number on the cards blinks. The
// ball caller stays on (no balls are left to call), the newest ring and every blink run.
void BM_FourCardRoundFrame(benchmark::State& state) {
    World world(true);
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    game.ClassicGameInit(world.panel.get(), 4);
    game.ClassicGameAddCards();
    for (int i = 0; i < 5; ++i) {
        world.Frame();
    }
    game.PutItem();
    game.GameStart();
    for (int i = 0; i < 20; ++i) {
        game.CreateBall(false, false, 0.0f, 0.0f);
    }
    game.BallsCount = 0;
    int blinking = 0;
    for (const auto& card : game.gameCards) {
        for (const auto& square : static_cast<ClassicGameCard&>(*card).allCardNums) {
            blinking += square->IsHint ? 1 : 0;
        }
    }
    for (int i = 0; i < 120; ++i) {
        world.Frame();
    }
    const uint64_t before = g_allocations.load();
    uint64_t frames = 0;
    for (auto _ : state) {
        world.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["blinking_squares"] = blinking;
}
BENCHMARK(BM_FourCardRoundFrame)->Unit(benchmark::kMicrosecond);

// Whole four-card rounds with auto-daub at speed x4, from set-up to result, headless.
void BM_WholeRoundsHeadless(benchmark::State& state) {
    World world(false);
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    world.runtime->Prefs().SetInt(MyGameManager::TIME_SCALE_KEY, 3);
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
