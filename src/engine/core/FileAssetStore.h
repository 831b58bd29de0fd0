// The asset store over the asset folder: every load reads and decodes its files on a pool of worker threads
// (template JSON parsed into a node tree, SVG sprites rasterised, PNG and WAV files decoded) and hands back a
// finished asset; the main thread only polls. Each atlas is decoded once for the store's life, whether a sprite
// request or a template that names its sprites asked for it first; its sprites then wait in the sprite cache for
// the renderer. With a raster cache folder, SVG sprites rasterised once are read back from it at later starts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/AssetDecoders.h"
#include "engine/core/AssetStore.h"
#include "engine/core/RasterCache.h"

namespace Zembrin::Engine {

class SpriteCache;

class FileAssetStore : public AssetStore {
public:
    // Loads beyond this many at once wait for a free worker.
    static constexpr size_t MAX_WORKERS = 8;

    // `sprites` receives every decoded sprite and must outlive the store.
    FileAssetStore(std::filesystem::path assetDir, SpriteCache& sprites);
    // Loads not yet begun end with nothing; running ones are waited for.
    ~FileAssetStore() override;
    FileAssetStore(const FileAssetStore&) = delete;
    FileAssetStore& operator=(const FileAssetStore&) = delete;

    // The backend's decoders; without them atlases still load (with sizes, without pixels) and sounds do not.
    void SetDecoders(AssetDecoders decoders);
    bool HasDecoders() const;
    // The installed decoders (null before SetDecoders), also for bytes that come from elsewhere, such as a
    // downloaded icon.
    std::shared_ptr<const AssetDecoders> Decoders() const;
    // When set, polling a load waits for it to end: a load is always seen done at the first poll after it
    // started, whatever the machine's speed (the headless host's simulated frames stay reproducible). The store
    // then keeps no bound of its own on loads at once: each runs as it is started, as its starter paces them.
    void SetWaitForLoads(bool wait);
    // Whether an atlas's sprites come with their pixels (true, the default: rasterised or decoded as the atlas
    // loads). False loads their sizes only, nothing rasterised, decoded or read from the raster cache: whoever
    // draws a sprite then makes its pixels from its file the first time it draws it (the headless host, whose
    // screenshots may draw few of them or none). Set it before anything loads.
    void SetSpritePixels(bool withPixels);
    // Where rasterised SVG sprites are kept between starts (a folder of the data folder); empty keeps none. Set
    // it before anything loads.
    void SetRasterCache(std::filesystem::path folder);
    std::filesystem::path RasterCacheFolder() const;
    // Sprites drawn anew are written to the raster cache by a thread of their own, after their load has ended, so
    // a first start takes no longer for keeping them. Waits until every raster handed to it is written (tests,
    // tools); a store that closes before drops those still waiting, and the next start draws them again.
    void FinishRasterCacheWrites();

    std::shared_ptr<AssetLoad> Start(std::string_view path, AssetKind kind) override;
    // At most `count` loads (1 to MAX_WORKERS) run at once, the next starting on the worker that ended one. False
    // (and no bound) while polls wait for loads.
    bool BoundRunningLoads(size_t count) override;
    // The same load on the calling thread (tools and checks).
    std::shared_ptr<const Asset> LoadNow(std::string_view path, AssetKind kind,
                                         std::vector<std::string>* problems = nullptr);

    const std::filesystem::path& AssetDir() const { return assetDir_; }
    size_t WorkerCount() const;

    // A resource path that stays inside the asset folder: relative, no "." or ".." segments, no backslashes.
    static bool IsSafePath(std::string_view path);

private:
    struct AtlasResult {
        std::shared_ptr<const SpriteAtlas> atlas;
        std::vector<std::string> problems;
    };
    struct RasterToWrite {
        RasterCache::Key key;
        std::shared_ptr<const DecodedSprite> sprite;
    };
    struct QueuedRaster {
        std::shared_ptr<const RasterCache> cache;
        RasterToWrite raster;
    };

    void WorkerLoop();
    void Run(AssetLoad& load);
    std::shared_ptr<const Asset> Load(std::string_view path, AssetKind kind, std::vector<std::string>& problems);
    std::shared_ptr<const Asset> LoadTemplate(std::string_view path, std::vector<std::string>& problems);
    std::shared_ptr<const Asset> LoadAtlas(std::string_view path, std::vector<std::string>& problems);
    std::shared_ptr<const Asset> LoadFont(std::string_view path, std::vector<std::string>& problems);
    std::shared_ptr<const Asset> LoadSound(std::string_view path, std::vector<std::string>& problems);
    // The atlas, decoded by this call or by whichever load asked first (waiting for it). Failures are not kept,
    // so a later load looks at the disk again.
    AtlasResult Atlas(const std::string& name);
    AtlasResult DecodeAtlas(const std::string& name);
    void KeepRasters(const std::shared_ptr<const RasterCache>& cache, std::vector<RasterToWrite> rasters);
    void CacheWriterLoop();

    std::filesystem::path assetDir_;
    SpriteCache& sprites_;
    std::atomic<bool> waitForLoads_{false};
    std::atomic<bool> spritePixels_{true};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<AssetLoad>> queue_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    size_t running_ = 0;
    size_t runLimit_ = MAX_WORKERS;
    bool stopping_ = false;
    std::shared_ptr<const AssetDecoders> decoders_;
    std::shared_ptr<const RasterCache> rasterCache_;
    // The raster cache could not be written (said once for the store's life).
    std::atomic<bool> rasterCacheFailed_{false};

    // The raster cache's writer and what waits for it.
    std::mutex cacheMutex_;
    std::condition_variable cacheWake_;
    std::condition_variable cacheIdle_;
    std::deque<QueuedRaster> cacheQueue_;
    std::thread cacheWriter_;
    bool cacheBusy_ = false;
    bool cacheStopping_ = false;
    std::map<std::string, std::shared_future<AtlasResult>, std::less<>> atlases_;
};

} // namespace Zembrin::Engine
