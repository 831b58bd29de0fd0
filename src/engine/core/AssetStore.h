// The asset store's contract: start a load of a resource path as a given kind, ask whether it is done, take the
// loaded asset or learn that there is none. The resource loader of the game needs nothing more of it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace Zembrin::Engine {

// One running load, shared by the store's worker and whoever polls it.
class AssetLoad {
public:
    // With `waitOnPoll`, IsDone waits for the load to end, so the poller sees it done at its first look.
    AssetLoad(std::string path, AssetKind kind, bool waitOnPoll = false);

    const std::string& Path() const { return path_; }
    AssetKind Kind() const { return kind_; }
    bool IsDone() const;
    // Blocks until the load has ended.
    void Wait() const;
    // Where this load's end stands among the ends of every load of the process, counted from 1 (0 while it runs):
    // a poller that finds several loads done at once takes them in this order.
    uint64_t FinishOrder() const { return finishOrder_.load(std::memory_order_acquire); }
    // The loaded asset: null before the load is done, and when nothing was found.
    std::shared_ptr<const Asset> Result() const;
    // What went wrong or looked wrong (a missing file, a sprite that did not decode), for the poller to log on
    // the main thread. Read once done.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The producer's side: ends the load (only the first call counts).
    void Finish(std::shared_ptr<const Asset> asset, std::vector<std::string> problems = {});

private:
    std::string path_;
    AssetKind kind_;
    bool waitOnPoll_;
    std::atomic<bool> done_{false};
    std::atomic<uint64_t> finishOrder_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    std::shared_ptr<const Asset> asset_;
    std::vector<std::string> problems_;
};

class AssetStore {
public:
    virtual ~AssetStore() = default;
    // Starts loading `path` as `kind` and returns at once; the load ends on its own (found or not).
    virtual std::shared_ptr<AssetLoad> Start(std::string_view path, AssetKind kind) = 0;
    // Asks the store to keep a bound of `count` loads running at once itself: loads started beyond it wait inside
    // the store, and each begins the moment a running one ends, on the store's own threads, without waiting for
    // whoever started it to look again. False when the store does not (every load then runs as soon as it is
    // started, and the caller keeps its bound by starting no more).
    virtual bool BoundRunningLoads(size_t count) {
        (void)count;
        return false;
    }
};

} // namespace Zembrin::Engine
