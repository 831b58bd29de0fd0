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

void BM_PreloadOfTheLoadingList(benchmark::State& state) {
    size_t missing = 0;
    const auto list = PreloadList(missing);
    const Engine::AssetDecoders decoders = Engine::MakeSdlAssetDecoders();
    for (auto _ : state) {
        Engine::SpriteCache cache;
        Engine::FileAssetStore store(ASSETS, cache);
        store.SetDecoders(decoders);
        MyResourceManager manager;
        manager.Init(static_cast<int64_t>(std::thread::hardware_concurrency()), store);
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
BENCHMARK(BM_PreloadOfTheLoadingList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
