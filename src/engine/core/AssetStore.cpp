// A running load's shared state.
#include "engine/core/AssetStore.h"

namespace Zembrin::Engine {
namespace {

// Ends counted over the process, so two stores' loads still compare.
std::atomic<uint64_t> finishedLoads{0};

} // namespace

AssetLoad::AssetLoad(std::string path, AssetKind kind, bool waitOnPoll)
    : path_(std::move(path)), kind_(kind), waitOnPoll_(waitOnPoll) {}

bool AssetLoad::IsDone() const {
    // With waitOnPoll_ set this call blocks, so a thread that must itself call Finish may not poll
    // it first.
    if (waitOnPoll_) {
        Wait();
    }
    return done_.load(std::memory_order_acquire);
}

void AssetLoad::Wait() const {
    if (done_.load(std::memory_order_acquire)) {
        return;
    }
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_.load(std::memory_order_acquire); });
}

std::shared_ptr<const Asset> AssetLoad::Result() const {
    // The acquire read pairs with the release store in Finish, so asset_ can be read here without
    // the lock.
    return done_.load(std::memory_order_acquire) ? asset_ : nullptr;
}

void AssetLoad::Finish(std::shared_ptr<const Asset> asset, std::vector<std::string> problems) {
    {
        std::lock_guard lock(mutex_);
        // A later call leaves the first result untouched and takes no finish number.
        if (done_.load(std::memory_order_relaxed)) {
            return;
        }
        asset_ = std::move(asset);
        problems_ = std::move(problems);
        // fetch_add returns the old count, so the first load to end gets 1. It is stored before
        // done_, so whoever sees the load done also sees its order.
        finishOrder_.store(finishedLoads.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
        done_.store(true, std::memory_order_release);
    }
    finished_.notify_all();
}

} // namespace Zembrin::Engine
