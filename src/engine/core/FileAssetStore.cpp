// Loading and decoding resources from the asset folder on worker threads.
#include "engine/core/FileAssetStore.h"
#include "engine/core/ResourcePath.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <set>

#include "engine/core/ContentHash.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/RasterCache.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/core/Templates.h"

namespace Zembrin::Engine {
namespace {

constexpr std::string_view ATLAS_FOLDER = "Atlases/";
// How much the raster cache's writer defers to every other thread (0 to 19).
constexpr int CACHE_WRITER_NICENESS = 10;

// The largest picture or sound file read (the game's largest is a few hundred kilobytes).
constexpr size_t MAX_ASSET_BYTES = 64u * 1024u * 1024u;

// The file's bytes; nothing, with the reason in `why`, when it is missing, not a regular file (never waiting on a
// FIFO) or too large.
std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string* why = nullptr) {
    InputFile::Result read = InputFile::Read(file, maxBytes);
    if (!read) {
        if (why) {
            *why = read.why;
        }
        return std::nullopt;
    }
    return std::move(read.text);
}

std::filesystem::path WithExtension(const std::filesystem::path& dir, std::string_view path, const char* extension) {
    return dir / (std::string(path) + extension);
}

bool IsFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The atlas of a sprite name: what comes before its first slash ("Boot" of "Boot/ball_b").
void AddAtlasOf(std::string_view sprite, std::set<std::string, std::less<>>& atlases) {
    const size_t slash = sprite.find('/');
    if (slash != std::string_view::npos && slash > 0) {
        atlases.emplace(sprite.substr(0, slash));
    }
}

void CollectAtlases(const Node& node, std::set<std::string, std::less<>>& atlases) {
    if (const ImageComponent* image = node.Image(); image && !image->sprite.empty()) {
        AddAtlasOf(image->sprite, atlases);
    }
    if (const SkeletalClip* clip = node.Clip()) {
        for (const ClipAnimation& animation : clip->animations) {
            for (const ClipTrack& track : animation.tracks) {
                for (const std::string& frame : track.frames) {
                    AddAtlasOf(frame, atlases);
                }
            }
        }
    }
    for (const auto& child : node.Children()) {
        CollectAtlases(*child, atlases);
    }
}

// What the sprites of one atlas share while it decodes.
struct SpriteContext {
    const AssetDecoders* decoders = nullptr;
    const RasterCache* cache = nullptr; // null: every SVG is rasterised
    std::string atlas;
    int scaleHundredths = 100;
};

// What decoding one sprite came to.
struct SpriteOutcome {
    std::shared_ptr<const DecodedSprite> sprite;
    std::string problem;                    // why there is no sprite
    std::string note;                       // something wrong that did not stop it (a damaged cache file)
    std::optional<uint64_t> svgHash;        // an SVG's, when the cache was asked
    bool missed = false;                    // the cache had no usable raster of it
    std::optional<RasterCache::Key> toKeep; // drawn here: to be written to the cache under this key

