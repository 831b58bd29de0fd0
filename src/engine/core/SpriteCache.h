// Sprites decoded off the main thread, by name ("Atlas/sprite"), waiting for a renderer to turn them into textures.
// The asset store fills it from its worker threads and the renderer reads it on the main thread, so every call
// takes the cache's lock (only on a renderer's texture miss, never per drawn sprite).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/AssetDecoders.h"
#include "engine/core/Math.h"

namespace Zembrin::Engine {

struct DecodedSprite {
    std::string name; // "Atlas/sprite", as an image names it
    Vec2 nativeSize;  // logical pixels
    RgbaImage image;  // empty when no decoder was installed; the renderer then reads the file itself
};

class SpriteCache {
public:
    // SVG sprites are rasterised at twice their native size by default, sharp up to a 2x output scale. A host that
    // knows its output scale sets the raster scale to it before anything loads (the headless host draws at 1x; a
    // window at its pixels per canvas pixel), so no sprite holds four times the pixels it is ever drawn with.
    static constexpr float SVG_RASTER_SCALE = 2.0f;
    static constexpr float MIN_RASTER_SCALE = 1.0f;
    static float RasterScale();
    // Clamped to MIN_RASTER_SCALE..SVG_RASTER_SCALE.
    static void SetRasterScale(float scale);
    // Larger rasters are scaled down to this many pixels a side (textures beyond it fail on small GPUs).
    static constexpr int MAX_SPRITE_PIXELS = 4096;
    // The pixel size an SVG of this native size is rasterised at.
    static std::pair<int, int> SvgRasterSize(Vec2 nativeSize);

    // Adds or replaces a sprite (only sprites with pixels are worth keeping).
    void Put(std::shared_ptr<const DecodedSprite> sprite);
    std::shared_ptr<const DecodedSprite> Find(std::string_view name) const;
    size_t Count() const;
    void Clear();

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const DecodedSprite>, NameHash, std::equal_to<>> sprites_;
};

} // namespace Zembrin::Engine
