// The game's one resource loader: everything shown or played (panel templates, card and ball templates, sprite
// atlases, fonts, sound clips) is loaded by resource path through it. Loads run asynchronously on the asset store,
// a bounded number at a time; requests for the same path are merged; every loaded asset stays in a cache keyed by
// path, and a request for a cached path is answered at once. Callers pass a callback and never wait.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace Zembrin {

namespace Engine {
class AssetLoad;
class AssetStore;
} // namespace Engine

// Receives the loaded asset (never null).
using AssetListener = std::function<void(const std::shared_ptr<const Engine::Asset>& asset)>;

// A cached asset.
struct AssetInfo {
    std::shared_ptr<const Engine::Asset> asset;
    bool isKeepInMemory = false;
    int32_t stackCount = 0; // kept for the record's shape; nothing counts with it
};

// One load: waiting in the queue (no request yet) or running on the store.
struct RequestInfo {
    std::shared_ptr<Engine::AssetLoad> request;
    bool isKeepInMemory = false;
    std::vector<AssetListener> linsteners; // in the order they asked; may be empty
    std::string assetName;
    Engine::AssetKind type = Engine::AssetKind::Template;

    // The running load has finished (false before it started).
    bool IsDone() const;
    // The loaded asset: null before done, or when nothing was found.
    std::shared_ptr<const Engine::Asset> Asset() const;
};

class MyResourceManager {
public:
    // How many loads may run at once.
    int32_t mProcessorCount = 1;
    // The cache: resource path to asset.
    std::map<std::string, AssetInfo, std::less<>> mDicAaaet;
    // Running loads, at most mProcessorCount after each update.
    std::vector<RequestInfo> mInLoads;
    // Loads not yet started, oldest first.
    std::deque<RequestInfo> mWaitting;

    // At start: as many loads at once as the device has processors, on the runtime's asset store.
    void Init();
    // The same with a given processor count and store (tests, tools). The store must outlive the manager's use.
    void Init(int64_t processorCount, Engine::AssetStore& store);
    // The loads allowed at once for a reported processor count: the count itself from 1 to 8, else 1 (a count
    // that is not believable, 0 or above 8, is not trusted with more).
    static int32_t ProcessorCountFor(int64_t reported);

    // A cached path calls `listener` before returning. Otherwise the request joins a running or waiting load of
    // the same path (which keeps its own type and keep flag) or is queued; `listener` is then called from a later
    // Update, and never when nothing is found. No type means a template.
    void Load(std::string_view assetName, AssetListener listener, std::optional<Engine::AssetKind> type = std::nullopt,
              bool isKeepInMemory = false);
    const AssetInfo* GetAsset(std::string_view assetName) const;
    // Why the last load of a path found nothing (its first problem: a missing or damaged file), or null when it
    // has not failed since it was last asked for.
    const std::string* FailureOf(std::string_view assetName) const;
    // Drops a cached path unless it is kept in memory.
    void ReleaseAsset(std::string_view assetName);
    // Sets the keep flag of a cached path (nothing for a path not cached).
    void IsKeepInMemory(std::string_view assetName, bool flag);
    // Assets are freed as soon as neither the cache nor a caller holds them, so nothing is left to collect.
    void GC();

    // Once per frame: completes the finished loads (their callbacks run here), then starts waiting ones.
    void Update();
    // Ends all pending work without calling anyone back and empties the cache (at shutdown: no load starts
    // again until the next Init).
    void Clear();

private:
    void Complete(RequestInfo& request);

    // The paths whose last load failed, with its first problem; a new request of the path clears its entry.
    std::map<std::string, std::string, std::less<>> failed_;

    Engine::AssetStore* store_ = nullptr;
};

} // namespace Zembrin