    // Between the two passes: an SVG still to be drawn, at this size.
    std::string name;
    std::optional<std::string> svg;
    std::optional<Vec2> nativeSize;
    int width = 0;
    int height = 0;
};

// The sprite of `image`, or the outcome's problem when it cannot be used.
void MakeSprite(SpriteOutcome& outcome, std::optional<RgbaImage> image, const std::filesystem::path& file,
                bool decoding) {
    if (decoding && (!image || image->Empty())) {
        outcome.problem = "the sprite " + outcome.name + " does not decode (" + file.string() + ")";
        return;
    }
    if (image && !outcome.nativeSize) {
        outcome.nativeSize = Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
    }
    if (!outcome.nativeSize) {
        outcome.problem = "the sprite " + outcome.name + " has no readable size (" + file.string() + ")";
        return;
    }
    auto sprite = std::make_shared<DecodedSprite>();
    sprite->name = std::move(outcome.name);
    sprite->nativeSize = *outcome.nativeSize;
    if (image) {
        sprite->image = std::move(*image);
    }
    outcome.sprite = std::move(sprite);
}

// One sprite of an atlas from its file, first pass: read, and decoded with the decoders when there are any (else
// only its size is read). An SVG's raster is taken from the cache when it holds a sound one; one that must be drawn
// is left for the second pass (DrawSprite), with its document and its size.
SpriteOutcome ReadSprite(std::string name, const std::filesystem::path& file, const SpriteContext& context) {
    SpriteOutcome outcome;
    outcome.name = std::move(name);
    const AssetDecoders* decoders = context.decoders;
    std::string why;
    std::optional<std::string> bytes = ReadFile(file, MAX_ASSET_BYTES, &why);
    if (!bytes) {
        outcome.problem = "cannot read the sprite " + outcome.name + " (" + why + ")";
        return outcome;
    }
    std::optional<RgbaImage> image;
    if (file.extension() == ".svg") {
        outcome.nativeSize = SpriteLibrary::ParseSvgSize(*bytes);
        if (decoders && decoders->rasteriseSvg) {
            const auto [w, h] = outcome.nativeSize ? SpriteCache::SvgRasterSize(*outcome.nativeSize) : std::pair{0, 0};
            if (context.cache) {
                const RasterCache::Key key{context.atlas, ContentHash(*bytes), context.scaleHundredths};
                outcome.svgHash = key.svgHash;
                RasterCache::Lookup kept = context.cache->Find(key, w, h);
                if (kept.status == RasterCache::Status::Hit) {
                    MakeSprite(outcome, std::move(kept.image), file, true);
                    return outcome;
                }
                outcome.missed = true;
                outcome.toKeep = key;
                if (kept.status == RasterCache::Status::Damaged) {
                    outcome.note = "the kept raster of the sprite " + outcome.name + " is damaged (" + kept.why +
                                   "); it is drawn again";
                }
            }
            outcome.svg = std::move(bytes);
            outcome.width = w;
            outcome.height = h;
            return outcome;
        }
    } else if (decoders && decoders->decodeImage) {
        image = decoders->decodeImage(*bytes);
    } else {
        outcome.nativeSize = SpriteLibrary::ReadPngSize(file);
    }
    MakeSprite(outcome, std::move(image), file, decoders != nullptr);
    return outcome;
}

// The second pass: an SVG the first left to be drawn.
void DrawSprite(SpriteOutcome& outcome, const std::filesystem::path& file, const SpriteContext& context) {
    std::optional<RgbaImage> image = context.decoders->rasteriseSvg(*outcome.svg, outcome.width, outcome.height);
    outcome.svg.reset();
    if (!image || image->Empty()) {
        outcome.toKeep.reset();
    }
    MakeSprite(outcome, std::move(image), file, true);
}

// Runs `work(i)` for every i below `count` on this thread and up to `helpers` more, each taking the next index.
template <class Work>
void RunSideBySide(size_t count, size_t helpers, const Work& work) {
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::min(helpers, count > 0 ? count - 1 : 0); ++i) {
        threads.emplace_back(run);
    }
    run();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace

FileAssetStore::FileAssetStore(std::filesystem::path assetDir, SpriteCache& sprites)
    : assetDir_(std::move(assetDir)), sprites_(sprites) {}

FileAssetStore::~FileAssetStore() {
    std::deque<std::shared_ptr<AssetLoad>> pending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    {
        // Rasters not yet written are drawn again at the next start; the one being written is finished.
        std::lock_guard lock(cacheMutex_);
        cacheStopping_ = true;
        cacheQueue_.clear();
    }
    cacheWake_.notify_all();
    if (cacheWriter_.joinable()) {
        cacheWriter_.join();
    }
    for (const auto& load : pending) {
        load->Finish(nullptr, {"the asset store closed before " + load->Path() + " was loaded"});
    }
}

bool FileAssetStore::IsSafePath(std::string_view path) { return IsSafeResourcePath(path); }

void FileAssetStore::SetDecoders(AssetDecoders decoders) {
    auto shared = std::make_shared<const AssetDecoders>(std::move(decoders));
    std::lock_guard lock(mutex_);
    decoders_ = std::move(shared);
}

bool FileAssetStore::HasDecoders() const {
    return Decoders() != nullptr;
}

std::shared_ptr<const AssetDecoders> FileAssetStore::Decoders() const {
    std::lock_guard lock(mutex_);
    return decoders_;
}

void FileAssetStore::SetWaitForLoads(bool wait) {
    waitForLoads_ = wait;
    if (wait) {
        {
            std::lock_guard lock(mutex_);
            runLimit_ = MAX_WORKERS;
        }
        wake_.notify_all();
    }
}

bool FileAssetStore::BoundRunningLoads(size_t count) {
    if (waitForLoads_) {
        return false;
    }
    const size_t limit = std::clamp<size_t>(count, 1, MAX_WORKERS);
    {
        std::lock_guard lock(mutex_);
        if (limit == runLimit_) {
            return true;
        }
        runLimit_ = limit;
    }
    wake_.notify_all();
    return true;
}

void FileAssetStore::SetSpritePixels(bool withPixels) {
    spritePixels_ = withPixels;
}

void FileAssetStore::SetRasterCache(std::filesystem::path folder) {
    auto cache = folder.empty() ? nullptr : std::make_shared<const RasterCache>(std::move(folder));
    std::lock_guard lock(mutex_);
    rasterCache_ = std::move(cache);
}

void FileAssetStore::KeepRasters(const std::shared_ptr<const RasterCache>& cache, std::vector<RasterToWrite> rasters) {
    if (!cache || rasters.empty()) {
        return;
    }
    {
        std::lock_guard lock(cacheMutex_);
        if (cacheStopping_) {
            return;
        }
        for (RasterToWrite& raster : rasters) {
            cacheQueue_.push_back({cache, std::move(raster)});
        }
        if (!cacheWriter_.joinable()) {
            cacheWriter_ = std::thread([this] { CacheWriterLoop(); });
        }
    }
    cacheWake_.notify_one();
}

void FileAssetStore::CacheWriterLoop() {
    // Below the loads in the scheduler's eyes: the pixels are kept with what the game leaves of the processors.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), CACHE_WRITER_NICENESS);
    std::unique_lock lock(cacheMutex_);
    while (true) {
        cacheWake_.wait(lock, [this] { return cacheStopping_ || !cacheQueue_.empty(); });
        if (cacheQueue_.empty()) {
            return; // stopping
        }
        auto [cache, raster] = std::move(cacheQueue_.front());
        cacheQueue_.pop_front();
        cacheBusy_ = true;
        lock.unlock();
        const std::optional<std::string> failure = cache->Store(raster.key, raster.sprite->image);
        if (failure && !rasterCacheFailed_.exchange(true)) {
            Log::Warning("Sprites: cannot keep their rasters (" + *failure + "); they are drawn again at every start");
        }
        raster.sprite.reset();
        lock.lock();
        cacheBusy_ = false;
        if (cacheQueue_.empty()) {
            cacheIdle_.notify_all();
        }
    }
}

void FileAssetStore::FinishRasterCacheWrites() {
    std::unique_lock lock(cacheMutex_);
    cacheIdle_.wait(lock, [this] { return cacheQueue_.empty() && !cacheBusy_; });
}

std::filesystem::path FileAssetStore::RasterCacheFolder() const {
    std::lock_guard lock(mutex_);
    return rasterCache_ ? rasterCache_->Folder() : std::filesystem::path();
}

size_t FileAssetStore::WorkerCount() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

std::shared_ptr<AssetLoad> FileAssetStore::Start(std::string_view path, AssetKind kind) {
    auto load = std::make_shared<AssetLoad>(std::string(path), kind, waitForLoads_);
    if (!IsSafePath(path)) {
        load->Finish(nullptr,
                     {"refused the resource path \"" + std::string(path) + "\" (it must stay inside the assets)"});
        return load;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            load->Finish(nullptr, {"the asset store is closing"});
            return load;
        }
        queue_.push_back(load);
        // Every queued load gets a worker of its own while there are fewer than may run at once.
        if (queue_.size() > idle_ && workers_.size() < runLimit_) {
            workers_.emplace_back([this] { WorkerLoop(); });
        }
    }
    wake_.notify_one();
    return load;
}

