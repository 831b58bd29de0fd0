// Draws a node tree (the canvas, then the overlay above it) onto an SDL renderer: images, text, fills, press and
// disabled looks, clipping. The window and the headless screenshots share it, so both show the same picture.
//
// What it supports: sprites from the atlases (SVG and PNG) tinted by the image's and the node's colour, plain
// rectangles, horizontal, vertical and radial fills, any rotation and scale, UTF-8 text with wrapping, alignment,
// fallback fonts for missing characters and <color=#rrggbb>/<b> spans, a pressed button drawn smaller, a
// disabled button drawn grey, and children clipped to their parent (to its on-screen bounding box).
// Sprites and texts are rasterised once and kept as textures of this renderer; steady frames allocate nothing.
// Sprites the asset store has already decoded (the sprite cache) become textures straight from their pixels; only
// a sprite nobody decoded is read from its file here. For the window it keeps the picture and draws again only
// what changed (RenderChanges).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/SpriteCache.h"
#include "engine/sdl/CanvasViewport.h"

struct SDL_Renderer;

namespace Zembrin::Engine {

class Node;
class SpriteLibrary;
class FontLibrary;

class TreeRenderer {
public:
    // The renderer, sprite and font libraries must outlive this object.
    TreeRenderer(SDL_Renderer* renderer, SpriteLibrary& sprites, FontLibrary& fonts);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Clears the whole output to black and draws `canvas` fitted into it, then `overlay` (may be null) with the
    // same placement. Nothing is drawn outside the canvas's rectangle. Does not present.
    void Render(const Node& canvas, const Node* overlay = nullptr);

    // The same picture, drawn only where it changed: the picture is kept (in the output itself when it keeps its
    // pixels between frames, otherwise in a texture of the output's size copied to the output whole), and only
    // the regions whose drawing differs from the last call's are drawn again. Returns false, leaving the output
    // as it was, when nothing on screen changed (nothing to present); true when the output holds the new
    // picture. Without texture targets, and after InvalidatePicture or a Render, a changed frame is drawn whole.
    bool RenderChanges(const Node& canvas, const Node* overlay = nullptr);
    // The next RenderChanges draws everything (the window's contents were lost, exposed or resized).
    void InvalidatePicture();
    // Whether the output still holds the last picture when the next frame begins (a window whose presents copy
    // rather than flip buffers, a surface). Then RenderChanges draws straight onto it. Off by default.
    void SetOutputKeepsPicture(bool keeps);
    enum class DrawKind { None, Partial, Full };
    // What the last RenderChanges drew, and how many output pixels it drew again.
    DrawKind LastDraw() const;
    int64_t LastDrawnPixels() const;
    // How many times the backdrop (what lies below everything that moved lately) was drawn, ever.
    uint64_t BackdropDrawCount() const;

    // The placement of the last Render (for mapping pointer positions back onto the canvas).
    const CanvasViewport& Viewport() const;
    // The placement a canvas of this size would get in the renderer's current output.
    CanvasViewport FitToOutput(const Node& canvas) const;

    // Where decoded sprites are found (null: always read the files). The cache must outlive this object.
    void UseDecodedSprites(const SpriteCache* cache);

    // Drops every texture (after the graphics device was reset, or to free memory).
    void ClearCaches();
    // Drops the textures made from decoded sprites (and the scaled copies): the game holds those pixels already,
    // so a renderer that draws now and then (the headless screenshots) need not keep a second copy of every
    // sprite it ever drew. They are made again from the decoded pixels, not read from files, when next drawn.
    void ReleaseDecodedSprites();

    // For tests and diagnostics.
    size_t CachedTextCount() const;
    size_t CachedSpriteCount() const;
    uint64_t TextRasterCount() const;     // how many times a text was rasterised, ever
    uint64_t SpriteFileLoadCount() const; // sprites this renderer decoded from their files itself
    uint64_t SpriteCacheUseCount() const; // sprites it took from the decoded-sprite cache

    // Grey-out: colours become their luminance times this, so a disabled button reads as switched off.
    static constexpr float GREY_SHADE = 0.75f;
    // SVG sprites are rasterised at twice their native size, sharp up to a 2x output scale (as the asset store does).
    static constexpr float SVG_RASTER_SCALE = SpriteCache::SVG_RASTER_SCALE;
    // A text not drawn for this many frames gives its texture back.
    static constexpr uint64_t TEXT_EVICT_FRAMES = 600;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Zembrin::Engine
