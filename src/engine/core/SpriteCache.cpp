// The decoded-sprite cache between the asset store's workers and the renderer.
#include "engine/core/SpriteCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Zembrin::Engine {
namespace {

// Keeps decoded sprites by name behind one mutex, and a process-wide raster scale apart from them
// in an atomic, so working out an SVG's size never waits for the cache's lock. Find hands out a
// shared pointer, so a sprite that is replaced or cleared meanwhile stays alive for whoever still
// holds it.
std::atomic<float> rasterScale{SpriteCache::SVG_RASTER_SCALE};

} // namespace

float SpriteCache::RasterScale() {
    return rasterScale.load(std::memory_order_relaxed);
}

void SpriteCache::SetRasterScale(float scale) {
    rasterScale.store(std::clamp(scale, MIN_RASTER_SCALE, SVG_RASTER_SCALE), std::memory_order_relaxed);
}

std::pair<int, int> SpriteCache::SvgRasterSize(Vec2 nativeSize) {
    Vec2 px = nativeSize * RasterScale();
    const float longest = std::max(px.x, px.y);
    if (longest > static_cast<float>(MAX_SPRITE_PIXELS)) {
        // One factor for both sides keeps the shape: 3000x1500 at scale 2 is 6000x3000, which
        // becomes 4096x2048.
        px = px * (static_cast<float>(MAX_SPRITE_PIXELS) / longest);
    }
    return {std::max(1, static_cast<int>(std::lround(px.x))), std::max(1, static_cast<int>(std::lround(px.y)))};
}

void SpriteCache::Put(std::shared_ptr<const DecodedSprite> sprite) {
    if (!sprite || sprite->image.Empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    // std::move is only a cast here: the name is read for the key before the assignment empties
    // the pointer.
    sprites_[sprite->name] = std::move(sprite);
}

std::shared_ptr<const DecodedSprite> SpriteCache::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

size_t SpriteCache::Count() const {
    std::lock_guard lock(mutex_);
    return sprites_.size();
}

void SpriteCache::Clear() {
    std::lock_guard lock(mutex_);
    sprites_.clear();
}

} // namespace Zembrin::Engine
