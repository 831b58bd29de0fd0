// The loading screen's preload: every template and atlas of its list loaded cold through the resource loader (a
// fresh asset store each time, so every file is read, parsed and rasterised again). Target: under 300 ms.
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/FileAssetStore.h"
#include "engine/core/SpriteCache.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "lobby/LoadingPanel.h"
#include "ui/MyResourceManager.h"

namespace {

using namespace Zembrin;

const std::filesystem::path ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

// The list's templates and atlases as resource paths; those the assets lack are left out (and counted).
std::vector<std::pair<std::string, Engine::AssetKind>> PreloadList(size_t& missing) {
    std::vector<std::pair<std::string, Engine::AssetKind>> list;
    missing = 0;
    for (const auto& [key, kind] : LoadingPanel::Steps()) {
        if (kind == LoadingPanel::StepKind::Template) {
            if (std::filesystem::is_regular_file(ASSETS / (key + ".json"))) {
                list.emplace_back(key, Engine::AssetKind::Template);
            } else {
                ++missing;
            }
        } else if (kind == LoadingPanel::StepKind::Atlas) {
            if (std::filesystem::is_directory(ASSETS / "Atlases" / key)) {
                list.emplace_back("Atlases/" + key, Engine::AssetKind::SpriteAtlas);
            } else {
                ++missing;
            }
        }
    }
    return list;
}

// Arguments: the sprites' raster scale in halves (2: 1x, as a 720-wide screen and the headless host draw; 3: 1.5x,
// a 1080-wide phone; 4: 2x) and the processor count the loader is told (four, a phone's; the loader runs one
// load at a time when told more than eight).
void BM_PreloadOfTheLoadingList(benchmark::State& state) {
    Engine::SpriteCache::SetRasterScale(static_cast<float>(state.range(0)) / 2.0f);
    const int64_t processors = state.range(1);
    size_t missing = 0;
    const auto list = PreloadList(missing);
    const Engine::AssetDecoders decoders = Engine::MakeSdlAssetDecoders();
    for (auto _ : state) {
        Engine::SpriteCache cache;
        Engine::FileAssetStore store(ASSETS, cache);
        store.SetDecoders(decoders);
        MyResourceManager manager;
        manager.Init(processors, store);
        size_t pending = list.size();
        for (const auto& [path, kind] : list) {
            manager.Load(
                path, [&pending](const auto&) { --pending; }, kind, false);
        }
        while (pending > 0) {
            manager.Update();
        }
    }
    state.counters["loaded"] = static_cast<double>(list.size());
    state.counters["missing"] = static_cast<double>(missing);
}
BENCHMARK(BM_PreloadOfTheLoadingList)
    ->ArgsProduct({{2, 3, 4}, {4}})
    ->ArgNames({"scale_x2", "processors"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
