// The asset store's contract: start a load of a resource path as a given kind, ask whether it is done, take the
// loaded asset or learn that there is none. The resource loader of the game needs nothing more of it.
#pragma once

#include <atomic>
#include <condition_variable>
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
};

} // namespace Zembrin::Engine
