// The resource loader's queue, running list and cache.
#include "ui/MyResourceManager.h"

#include <algorithm>
#include <thread>

#include "engine/core/AssetStore.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

namespace {
// The most loads a device is trusted to run at once.
constexpr int64_t MAX_PROCESSORS = 8;
} // namespace

bool RequestInfo::IsDone() const {
    return request && request->IsDone();
}

std::shared_ptr<const Engine::Asset> RequestInfo::Asset() const {
    return request ? request->Result() : nullptr;
}

int32_t MyResourceManager::ProcessorCountFor(int64_t reported) {
    return reported >= 1 && reported <= MAX_PROCESSORS ? static_cast<int32_t>(reported) : 1;
}

void MyResourceManager::Init() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    Init(runtime.GetPlatform().ProcessorCount(), runtime.Assets());
}

void MyResourceManager::Init(int64_t processorCount, Engine::AssetStore& store) {
    mProcessorCount = ProcessorCountFor(processorCount);
    store_ = &store;
}

void MyResourceManager::Load(std::string_view assetName, AssetListener listener, std::optional<Engine::AssetKind> type,
                             bool isKeepInMemory) {
    const Engine::AssetKind kind = type.value_or(Engine::AssetKind::Template);
    if (const auto cached = mDicAaaet.find(assetName); cached != mDicAaaet.end()) {
        if (cached->second.asset->kind != kind) {
            Engine::Log::Warning("Resource " + std::string(assetName) + " was asked for as a " + ToString(kind) +
                                 " but is cached as a " + ToString(cached->second.asset->kind));
        }
        // A copy: the listener may load more and so change the cache under us.
        const std::shared_ptr<const Engine::Asset> asset = cached->second.asset;
        if (listener) {
            listener(asset);
        }
        return;
    }
    if (const auto failed = failed_.find(assetName); failed != failed_.end()) {
        failed_.erase(failed); // asked for again: the next load tells anew
    }
    const auto samePath = [&](const RequestInfo& r) { return r.assetName == assetName; };
    if (auto running = std::find_if(mInLoads.begin(), mInLoads.end(), samePath); running != mInLoads.end()) {
        running->linsteners.push_back(std::move(listener));
        return;
    }
    if (auto waiting = std::find_if(mWaitting.begin(), mWaitting.end(), samePath); waiting != mWaitting.end()) {
        waiting->linsteners.push_back(std::move(listener));
        return;
    }
    RequestInfo request;
    request.assetName = std::string(assetName);
    request.type = kind;
    request.isKeepInMemory = isKeepInMemory;
    request.linsteners.push_back(std::move(listener));
    mWaitting.push_back(std::move(request));
}

const std::string* MyResourceManager::FailureOf(std::string_view assetName) const {
    const auto it = failed_.find(assetName);
    return it == failed_.end() ? nullptr : &it->second;
}

const AssetInfo* MyResourceManager::GetAsset(std::string_view assetName) const {
    const auto it = mDicAaaet.find(assetName);
    return it == mDicAaaet.end() ? nullptr : &it->second;
}

void MyResourceManager::ReleaseAsset(std::string_view assetName) {
    if (const auto it = mDicAaaet.find(assetName); it != mDicAaaet.end() && !it->second.isKeepInMemory) {
        mDicAaaet.erase(it);
    }
}

void MyResourceManager::IsKeepInMemory(std::string_view assetName, bool flag) {
    if (const auto it = mDicAaaet.find(assetName); it != mDicAaaet.end()) {
        it->second.isKeepInMemory = flag;
    }
}

void MyResourceManager::GC() {}

void MyResourceManager::Update() {
    // Last to first, so removing an entry leaves the ones still to visit where they are. A callback may load
    // more (joining a running load or queueing) or even clear everything; the index is checked each time.
    for (size_t i = mInLoads.size(); i-- > 0;) {
        if (i >= mInLoads.size() || !mInLoads[i].IsDone()) {
            continue;
        }
        RequestInfo done = std::move(mInLoads[i]);
        mInLoads.erase(mInLoads.begin() + static_cast<std::ptrdiff_t>(i));
        Complete(done);
    }
    while (store_ && static_cast<int64_t>(mInLoads.size()) < mProcessorCount && !mWaitting.empty()) {
        RequestInfo next = std::move(mWaitting.front());
        mWaitting.pop_front();
        next.request = store_->Start(next.assetName, next.type);
        mInLoads.push_back(std::move(next));
    }
}

void MyResourceManager::Complete(RequestInfo& request) {
    for (const std::string& problem : request.request->Problems()) {
        Engine::Log::Warning("Resource " + request.assetName + ": " + problem);
    }
    const std::shared_ptr<const Engine::Asset> asset = request.Asset();
    if (!asset) {
        // Nobody is called back; the path is neither cached nor queued, so the next Load tries again.
        const std::vector<std::string>& problems = request.request->Problems();
        failed_.insert_or_assign(request.assetName, problems.empty() ? std::string("nothing was found") : problems[0]);
        return;
    }
    mDicAaaet.try_emplace(request.assetName, AssetInfo{asset, request.isKeepInMemory, 0});
    for (const AssetListener& listener : request.linsteners) {
        if (listener) {
            listener(asset);
        }
    }
}

void MyResourceManager::Clear() {
    // The store belongs to the runtime, which goes away after this; nothing starts on it again until Init.
    store_ = nullptr;
    mDicAaaet.clear();
    mInLoads.clear();
    mWaitting.clear();
    failed_.clear();
}

} // namespace Zembrin
