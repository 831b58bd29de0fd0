// Loading and decoding resources from the asset folder on worker threads.
#include "engine/core/FileAssetStore.h"
#include "engine/core/ResourcePath.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "engine/core/FontLibrary.h"
#include "engine/core/InputFile.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/core/Templates.h"

namespace Zembrin::Engine {
namespace {

constexpr std::string_view ATLAS_FOLDER = "Atlases/";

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

// One sprite of an atlas from its file: rasterised or decoded with the decoders when there are any (else only its
// size is read). Null, with `problem` set, when it cannot be used.
std::shared_ptr<const DecodedSprite> DecodeSprite(std::string name, const std::filesystem::path& file,
                                                  const AssetDecoders* decoders, std::string& problem) {
    std::string why;
    std::optional<std::string> bytes = ReadFile(file, MAX_ASSET_BYTES, &why);
    if (!bytes) {
        problem = "cannot read the sprite " + name + " (" + why + ")";
        return nullptr;
    }
    std::optional<Vec2> nativeSize;
    std::optional<RgbaImage> image;
    if (file.extension() == ".svg") {
        nativeSize = SpriteLibrary::ParseSvgSize(*bytes);
        if (decoders && decoders->rasteriseSvg) {
            const auto [w, h] = nativeSize ? SpriteCache::SvgRasterSize(*nativeSize) : std::pair{0, 0};
            image = decoders->rasteriseSvg(*bytes, w, h);
            if (image && !nativeSize) {
                nativeSize = Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
            }
        }
    } else if (decoders && decoders->decodeImage) {
        image = decoders->decodeImage(*bytes);
        if (image) {
            nativeSize = Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
        }
    } else {
        nativeSize = SpriteLibrary::ReadPngSize(file);
    }
    if (decoders && (!image || image->Empty())) {
        problem = "the sprite " + name + " does not decode (" + file.string() + ")";
        return nullptr;
    }
    if (!nativeSize) {
        problem = "the sprite " + name + " has no readable size (" + file.string() + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<DecodedSprite>();
    sprite->name = std::move(name);
    sprite->nativeSize = *nativeSize;
    if (image) {
        sprite->image = std::move(*image);
    }
    return sprite;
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
        // Every queued load gets a worker of its own while there are fewer than the limit.
        if (queue_.size() > idle_ && workers_.size() < MAX_WORKERS) {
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
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) {
            return;
        }
        std::shared_ptr<AssetLoad> load = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Run(*load);
        load.reset();
        lock.lock();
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
        std::string sprite = std::filesystem::relative(file, folder, ec).replace_extension().generic_string();
        auto [entry, added] = files.emplace(std::move(sprite), file);
        if (!added && extension == ".svg") {
            entry->second = file;
        }
    }
    const std::shared_ptr<const AssetDecoders> decoders = Decoders();
    const std::vector<std::pair<std::string, std::filesystem::path>> entries(files.begin(), files.end());
    std::vector<std::shared_ptr<const DecodedSprite>> decoded(entries.size());
    std::vector<std::string> problems(entries.size());
    // The sprites of one atlas are decoded side by side: one large picture (a background) must not hold up the
    // rest. This thread takes part, helped by at most MAX_WORKERS - 1 more.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < entries.size(); i = next++) {
            try {
                decoded[i] =
                    DecodeSprite(name + "/" + entries[i].first, entries[i].second, decoders.get(), problems[i]);
            } catch (const std::exception& e) {
                problems[i] = "cannot decode the sprite " + entries[i].second.string() + ": " + e.what();
            }
        }
    };
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t helperCount = decoders ? std::min({entries.size(), MAX_WORKERS, hardware}) : 1;
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < helperCount; ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = name;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!problems[i].empty()) {
            result.problems.push_back(std::move(problems[i]));
        }
        if (decoded[i]) {
            sprites_.Put(decoded[i]);
            atlas->sprites.emplace(entries[i].first, std::move(decoded[i]));
        }
    }
    result.atlas = std::move(atlas);
    return result;
}

} // namespace Zembrin::Engine