void FileAssetStore::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        // A worker that ends a load takes the next one at once, while no more than the bound run.
        wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && running_ < runLimit_); });
        --idle_;
        if (stopping_) {
            return;
        }
        std::shared_ptr<AssetLoad> load = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        Run(*load);
        load.reset();
        lock.lock();
        --running_;
    }
}

void FileAssetStore::Run(AssetLoad& load) {
    std::vector<std::string> problems;
    std::shared_ptr<const Asset> asset;
    try {
        asset = Load(load.Path(), load.Kind(), problems);
    } catch (const std::exception& e) {
        asset.reset();
        problems.push_back(std::string("cannot load ") + load.Path() + ": " + e.what());
    }
    load.Finish(std::move(asset), std::move(problems));
}

std::shared_ptr<const Asset> FileAssetStore::LoadNow(std::string_view path, AssetKind kind,
                                                     std::vector<std::string>* problems) {
    AssetLoad load{std::string(path), kind};
    if (!IsSafePath(path)) {
        load.Finish(nullptr, {"refused the resource path \"" + std::string(path) + "\""});
    } else {
        Run(load);
    }
    if (problems) {
        *problems = load.Problems();
    }
    return load.Result();
}

std::shared_ptr<const Asset> FileAssetStore::Load(std::string_view path, AssetKind kind,
                                                  std::vector<std::string>& problems) {
    switch (kind) {
    case AssetKind::Template:
        return LoadTemplate(path, problems);
    case AssetKind::SpriteAtlas:
        return LoadAtlas(path, problems);
    case AssetKind::Font:
        return LoadFont(path, problems);
    case AssetKind::Sound:
        return LoadSound(path, problems);
    }
    return nullptr;
}

