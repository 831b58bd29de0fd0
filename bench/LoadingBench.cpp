// The loading screen's preload: every template and atlas of its list loaded through the resource loader, on a fresh
// asset store each time (so every file is read and parsed again), at the raster scales of a 720-, a 1080- and a
// 1440-wide screen. Sprites are rasterised every time without a raster cache (as before there was one), on a
// cold start with an empty cache (drawn, and kept for the next start), and on a warm start from the cache a start
// before left. Target: under 300 ms.
#include <filesystem>
#include <random>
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

// How the sprites are come by: always drawn (no cache), drawn and kept (an empty cache), read back (a full one).
enum Cache { NONE = 0, COLD = 1, WARM = 2 };

// Arguments: the sprites' raster scale in halves (2: 1x, as a 720-wide screen and the headless host draw; 3: 1.5x,
// a 1080-wide phone; 4: 2x, a 1440-wide one), the processor count the loader is told (four, a phone's, and one: the
// loader runs one load at a time on a device that reports more than eight, as the development machine does), and
// the cache (above).
void BM_PreloadOfTheLoadingList(benchmark::State& state) {
    Engine::SpriteCache::SetRasterScale(static_cast<float>(state.range(0)) / 2.0f);
    const int64_t processors = state.range(1);
    const auto cache = static_cast<Cache>(state.range(2));
    size_t missing = 0;
    const auto list = PreloadList(missing);
    const Engine::AssetDecoders decoders = Engine::MakeSdlAssetDecoders();
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zembrin-loading-bench-" + std::to_string(random()));
    // `keep`: wait for the cache's writes too (the start before a warm one, which lived long enough to finish them).
    const auto preload = [&](bool keep) {
        Engine::SpriteCache sprites;
        Engine::FileAssetStore store(ASSETS, sprites);
        store.SetDecoders(decoders);
        if (cache != NONE) {
            store.SetRasterCache(folder);
        }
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
        if (keep) {
            store.FinishRasterCacheWrites();
        }
    };
    if (cache == WARM) {
        preload(true); // the start before, which left the cache
    }
    for (auto _ : state) {
        if (cache == COLD) {
            state.PauseTiming();
            std::filesystem::remove_all(folder);
            state.ResumeTiming();
        }
        // The preload is over when the last asset is in: a cold start's writes go on behind it.
        preload(false);
    }
    if (cache == COLD) {
        preload(true);
    }
    std::error_code ec;
    state.counters["loaded"] = static_cast<double>(list.size());
    state.counters["missing"] = static_cast<double>(missing);
    if (cache != NONE) {
        uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
            bytes += entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        }
        state.counters["cache_MB"] = static_cast<double>(bytes) / 1e6;
    }
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PreloadOfTheLoadingList)
    ->ArgsProduct({{2, 3, 4}, {4, 1}, {NONE, COLD, WARM}})
    ->ArgNames({"scale_x2", "processors", "cache"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
