// The panel and resource frame work: loading every atlas and template of the game cold through the resource
// loader (a fresh asset store each time, so every file is read, parsed and rasterised again), and the cost of a
// frame of the game with two open panels, with and without drawing it in software (the headless host's picture;
// the window draws on the GPU).
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SpriteCache.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/TreeRenderer.h"
#include "support/GameFrame.h"
#include "ui/BasePanel.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace {

using namespace Zembrin;

const std::filesystem::path ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

// Every atlas folder and every template of the game, as resource paths.
std::vector<std::pair<std::string, Engine::AssetKind>> GameResources() {
    std::vector<std::pair<std::string, Engine::AssetKind>> resources;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ASSETS / "Atlases", ec)) {
        if (entry.is_directory()) {
            resources.emplace_back("Atlases/" + entry.path().filename().string(), Engine::AssetKind::SpriteAtlas);
        }
    }
    for (const char* folder : {"Panels", "Scenes", "Items"}) {
        for (auto it = std::filesystem::recursive_directory_iterator(ASSETS / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".json") {
                resources.emplace_back(
                    std::filesystem::relative(it->path(), ASSETS).replace_extension().generic_string(),
                    Engine::AssetKind::Template);
            }
        }
    }
    return resources;
}

// Loads at once: the count this machine gets by the loader's rule, then the most any machine gets.
void LoadCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(MyResourceManager::ProcessorCountFor(std::thread::hardware_concurrency()))->Arg(8);
}

void BM_ColdLoadOfAllAtlasesAndTemplates(benchmark::State& state) {
    const auto resources = GameResources();
    const Engine::AssetDecoders decoders = Engine::MakeSdlAssetDecoders();
    int64_t updates = 0;
    size_t sprites = 0;
    for (auto _ : state) {
        Engine::SpriteCache cache;
        Engine::FileAssetStore store(ASSETS, cache);
        store.SetDecoders(decoders);
        MyResourceManager manager;
        manager.Init(state.range(0), store);
        size_t pending = resources.size();
        for (const auto& [path, kind] : resources) {
            manager.Load(
                path, [&pending](const auto&) { --pending; }, kind);
        }
        // The loader's step as fast as it can go: each completed load lets the next one start.
        while (pending > 0) {
            manager.Update();
            ++updates;
        }
        sprites = cache.Count();
    }
    state.counters["resources"] = static_cast<double>(resources.size());
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["updates"] = benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColdLoadOfAllAtlasesAndTemplates)->Apply(LoadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

class Idle : public BasePanel {};
class Pulsing : public BasePanel {
public:
    void InitPanel(Engine::Node* obj) override {
        BasePanel::InitPanel(obj);
        // One animation that never ends, as a lobby's waiting ball pulses.
        if (Engine::Node* balls = FindChild("node_balls")) {
            RegisterTween(Engine::Runtime::Get()
                              .GetScheduler()
                              .PlayTween(Engine::NodeTweens::Scale(balls->Handle(), 1.1f, 0.5f), this)
                              .SetLoops(-1, Engine::LoopType::Yoyo));
        }
    }
};

// A screen of two panels: a full-screen one on the back layer and a second on the popup layer.
struct TwoPanelScreen {
    TwoPanelScreen() {
        TestReset();
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {}); // quiet panel logs
        Engine::RuntimeOptions options;
        options.assetDir = ASSETS;
        options.dataDir = std::filesystem::temp_directory_path() / "zembrin-ui-bench";
        options.seed = 1;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        frame.Begin(*runtime);
        frame.SetRate(120);
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        MyUIManager& ui = Singleton<MyUIManager>::Instance();
        ui.Init();
        ui.NewPanel(UI_CANVAS_TYPE::Background, "Panels/BootPanel", std::make_shared<Idle>());
        ui.NewPanel(UI_CANVAS_TYPE::Popup, "Panels/BootPanel", std::make_shared<Pulsing>());
        for (int i = 0; i < 3; ++i) {
            Step();
        }
    }
    ~TwoPanelScreen() {
        frame.End();
        runtime.reset();
        TestReset();
    }
    // One frame of the game at the 120 frames a second it aims at.
    void Step() { frame.Frames(1); }

    std::unique_ptr<Engine::Runtime> runtime;
    Testing::GameFrame frame;
};

void BM_FrameOfTwoOpenPanels(benchmark::State& state) {
    TwoPanelScreen screen;
    if (Singleton<MyUIManager>::Instance().openedPanel.size() != 2) {
        state.SkipWithError("the two panels did not open");
        return;
    }
    for (auto _ : state) {
        screen.Step();
    }
}
BENCHMARK(BM_FrameOfTwoOpenPanels);

void BM_FrameOfTwoOpenPanelsDrawnInSoftware(benchmark::State& state) {
    TwoPanelScreen screen;
    Engine::SoftwareRenderer out(720, 1280, ASSETS);
    out.Tree().UseDecodedSprites(&screen.runtime->DecodedSprites());
    out.Render(screen.runtime->Canvas()); // textures made once, before timing
    for (auto _ : state) {
        screen.Step();
        out.Render(screen.runtime->Canvas(), &screen.runtime->Overlay());
    }
}
BENCHMARK(BM_FrameOfTwoOpenPanelsDrawnInSoftware)->Unit(benchmark::kMillisecond);

} // namespace