std::shared_ptr<const Asset> FileAssetStore::LoadTemplate(std::string_view path, std::vector<std::string>& problems) {
    const std::filesystem::path file = WithExtension(assetDir_, path, ".json");
    std::string why;
    std::optional<std::string> text = ReadFile(file, Templates::MAX_FILE_BYTES, &why);
    if (!text) {
        problems.push_back("no template " + std::string(path) + " (" + why + ")");
        return nullptr;
    }
    std::unique_ptr<Node> root = TemplateJson::Read(*text, why);
    if (!root) {
        problems.push_back("the template " + std::string(path) + " (" + file.string() + ") is malformed: " + why);
        return nullptr;
    }
    root->SetName(Templates::BaseName(path));
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::Template;
    asset->path = std::string(path);

    // The atlases its pictures name are decoded with it, so the first frame that shows it finds their pixels.
    std::set<std::string, std::less<>> atlases;
    CollectAtlases(*root, atlases);
    for (const std::string& name : atlases) {
        if (!IsSafePath(name)) {
            problems.push_back("the template " + std::string(path) + " names sprites of the atlas \"" + name +
                               "\", which is not a plain folder name");
            continue;
        }
        AtlasResult result = Atlas(name);
        problems.insert(problems.end(), result.problems.begin(), result.problems.end());
        if (result.atlas) {
            asset->atlases.push_back(name);
        }
    }
    asset->prototype = std::shared_ptr<const Node>(std::move(root));
    return asset;
}

std::shared_ptr<const Asset> FileAssetStore::LoadAtlas(std::string_view path, std::vector<std::string>& problems) {
    if (path.substr(0, ATLAS_FOLDER.size()) != ATLAS_FOLDER || path.size() == ATLAS_FOLDER.size()) {
        std::string problem = "not an atlas path (Atlases/<name>): ";
        problem += path;
        problems.push_back(std::move(problem));
        return nullptr;
    }
    AtlasResult result = Atlas(std::string(path.substr(ATLAS_FOLDER.size())));
    problems.insert(problems.end(), result.problems.begin(), result.problems.end());
    if (!result.atlas) {
        return nullptr;
    }
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::SpriteAtlas;
    asset->path = std::string(path);
    asset->atlas = std::move(result.atlas);
    return asset;
}

std::shared_ptr<const Asset> FileAssetStore::LoadFont(std::string_view path, std::vector<std::string>& problems) {
    const std::filesystem::path file = WithExtension(assetDir_, path, ".json");
    if (!IsFile(file)) {
        problems.push_back("no font " + std::string(path) + " (" + file.string() + ")");
        return nullptr;
    }
    FontLibrary library(assetDir_);
    const FontResource* font = library.Find(path);
    if (!font) {
        problems.push_back("the font " + std::string(path) + " names no usable font file");
        return nullptr;
    }
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::Font;
    asset->path = std::string(path);
    asset->font = std::make_shared<const FontResource>(*font);
    return asset;
}

std::shared_ptr<const Asset> FileAssetStore::LoadSound(std::string_view path, std::vector<std::string>& problems) {
    const std::filesystem::path file = WithExtension(assetDir_, path, ".wav");
    std::string why;
    std::optional<std::string> bytes = ReadFile(file, MAX_ASSET_BYTES, &why);
    if (!bytes) {
        problems.push_back("no sound " + std::string(path) + " (" + why + ")");
        return nullptr;
    }
    const std::shared_ptr<const AssetDecoders> decoders = Decoders();
    if (!decoders || !decoders->decodeWav) {
        problems.push_back("no sound decoder is installed for " + std::string(path));
        return nullptr;
    }
    std::optional<DecodedSound> sound = decoders->decodeWav(*bytes);
    if (!sound || sound->samples.empty()) {
        problems.push_back("the sound " + std::string(path) + " does not decode");
        return nullptr;
    }
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::Sound;
    asset->path = std::string(path);
    asset->sound = std::make_shared<const DecodedSound>(std::move(*sound));
    return asset;
}

FileAssetStore::AtlasResult FileAssetStore::Atlas(const std::string& name) {
    std::promise<AtlasResult> promise;
    std::shared_future<AtlasResult> future;
    bool mine = false;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = atlases_.find(name); it != atlases_.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            atlases_.emplace(name, future);
            mine = true;
        }
    }
    if (!mine) {
        // Another load is decoding it (or has): its problems were reported with that load.
        return {future.get().atlas, {}};
    }
    AtlasResult result;
    try {
        result = DecodeAtlas(name);
    } catch (const std::exception& e) {
        result = {nullptr, {"cannot decode the atlas " + name + ": " + e.what()}};
    }
    if (!result.atlas) {
        std::lock_guard lock(mutex_);
        atlases_.erase(name);
    }
    promise.set_value(result);
    return result;
}

FileAssetStore::AtlasResult FileAssetStore::DecodeAtlas(const std::string& name) {
    AtlasResult result;
    const std::filesystem::path folder = assetDir_ / "Atlases" / name;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        result.problems.push_back("no atlas " + name + " (" + folder.string() + ")");
        return result;
    }
    // Sprite name inside the atlas to its file: the SVG when both an SVG and a PNG exist.
    std::map<std::string, std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const std::filesystem::path& file = it->path();
        const std::string extension = file.extension().string();
        if (extension != ".svg" && extension != ".png") {
            continue;
        }
        // Lexically: a sprite that is a link to a file elsewhere keeps the name of where it stands.
        std::string sprite = file.lexically_relative(folder).replace_extension().generic_string();
        auto [entry, added] = files.emplace(std::move(sprite), file);
        if (!added && extension == ".svg") {
            entry->second = file;
        }
    }
    SpriteContext context;
    std::shared_ptr<const RasterCache> cache;
    // Without pixels, every sprite is read as it is without decoders: its size only.
    const bool withPixels = spritePixels_;
    const std::shared_ptr<const AssetDecoders> decoders = withPixels ? Decoders() : nullptr;
    if (withPixels) {
        std::lock_guard lock(mutex_);
        cache = rasterCache_;
    }
    context.decoders = decoders.get();
    context.cache = cache.get();
    context.atlas = name;
    context.scaleHundredths = static_cast<int>(std::lround(SpriteCache::RasterScale() * 100.0f));
    const std::vector<std::pair<std::string, std::filesystem::path>> entries(files.begin(), files.end());
    std::vector<SpriteOutcome> decoded(entries.size());
    const auto guarded = [&](size_t i, const auto& step) {
        try {
            step();
        } catch (const std::exception& e) {
            decoded[i].problem = "cannot decode the sprite " + entries[i].second.string() + ": " + e.what();
            decoded[i].svg.reset();
        }
    };
    // The sprites of one atlas are decoded side by side: one large picture (a background) must not hold up the
    // rest. This thread takes part, helped by at most MAX_WORKERS - 1 more. The first pass reads every file (and
    // every kept raster); the second draws what the cache did not have, the largest first, so that the largest,
    // which takes longest, is not left to the end with the others all done.
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = decoders ? std::min(MAX_WORKERS, hardware) - 1 : 0;
    RunSideBySide(entries.size(), helpers, [&](size_t i) {
        guarded(i, [&] { decoded[i] = ReadSprite(name + "/" + entries[i].first, entries[i].second, context); });
    });
    std::vector<size_t> toDraw;
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i].svg) {
            toDraw.push_back(i);
        }
    }
    const auto area = [&](size_t i) { return static_cast<int64_t>(decoded[i].width) * decoded[i].height; };
    std::stable_sort(toDraw.begin(), toDraw.end(), [&](size_t a, size_t b) { return area(a) > area(b); });
    RunSideBySide(toDraw.size(), helpers, [&](size_t k) {
        const size_t i = toDraw[k];
        guarded(i, [&] { DrawSprite(decoded[i], entries[i].second, context); });
    });
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = name;
    std::set<uint64_t> kept;
    bool missed = false;
    std::vector<RasterToWrite> toWrite;
    for (size_t i = 0; i < entries.size(); ++i) {
        SpriteOutcome& outcome = decoded[i];
        for (std::string* text : {&outcome.note, &outcome.problem}) {
            if (!text->empty()) {
                result.problems.push_back(std::move(*text));
            }
        }
        if (outcome.svgHash) {
            kept.insert(*outcome.svgHash);
        }
        missed = missed || outcome.missed;
        if (outcome.sprite) {
            if (outcome.toKeep) {
                toWrite.push_back({std::move(*outcome.toKeep), outcome.sprite});
            }
            sprites_.Put(outcome.sprite);
            atlas->sprites.emplace(entries[i].first, std::move(outcome.sprite));
        }
    }
    KeepRasters(cache, std::move(toWrite));
    // Files of sprites that changed or went away are left only where something was drawn anew.
    if (cache && missed) {
        cache->Prune(name, context.scaleHundredths, kept);
    }
    result.atlas = std::move(atlas);
    return result;
}

} // namespace Zembrin::Engine
