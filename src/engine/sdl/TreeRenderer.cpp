// Drawing the node tree through SDL_Renderer: geometry for images and fills, SDL_image for sprites, SDL_ttf for
// text (laid out by engine/core/TextLayout), with texture caches so a steady frame only issues draw calls.
//
// Sections:
//   helpers        colours, compositing the pieces of a text, meshes (at the top, unmarked)
//   State          the caches of sprites, texts and scaled copies, the opaque blocks, clearing, the canvas's fit
//   frame          the walk of the tree: visibility, alpha, the pressed and grey looks, clipping
//   images         quads and fills, sprite textures and their grey copies
//   text           text textures: the TextLayout measured with SDL_ttf and the fallback fonts, drawn run by run
//   TreeRenderer   the public class over its state (at the end)
#include "engine/sdl/TreeRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/DamageTracker.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/core/TextLayout.h"

namespace Zembrin::Engine {
namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr Color MISSING_SPRITE{1.0f, 0.0f, 1.0f, 1.0f};

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
Color Greyed(Color c) {
    const float l = Luminance(c) * TreeRenderer::GREY_SHADE;
    return {l, l, l, c.a};
}

// Draws `src` over `dst` (both ARGB8888, straight alpha) with its top-left at (dx, dy).
void CompositeOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst->h) {
            continue;
        }
        const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst->w) {
                continue;
            }
            const Uint32 s = srow[x];
            const Uint32 sa = s >> 24;
            if (sa == 0) {
                continue;
            }
            const Uint32 d = drow[tx];
            const Uint32 da = d >> 24;
            const Uint32 dw = da * (255 - sa) / 255; // what shows of the destination
            const Uint32 oa = sa + dw;
            const auto channel = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * dw) / oa) << shift;
            };
            drow[tx] = (oa << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

SDL_Surface* ToArgb(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return surface;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// A turned quad larger than this on the output, in pixels, is drawn in pieces no larger (at most MAX_PIECES on a
// side).
constexpr float MAX_TRIANGLE_EXTENT = 256.0f;
constexpr int MAX_PIECES = 16;

struct Mesh {
    std::array<SDL_Vertex, 8> vertices{};
    std::array<int, 18> indices{};
    int vertexCount = 0;
    int indexCount = 0;
};

} // namespace

struct TreeRenderer::State {
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct SpriteEntry {
        SDL_Texture* texture = nullptr;
        SDL_Texture* grey = nullptr;
        bool greyTried = false;
        bool failed = false;
        Vec2 size{1, 1}; // native size, for keeping the aspect
        std::filesystem::path path;
        std::shared_ptr<const DecodedSprite> decoded; // the pixels it was made from, when they came decoded
    };
    struct TextEntry {
        NodeHandle node;
        uint64_t revision = 0;
        std::string text;
        std::string font;
        int fontSize = 0;
        Color color;
        TextAlign align = TextAlign::Center;
        bool rich = false;
        bool wrap = false;
        bool grey = false;
        int wrapWidth = 0;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0;
    };
    // What a laid-out line measures once its runs are rasterised.
    struct LineBox {
        int width = 0;
        int ascent = 0;
        int height = 0;
    };
    struct Piece {
        SDL_Surface* surface;
        size_t line;
        int x;
        TTF_Font* font;
    };

    SDL_Renderer* renderer;
    SpriteLibrary& sprites;
    FontLibrary& fonts;
    const SpriteCache* decodedSprites = nullptr;
    uint64_t spriteFileLoads = 0;
    uint64_t spriteCacheUses = 0;
    bool ttfReady = false;
    CanvasViewport viewport;
    float textScale = 0.0f; // the output scale the cached texts and fonts were made for
    uint64_t frame = 0;
    uint64_t rasterCount = 0;
    std::unordered_map<std::string, SpriteEntry, NameHash, std::equal_to<>> spriteCache;
    std::unordered_map<const Node*, TextEntry> textCache;
    std::unordered_map<std::string, TTF_Font*> fontCache;
    std::unordered_set<std::string> loggedFonts;
    // Scratch space of the text rasterisation, kept between texts.
    TextLayout layout;
    std::vector<LineBox> lineBoxes;
    std::vector<Piece> pieces;
    std::string scratch;

    // Sprites drawn at another size than their texture's, kept at that size: the software renderer blends an
    // unscaled copy many times faster than it scales one. A fixed table, so drawing never allocates; a size seen
    // in two frames in a row gets its texture (a size that changes every frame, as under a scale tween, never
    // does), and an entry unused for a while gives its slot back.
    struct ScaledEntry {
        SDL_Texture* source = nullptr;
        int w = 0;
        int h = 0;
        SDL_Texture* scaled = nullptr;
        uint64_t lastFrame = 0;
        uint64_t firstFrame = 0;
    };
    static constexpr size_t SCALED_SLOTS = 2048;
    static constexpr uint64_t SCALED_STALE_FRAMES = 120;
    std::array<ScaledEntry, SCALED_SLOTS> scaledCache{};
    bool softwareRenderer = false;

    // The software renderer blends every pixel of a sprite even where it is opaque, at several times the cost of
    // a copy; a full-screen background alone took half the frame. So each large texture keeps the biggest block
    // of fully opaque pixels found about its centre, and an untinted one-to-one blit copies that block and only
    // blends the border around it. Over an opaque output (the frame is cleared opaque) a copied opaque pixel is
    // exactly the blended one, so the picture does not change. Filled when a texture is made, dropped with it.
    struct OpaqueBlock {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    // Below this many pixels a block is not worth the extra blits.
    static constexpr int OPAQUE_BLOCK_MIN_PIXELS = 64 * 64;
    std::unordered_map<const SDL_Texture*, OpaqueBlock> opaqueBlocks;

    // The kept picture (see RenderChanges). Textures are known there by a serial number, so that a text made
    // anew at the address of the old one still counts as changed.
    enum class Pass { Draw, Collect };
    Pass pass = Pass::Draw;
    bool cull = false;      // a region's pass: draws wholly outside the clip are skipped
    SDL_Rect currentClip{}; // the clip of the node being drawn
    uint64_t opKey = 0;     // who is drawing: the node, and whether its image or its text
    DamageTracker damage;
    std::unordered_map<const SDL_Texture*, uint64_t> textureSerials;
    uint64_t textureSerial = 0;
    bool outputKeepsPicture = false; // the output keeps its pixels between frames: no layer needed
    bool pictureValid = false;       // the kept picture is what the last frame's list describes
    SDL_Texture* layer = nullptr;
    int layerWidth = 0;
    int layerHeight = 0;
    bool layerFailed = false;
    int stillFrames = 0;
    int settleDraws = 0;
    // The backdrop (see UpdateBackdrop), and which of the listed draws a pass makes.
    static constexpr uint64_t BACKDROP_STILL_FRAMES = 120;
    SDL_Texture* backdrop = nullptr;
    int backdropWidth = 0;
    int backdropHeight = 0;
    size_t backdropCount = 0;
    uint64_t backdropFingerprint = 0;
    bool backdropFailed = false;
    uint64_t backdropDraws = 0;
    size_t drawFrom = 0;
    size_t drawUntil = DamageTracker::NOT_LISTED;
    DrawKind lastDraw = DrawKind::None;
    int64_t lastDrawnPixels = 0;

    // Every texture of this renderer is destroyed here, so that a later texture at the same address never
    // inherits an opaque block, a scaled copy or the serial number the kept picture knows it by: a text that
    // changed (the number of a recycled ball) gets a new texture, often at the old one's address, and must not be
    // drawn from the old text's copy.
    void DestroyTexture(SDL_Texture* texture) {
        if (!texture) {
            return;
        }
        for (ScaledEntry& e : scaledCache) {
            if (e.source == texture) {
                ReleaseScaled(e);
            }
        }
        opaqueBlocks.erase(texture);
        textureSerials.erase(texture);
        SDL_DestroyTexture(texture);
    }
    // A scaled copy is never the source of another, so it goes without the search above.
    void ReleaseScaled(ScaledEntry& e) {
        if (e.scaled) {
            opaqueBlocks.erase(e.scaled);
            textureSerials.erase(e.scaled);
            SDL_DestroyTexture(e.scaled);
        }
        e = ScaledEntry{};
    }

    // The opaque block of w x h pixels whose alpha `opaque(x, y)` reads: the longest opaque run of the middle
    // row, grown up and down while the rows stay opaque across it. Empty when too small.
    template <class IsOpaque>
    static OpaqueBlock FindOpaqueBlock(int w, int h, IsOpaque&& opaque) {
        if (w <= 0 || h <= 0 || w * h < OPAQUE_BLOCK_MIN_PIXELS) {
            return {};
        }
        const int mid = h / 2;
        int bestX = 0, bestW = 0;
        for (int x = 0; x < w;) {
            if (!opaque(x, mid)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && opaque(x, mid)) {
                ++x;
            }
            if (x - start > bestW) {
                bestX = start;
                bestW = x - start;
            }
        }
        if (bestW == 0) {
            return {};
        }
        const auto rowOpaque = [&](int y) {
            for (int x = bestX; x < bestX + bestW; ++x) {
                if (!opaque(x, y)) {
                    return false;
                }
            }
            return true;
        };
        int top = mid, bottom = mid + 1;
        while (top > 0 && rowOpaque(top - 1)) {
            --top;
        }
        while (bottom < h && rowOpaque(bottom)) {
            ++bottom;
        }
        const OpaqueBlock block{bestX, top, bestW, bottom - top};
        return block.w * block.h >= OPAQUE_BLOCK_MIN_PIXELS ? block : OpaqueBlock{};
    }

    void NoteOpaqueBlock(const SDL_Texture* texture, const OpaqueBlock& block) {
        if (block.w > 0 && block.h > 0) {
            opaqueBlocks[texture] = block;
        } else {
            opaqueBlocks.erase(texture);
        }
    }

    // The block of a surface a texture is made from (only for the software renderer, where it pays).
    void NoteOpaqueBlock(const SDL_Texture* texture, SDL_Surface* surface) {
        OpaqueBlock block;
        if (softwareRenderer && surface && !SDL_HasColorKey(surface) && SDL_LockSurface(surface) == 0) {
            const SDL_PixelFormat& format = *surface->format;
            if (format.Amask == 0 && format.palette == nullptr) {
                block = surface->w * surface->h >= OPAQUE_BLOCK_MIN_PIXELS ? OpaqueBlock{0, 0, surface->w, surface->h}
                                                                           : OpaqueBlock{};
            } else if (format.BytesPerPixel == 4) {
                const auto* pixels = static_cast<const Uint8*>(surface->pixels);
                const int pitch = surface->pitch;
                const Uint32 amask = format.Amask;
                block = FindOpaqueBlock(surface->w, surface->h, [&](int x, int y) {
                    return (reinterpret_cast<const Uint32*>(pixels + y * pitch)[x] & amask) == amask;
                });
            }
            SDL_UnlockSurface(surface);
        }
        NoteOpaqueBlock(texture, block);
    }

    // Blits the whole texture one to one at (x, y), untinted: its opaque block copied, the rest blended. False
    // when it has no opaque block (nothing is drawn then).
    bool CopyOverOpaque(SDL_Texture* texture, int x, int y) {
        const auto it = opaqueBlocks.find(texture);
        if (it == opaqueBlocks.end()) {
            return false;
        }
        const OpaqueBlock& b = it->second;
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const auto blit = [&](int sx, int sy, int sw, int sh) {
            if (sw > 0 && sh > 0) {
                const SDL_Rect from{sx, sy, sw, sh};
                const SDL_Rect to{x + sx, y + sy, sw, sh};
                SDL_RenderCopy(renderer, texture, &from, &to);
            }
        };
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        blit(b.x, b.y, b.w, b.h);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        blit(0, 0, tw, b.y);
        blit(0, b.y + b.h, tw, th - b.y - b.h);
        blit(0, b.y, b.x, b.h);
        blit(b.x + b.w, b.y, tw - b.x - b.w, b.h);
        return true;
    }

    State(SDL_Renderer* r, SpriteLibrary& s, FontLibrary& f) : renderer(r), sprites(s), fonts(f) {
        SDL_RendererInfo info{};
        softwareRenderer = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (TTF_Init() < 0) {
            Log::Error(std::string("Text is off: cannot start the font engine: ") + TTF_GetError());
        } else {
            ttfReady = true;
        }
    }

    ~State() {
        Clear();
        if (ttfReady) {
            TTF_Quit();
        }
    }

    void ClearTexts() {
        for (auto& [node, entry] : textCache) {
            if (entry.texture) {
                DestroyTexture(entry.texture);
            }
        }
        textCache.clear();
        for (auto& [key, font] : fontCache) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        fontCache.clear();
    }

    void ClearScaled() {
        for (ScaledEntry& e : scaledCache) {
            ReleaseScaled(e);
        }
    }

    // The texture to blit for `source` drawn at w x h pixels: a kept copy at that size, or the source itself.
    SDL_Texture* ScaledCopy(SDL_Texture* source, int w, int h) {
        if (!softwareRenderer || w <= 0 || h <= 0 || w > 2048 || h > 2048) {
            return source;
        }
        const size_t hash = (std::hash<const void*>{}(source) ^ (static_cast<size_t>(w) * 73856093u) ^
                             (static_cast<size_t>(h) * 19349663u)) %
                            SCALED_SLOTS;
        ScaledEntry& e = scaledCache[hash];
        if (e.source != source || e.w != w || e.h != h) {
            if (e.source && e.lastFrame + SCALED_STALE_FRAMES > frame) {
                return source; // the slot is in use by another size
            }
            ReleaseScaled(e);
            e = ScaledEntry{source, w, h, nullptr, frame, frame};
            return source;
        }
        e.lastFrame = frame;
        if (!e.scaled && e.firstFrame < frame) {
            e.scaled = MakeScaled(source, w, h);
        }
        return e.scaled ? e.scaled : source;
    }

    SDL_Texture* MakeScaled(SDL_Texture* source, int w, int h) {
        SDL_Texture* scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scaled) {
            return nullptr;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        if (clipped) {
            SDL_RenderGetClipRect(renderer, &clip);
        }
        SDL_SetRenderTarget(renderer, scaled);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(source, &mode);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer, source, nullptr, nullptr);
        SDL_SetTextureBlendMode(source, mode);
        // The copy's own opaque block, from its pixels as scaled.
        OpaqueBlock block;
        if (w * h >= OPAQUE_BLOCK_MIN_PIXELS) {
            std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
            if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0) {
                block = FindOpaqueBlock(w, h, [&](int x, int y) {
                    return (pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >> 24) ==
                           0xFF;
                });
            }
        }
        NoteOpaqueBlock(scaled, block);
        SDL_SetRenderTarget(renderer, previous);
        SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
        return scaled;
    }

    void Clear() {
        DestroyLayer();
        DestroyBackdrop();
        ClearScaled();
        ClearTexts();
        for (auto& [name, entry] : spriteCache) {
            if (entry.texture) {
                DestroyTexture(entry.texture);
            }
            if (entry.grey) {
                DestroyTexture(entry.grey);
            }
        }
        spriteCache.clear();
    }

    // The textures of sprites made from decoded pixels, their grey looks and every scaled copy: made again from
    // the same pixels when next drawn. Texts and sprites read from their files stay.
    void ReleaseDecodedSprites() {
        ClearScaled();
        for (auto it = spriteCache.begin(); it != spriteCache.end();) {
            SpriteEntry& entry = it->second;
            if (!entry.decoded) {
                ++it;
                continue;
            }
            if (entry.texture) {
                DestroyTexture(entry.texture);
            }
            if (entry.grey) {
                DestroyTexture(entry.grey);
            }
            it = spriteCache.erase(it);
        }
        // The kept picture's list names the old textures.
        pictureValid = false;
    }

    static Rect CanvasRect(const Node& canvas) {
        const Vec2 p = canvas.LocalPosition();
        const Rect r = canvas.LocalRect();
        return {p.x + r.x, p.y + r.y, r.w, r.h};
    }

    CanvasViewport Fit(const Node& canvas) const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return CanvasViewport::Fit(w, h, CanvasRect(canvas));
    }

    // --- frame ---

    // Fits the canvas into the output for a new frame; texts are made anew when the output's scale changed.
    // Returns the canvas's rectangle in output pixels.
    SDL_Rect BeginFrame(const Node& canvas) {
        ++frame;
        viewport = Fit(canvas);
        if (viewport.scale != textScale) {
            // Texts and fonts are rasterised for the output scale; a new window size makes new ones.
            ClearTexts();
            textScale = viewport.scale;
        }
        return {static_cast<int>(viewport.x), static_cast<int>(viewport.y),
                static_cast<int>(std::lround(viewport.PixelWidth())),
                static_cast<int>(std::lround(viewport.PixelHeight()))};
    }

    // Both trees in drawing order, inside `clip` (drawn, or in the collect pass only listed).
    void Walk(const Node& canvas, const Node* overlay, const SDL_Rect& clip) {
        const Affine worldToPixel = viewport.WorldToPixel();
        DrawNode(canvas, worldToPixel, 1.0f, false, clip);
        if (overlay) {
            DrawNode(*overlay, worldToPixel, 1.0f, false, clip);
        }
    }

    // The whole picture on the current target: black, then the trees inside the canvas's rectangle.
    void DrawWhole(const Node& canvas, const Node* overlay, const SDL_Rect& canvasClip) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (canvasClip.w > 0 && canvasClip.h > 0) {
            SDL_RenderSetClipRect(renderer, &canvasClip);
            Walk(canvas, overlay, canvasClip);
            SDL_RenderSetClipRect(renderer, nullptr);
        }
    }

    void Render(const Node& canvas, const Node* overlay) {
        // Drawn over the output: the kept picture (in it, or copied to it) is not what the output shows any more,
        // so the next RenderChanges draws whole.
        pictureValid = false;
        const SDL_Rect canvasClip = BeginFrame(canvas);
        DrawWhole(canvas, overlay, canvasClip);
        SweepTexts();
    }

    // --- the kept picture ---
    //
    // The window's picture is kept from one frame to the next: in the output itself where it keeps its pixels
    // between presents, otherwise in a texture of the output's size (the layer) copied to the output whole once
    // drawn. Each frame first walks the trees without drawing and lists every draw they would make, with a
    // fingerprint of exactly what it sends (texture, vertices, colours, clip); the damage tracker compares the
    // list with the last frame's. Nothing changed: nothing is drawn. Some draws changed: only their old and new
    // pixels are drawn again, everything that overlaps them included, in the same order, clipped to those
    // regions. What does not move is never drawn again, so a pulsing button costs its own square. And what lies
    // below everything that moved lately is kept drawn in a texture too (the backdrop): a region drawn again
    // starts as a copy of it and only the draws above it are made, so the background under a pulsing button is
    // not drawn again either.

    // Drawn in regions, the picture can differ from the whole one by a shade at a few edges: the software
    // renderer resamples a scaled sprite cut by a clip rectangle from a slightly different origin and makes its
    // kept scaled copies on a sprite's second sighting, and a texture target rounds shapes lying on half pixels
    // the other way than the window does (so the backdrop's pixels may differ from those drawn straight into
    // the window). So after such regions were drawn, once the picture has been still for SETTLE_FRAMES, it is
    // drawn whole (twice in software): a still picture is exactly the whole one.
    static constexpr int SETTLE_FRAMES = 30;

    static PixelRect ToPixelRect(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

    // Every pixel a mesh may touch (filtering and rounding to whole pixels reach a little past its corners).
    static PixelRect MeshBounds(const Mesh& mesh) {
        if (mesh.vertexCount == 0) {
            return {};
        }
        float minX = mesh.vertices[0].position.x, maxX = minX;
        float minY = mesh.vertices[0].position.y, maxY = minY;
        for (int i = 1; i < mesh.vertexCount; ++i) {
            const SDL_FPoint& p = mesh.vertices[static_cast<size_t>(i)].position;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY)) {
            return {}; // a degenerate transform draws nothing
        }
        static constexpr float LIMIT = 1.0e7f; // far off any output, and still a whole number of pixels
        const auto floorTo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -LIMIT, LIMIT))) - 2; };
        const auto ceilTo = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -LIMIT, LIMIT))) + 2; };
        const int x0 = floorTo(minX), y0 = floorTo(minY);
        return {x0, y0, ceilTo(maxX) - x0, ceilTo(maxY) - y0};
    }

    static uint64_t Mix(uint64_t h, uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h * 0x100000001B3ull;
    }
    static uint64_t Bits(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }

    // The collect pass's stand-in for drawing: what this draw would send, and where.
    void Record(SDL_Texture* texture, const Mesh& mesh) {
        const PixelRect bounds = MeshBounds(mesh).Intersected(ToPixelRect(currentClip));
        if (bounds.Empty()) {
            return;
        }
        uint64_t h = 0xCBF29CE484222325ull;
        if (texture) {
            const auto it = textureSerials.find(texture);
            h = Mix(h, it != textureSerials.end() ? it->second : reinterpret_cast<uintptr_t>(texture));
        }
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(currentClip.x)) << 32 |
                       static_cast<uint32_t>(currentClip.y));
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(currentClip.w)) << 32 |
                       static_cast<uint32_t>(currentClip.h));
        h = Mix(h, static_cast<uint64_t>(mesh.vertexCount) << 32 | static_cast<uint32_t>(mesh.indexCount));
        for (int i = 0; i < mesh.vertexCount; ++i) {
            const SDL_Vertex& v = mesh.vertices[static_cast<size_t>(i)];
            h = Mix(h, Bits(v.position.x) << 32 | Bits(v.position.y));
            h = Mix(h, Bits(v.tex_coord.x) << 32 | Bits(v.tex_coord.y));
            h = Mix(h, static_cast<uint64_t>(v.color.r) << 24 | static_cast<uint64_t>(v.color.g) << 16 |
                           static_cast<uint64_t>(v.color.b) << 8 | v.color.a);
        }
        for (int i = 0; i < mesh.indexCount; ++i) {
            h = Mix(h, static_cast<uint64_t>(mesh.indices[static_cast<size_t>(i)]));
        }
        damage.Add(opKey, h, bounds);
    }

    static uint64_t OpKey(const Node& node, bool text) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&node)) * 2u + (text ? 1u : 0u);
    }

    // A layer of the output's size; false when this renderer cannot draw into textures (then every changed
    // frame is drawn whole, straight onto the output).
    bool EnsureLayer(int w, int h) {
        if (layer && layerWidth == w && layerHeight == h) {
            return true;
        }
        DestroyLayer();
        if (layerFailed) {
            return false;
        }
        layer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!layer) {
            layerFailed = true;
            Log::Warning(std::string("No kept picture, every change draws the whole window: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(layer, SDL_ScaleModeNearest);
        layerWidth = w;
        layerHeight = h;
        return true;
    }

    // Keeps the backdrop in step with the list the last collect pass made: the draws that have not changed for
    // BACKDROP_STILL_FRAMES from the first on, drawn over black. Made again when those draws changed or more of
    // them settled. True when the backdrop can be used this frame.
    bool UpdateBackdrop(const Node& canvas, const Node* overlay, const SDL_Rect& canvasClip, int w, int h) {
        const size_t stable = damage.StableCount(BACKDROP_STILL_FRAMES);
        const bool valid = backdrop && backdropWidth == w && backdropHeight == h && backdropCount > 0 &&
                           damage.PrefixFingerprint(backdropCount) == backdropFingerprint;
        if ((valid && stable <= backdropCount) || (!valid && stable == 0) || backdropFailed) {
            return valid;
        }
        if (!backdrop || backdropWidth != w || backdropHeight != h) {
            DestroyBackdrop();
            backdrop = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!backdrop) {
                backdropFailed = true;
                return false;
            }
            SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdrop, SDL_ScaleModeNearest);
            backdropWidth = w;
            backdropHeight = h;
        }
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, backdrop);
        drawUntil = stable;
        DrawWhole(canvas, overlay, canvasClip);
        drawUntil = DamageTracker::NOT_LISTED;
        SDL_SetRenderTarget(renderer, target);
        backdropCount = stable;
        backdropFingerprint = damage.PrefixFingerprint(stable);
        ++backdropDraws;
        return true;
    }

    void DestroyBackdrop() {
        if (backdrop) {
            SDL_DestroyTexture(backdrop);
            backdrop = nullptr;
        }
        backdropCount = 0;
    }

    void DestroyLayer() {
        if (layer) {
            SDL_DestroyTexture(layer);
            layer = nullptr;
        }
        pictureValid = false;
    }

    bool RenderChanges(const Node& canvas, const Node* overlay) {
        lastDraw = DrawKind::None;
        lastDrawnPixels = 0;
        const SDL_Rect canvasClip = BeginFrame(canvas);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w <= 0 || h <= 0) {
            return false;
        }
        const bool direct = outputKeepsPicture;
        const bool kept = direct || EnsureLayer(w, h);
        if (!pictureValid) {
            damage.Invalidate();
        }
        pass = Pass::Collect;
        damage.Begin();
        if (canvasClip.w > 0 && canvasClip.h > 0) {
            Walk(canvas, overlay, canvasClip);
        }
        pass = Pass::Draw;
        const Damage& changes = damage.End({0, 0, w, h});
        SweepTexts();

        bool whole = changes.full || !kept;
        if (changes.None()) {
            if (settleDraws == 0 || ++stillFrames < SETTLE_FRAMES) {
                return false;
            }
            --settleDraws;
            whole = true;
        } else {
            stillFrames = 0;
            settleDraws = whole && softwareRenderer ? 1 : 0;
        }

        if (!direct && kept) {
            SDL_SetRenderTarget(renderer, layer);
        }
        if (whole) {
            DrawWhole(canvas, overlay, canvasClip);
            lastDraw = DrawKind::Full;
            lastDrawnPixels = static_cast<int64_t>(w) * h;
        } else {
            const bool fromBackdrop = UpdateBackdrop(canvas, overlay, canvasClip, w, h);
            for (const PixelRect& r : changes.rects) {
                const SDL_Rect region{r.x, r.y, r.w, r.h};
                SDL_RenderSetClipRect(renderer, &region);
                if (fromBackdrop) {
                    SDL_RenderCopy(renderer, backdrop, &region, &region);
                    drawFrom = backdropCount;
                } else {
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                    SDL_RenderFillRect(renderer, &region);
                }
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                cull = true;
                Walk(canvas, overlay, region);
                cull = false;
                drawFrom = 0;
                lastDrawnPixels += r.Area();
            }
            SDL_RenderSetClipRect(renderer, nullptr);
            lastDraw = DrawKind::Partial;
            settleDraws = softwareRenderer ? 2 : (fromBackdrop && direct ? 1 : 0);
        }
        if (!direct && kept) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        }
        pictureValid = kept;
        return true;
    }

    void SweepTexts() {
        for (auto it = textCache.begin(); it != textCache.end();) {
            TextEntry& e = it->second;
            if (!e.node.Get() || frame - e.lastFrame > TEXT_EVICT_FRAMES) {
                if (e.texture) {
                    DestroyTexture(e.texture);
                }
                it = textCache.erase(it);
            } else {
                ++it;
            }
        }
    }

    void DrawNode(const Node& node, const Affine& parentToPixel, float parentAlpha, bool grey, const SDL_Rect& clip) {
        if (!node.ActiveSelf() || node.IsDestroyed()) {
            return;
        }
        currentClip = clip;
        const float alpha = parentAlpha * node.alpha;
        if (alpha <= 0.0f) {
            return;
        }
        Affine toPixel = parentToPixel * node.LocalToParent();
        const Rect rect = node.LocalRect();
        if (const ClickListener* click = node.Click()) {
            if (click->pressed && click->pressScale != 1.0f) {
                // Pressed buttons shrink about their centre, children included.
                const Vec2 c = rect.Center();
                const float s = click->pressScale;
                toPixel = toPixel * Affine{s, 0.0f, 0.0f, s, c.x - s * c.x, c.y - s * c.y};
            }
            if (!click->enabled && click->greyOut) {
                grey = true;
            }
        }
        if (node.Image()) {
            opKey = OpKey(node, false);
            DrawImage(node, *node.Image(), rect, toPixel, alpha, grey);
        }
        if (node.Text()) {
            opKey = OpKey(node, true);
            DrawText(node, *node.Text(), rect, toPixel, alpha, grey);
        }
        if (node.ChildCount() == 0) {
            return;
        }
        SDL_Rect childClip = clip;
        if (node.clipChildren) {
            const std::array<Vec2, 4> corners{toPixel.Apply({rect.x, rect.y}), toPixel.Apply({rect.x + rect.w, rect.y}),
                                              toPixel.Apply({rect.x, rect.y + rect.h}),
                                              toPixel.Apply({rect.x + rect.w, rect.y + rect.h})};
            float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
            for (const Vec2& p : corners) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
            const SDL_Rect own{x0, y0, static_cast<int>(std::lround(maxX)) - x0,
                               static_cast<int>(std::lround(maxY)) - y0};
            // An empty clip rectangle would switch clipping off altogether, so nothing below is drawn instead.
            if (!SDL_IntersectRect(&clip, &own, &childClip)) {
                return;
            }
            if (pass == Pass::Draw) {
                SDL_RenderSetClipRect(renderer, &childClip);
            }
        }
        for (const auto& child : node.Children()) {
            DrawNode(*child, toPixel, alpha, grey, childClip);
        }
        if (node.clipChildren && pass == Pass::Draw) {
            SDL_RenderSetClipRect(renderer, &clip);
        }
    }

    // --- images ---

    static void AddVertex(Mesh& mesh, const Affine& toPixel, const Rect& uvRect, Vec2 local, SDL_Color color) {
        const Vec2 p = toPixel.Apply(local);
        SDL_Vertex& v = mesh.vertices[static_cast<size_t>(mesh.vertexCount++)];
        v.position = {p.x, p.y};
        v.color = color;
        // Texture rows run downwards, local y upwards.
        v.tex_coord = {(local.x - uvRect.x) / uvRect.w, 1.0f - (local.y - uvRect.y) / uvRect.h};
    }

    static void AddQuad(Mesh& mesh, const Affine& toPixel, const Rect& uvRect, Vec2 lo, Vec2 hi, SDL_Color color) {
        const int base = mesh.vertexCount;
        AddVertex(mesh, toPixel, uvRect, {lo.x, hi.y}, color);
        AddVertex(mesh, toPixel, uvRect, {hi.x, hi.y}, color);
        AddVertex(mesh, toPixel, uvRect, {hi.x, lo.y}, color);
        AddVertex(mesh, toPixel, uvRect, {lo.x, lo.y}, color);
        for (int k : {0, 1, 2, 0, 2, 3}) {
            mesh.indices[static_cast<size_t>(mesh.indexCount++)] = base + k;
        }
    }

    // The point where a ray from the rectangle's centre at `angle` (radians, counter-clockwise from +x) leaves it.
    static Vec2 RayToEdge(const Rect& r, float angle) {
        const Vec2 c = r.Center();
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float hw = r.w * 0.5f, hh = r.h * 0.5f;
        float t = std::numeric_limits<float>::max();
        if (std::fabs(dx) > 1e-6f) {
            t = std::min(t, hw / std::fabs(dx));
        }
        if (std::fabs(dy) > 1e-6f) {
            t = std::min(t, hh / std::fabs(dy));
        }
        return {c.x + dx * t, c.y + dy * t};
    }

    // A radial fill: the part of the rectangle swept from the origin direction by `fill` of a turn.
    static void AddRadial(Mesh& mesh, const Affine& toPixel, const Rect& r, float fill, int origin, bool clockwise,
                          SDL_Color color) {
        // Origins: 0 top, 1 right, 2 bottom, 3 left.
        static constexpr std::array<float, 4> START{PI / 2, 0.0f, -PI / 2, PI};
        const float start = START[static_cast<size_t>(std::clamp(origin, 0, 3))];
        const float dir = clockwise ? -1.0f : 1.0f;
        const float sweep = fill * 2.0f * PI;
        const Vec2 c = r.Center();
        // Corners inside the sweep, by how far round they are.
        std::array<std::pair<float, Vec2>, 4> corners{};
        int cornerCount = 0;
        for (const Vec2 corner :
             {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
            float turn = dir * (std::atan2(corner.y - c.y, corner.x - c.x) - start);
            turn = std::fmod(turn, 2.0f * PI);
            if (turn < 0.0f) {
                turn += 2.0f * PI;
            }
            if (turn > 0.0f && turn < sweep) {
                corners[static_cast<size_t>(cornerCount++)] = {turn, corner};
            }
        }
        // At most four: an insertion sort (std::sort here trips a false array-bounds warning of the optimiser).
        for (int i = 1; i < cornerCount; ++i) {
            for (int k = i; k > 0 && corners[static_cast<size_t>(k)].first < corners[static_cast<size_t>(k - 1)].first;
                 --k) {
                std::swap(corners[static_cast<size_t>(k)], corners[static_cast<size_t>(k - 1)]);
            }
        }
        AddVertex(mesh, toPixel, r, c, color);
        AddVertex(mesh, toPixel, r, RayToEdge(r, start), color);
        for (int k = 0; k < cornerCount; ++k) {
            AddVertex(mesh, toPixel, r, corners[static_cast<size_t>(k)].second, color);
        }
        AddVertex(mesh, toPixel, r, RayToEdge(r, start + dir * sweep), color);
        for (int k = 1; k + 1 < mesh.vertexCount; ++k) {
            mesh.indices[static_cast<size_t>(mesh.indexCount++)] = 0;
            mesh.indices[static_cast<size_t>(mesh.indexCount++)] = k;
            mesh.indices[static_cast<size_t>(mesh.indexCount++)] = k + 1;
        }
    }

    // Draws a mesh. A quad that is not rotated goes through the plain copy path instead of triangles: the
    // software renderer blits it many times faster, and every backend draws it the same.
    void Submit(SDL_Texture* texture, const Mesh& mesh) {
        if (pass == Pass::Collect) {
            Record(texture, mesh);
            return;
        }
        if (cull && !MeshBounds(mesh).Intersects(ToPixelRect(currentClip))) {
            return;
        }
        if (drawFrom > 0 || drawUntil != DamageTracker::NOT_LISTED) {
            const size_t index = damage.IndexOf(opKey);
            if (index < drawFrom || index >= drawUntil) {
                return;
            }
        }
        if (mesh.vertexCount == 4 && mesh.indexCount == 6) {
            const SDL_Vertex& a = mesh.vertices[0];
            const SDL_Vertex& b = mesh.vertices[1];
            const SDL_Vertex& c = mesh.vertices[2];
            const SDL_Vertex& d = mesh.vertices[3];
            const bool aligned = a.position.y == b.position.y && b.position.x == c.position.x &&
                                 c.position.y == d.position.y && d.position.x == a.position.x &&
                                 a.position.x < c.position.x && a.position.y < c.position.y;
            const SDL_Color col = a.color;
            if (aligned) {
                const SDL_FRect dst{a.position.x, a.position.y, c.position.x - a.position.x,
                                    c.position.y - a.position.y};
                if (!texture) {
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
                    SDL_RenderFillRectF(renderer, &dst);
                    return;
                }
                int tw = 0, th = 0;
                SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
                const float u0 = a.tex_coord.x, v0 = a.tex_coord.y, u1 = c.tex_coord.x, v1 = c.tex_coord.y;
                if (u0 <= u1 && v0 <= v1) {
                    const int sx = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
                    const int sy = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
                    const SDL_Rect src{sx, sy, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - sx,
                                       static_cast<int>(std::lround(v1 * static_cast<float>(th))) - sy};
                    if (src.w > 0 && src.h > 0) {
                        SDL_Texture* drawn = texture;
                        const SDL_Rect* from = &src;
                        SDL_FRect to = dst;
                        const int pw = static_cast<int>(std::lround(dst.w)), ph = static_cast<int>(std::lround(dst.h));
                        const bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
                        if (whole && (pw != tw || ph != th)) {
                            drawn = ScaledCopy(texture, pw, ph);
                            if (drawn != texture) {
                                // Whole pixels, so the copy is blitted one to one.
                                from = nullptr;
                                to = {std::round(dst.x), std::round(dst.y), static_cast<float>(pw),
                                      static_cast<float>(ph)};
                            }
                        }
                        // A one-to-one blit on whole pixels, untinted: its opaque block is copied.
                        const bool oneToOne = (from == nullptr || whole) &&
                                              to.w == static_cast<float>(drawn == texture ? tw : pw) &&
                                              to.h == static_cast<float>(drawn == texture ? th : ph) &&
                                              to.x == std::floor(to.x) && to.y == std::floor(to.y);
                        if (oneToOne && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255 &&
                            CopyOverOpaque(drawn, static_cast<int>(to.x), static_cast<int>(to.y))) {
                            return;
                        }
                        SDL_SetTextureColorMod(drawn, col.r, col.g, col.b);
                        SDL_SetTextureAlphaMod(drawn, col.a);
                        SDL_RenderCopyF(renderer, drawn, from, &to);
                        SDL_SetTextureColorMod(drawn, 255, 255, 255);
                        SDL_SetTextureAlphaMod(drawn, 255);
                        return;
                    }
                }
            }
        }
        if (mesh.vertexCount == 4 && mesh.indexCount == 6 && SubmitInPieces(texture, mesh)) {
            return;
        }
        SDL_RenderGeometry(renderer, texture, mesh.vertices.data(), mesh.vertexCount, mesh.indices.data(),
                           mesh.indexCount);
    }

    // The software renderer's triangles lose precision once they grow large (a turned sprite several hundred
    // pixels wide comes out as stripes), so a large turned quad is drawn as a grid of smaller ones: the corners of
    // the pieces are interpolated exactly, and together they cover the same pixels.
    bool SubmitInPieces(SDL_Texture* texture, const Mesh& mesh) {
        float x0 = mesh.vertices[0].position.x, x1 = x0, y0 = mesh.vertices[0].position.y, y1 = y0;
        for (int k = 1; k < 4; ++k) {
            x0 = std::min(x0, mesh.vertices[static_cast<size_t>(k)].position.x);
            x1 = std::max(x1, mesh.vertices[static_cast<size_t>(k)].position.x);
            y0 = std::min(y0, mesh.vertices[static_cast<size_t>(k)].position.y);
            y1 = std::max(y1, mesh.vertices[static_cast<size_t>(k)].position.y);
        }
        const float extent = std::max(x1 - x0, y1 - y0);
        if (extent <= MAX_TRIANGLE_EXTENT) {
            return false;
        }
        const int n = std::min(MAX_PIECES, static_cast<int>(std::ceil(extent / MAX_TRIANGLE_EXTENT)));
        // Vertices 0..3 are the corners (top-left, top-right, bottom-right, bottom-left) as AddQuad makes them.
        const SDL_Vertex& tl = mesh.vertices[0];
        const SDL_Vertex& tr = mesh.vertices[1];
        const SDL_Vertex& br = mesh.vertices[2];
        const SDL_Vertex& bl = mesh.vertices[3];
        const auto at = [&](int i, int j) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            const auto mix = [&](float a, float b, float c, float d) {
                return (a * (1.0f - u) + b * u) * (1.0f - v) + (d * (1.0f - u) + c * u) * v;
            };
            SDL_Vertex out = tl;
            out.position = {mix(tl.position.x, tr.position.x, br.position.x, bl.position.x),
                            mix(tl.position.y, tr.position.y, br.position.y, bl.position.y)};
            out.tex_coord = {mix(tl.tex_coord.x, tr.tex_coord.x, br.tex_coord.x, bl.tex_coord.x),
                             mix(tl.tex_coord.y, tr.tex_coord.y, br.tex_coord.y, bl.tex_coord.y)};
            return out;
        };
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        vertices.reserve(static_cast<size_t>((n + 1) * (n + 1)));
        indices.reserve(static_cast<size_t>(n * n * 6));
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                vertices.push_back(at(i, j));
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i;
                const int b = a + 1;
                const int c = a + n + 2;
                const int d = a + n + 1;
                for (int k : {a, b, c, a, c, d}) {
                    indices.push_back(k);
                }
            }
        }
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        return true;
    }

    void DrawImage(const Node& node, const ImageComponent& image, Rect rect, const Affine& toPixel, float alpha,
                   bool grey) {
        if (rect.w <= 0.0f || rect.h <= 0.0f) {
            return;
        }
        Color tint = Multiply(image.color, node.color);
        tint.a *= alpha;
        SDL_Texture* texture = nullptr;
        if (!image.sprite.empty()) {
            SpriteEntry& sprite = Sprite(image.sprite);
            if (sprite.failed) {
                tint = {MISSING_SPRITE.r, MISSING_SPRITE.g, MISSING_SPRITE.b, tint.a};
            } else {
                texture = grey ? GreyTexture(sprite) : sprite.texture;
                if (image.preserveAspect && sprite.size.x > 0.0f && sprite.size.y > 0.0f) {
                    const float fit = std::min(rect.w / sprite.size.x, rect.h / sprite.size.y);
                    const Vec2 size = sprite.size * fit;
                    rect = {rect.x + (rect.w - size.x) * 0.5f, rect.y + (rect.h - size.y) * 0.5f, size.x, size.y};
                }
            }
        }
        if (grey) {
            tint = Greyed(tint);
        }
        const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (tint.a <= 0.0f || fill <= 0.0f) {
            return;
        }
        const SDL_Color color = ToSdl(tint);
        Mesh mesh;
        const Vec2 lo{rect.x, rect.y}, hi{rect.x + rect.w, rect.y + rect.h};
        if (fill >= 1.0f) {
            AddQuad(mesh, toPixel, rect, lo, hi, color);
        } else {
            switch (image.fillMethod) {
            case FillMethod::Horizontal:
                if (image.fillOrigin == 1) {
                    AddQuad(mesh, toPixel, rect, {hi.x - rect.w * fill, lo.y}, hi, color);
                } else {
                    AddQuad(mesh, toPixel, rect, lo, {lo.x + rect.w * fill, hi.y}, color);
                }
                break;
            case FillMethod::Vertical:
                if (image.fillOrigin == 1) {
                    AddQuad(mesh, toPixel, rect, {lo.x, hi.y - rect.h * fill}, hi, color);
                } else {
                    AddQuad(mesh, toPixel, rect, lo, {hi.x, lo.y + rect.h * fill}, color);
                }
                break;
            case FillMethod::Radial360:
                AddRadial(mesh, toPixel, rect, fill, image.fillOrigin, image.fillClockwise, color);
                break;
            }
        }
        Submit(texture, mesh);
    }

    SDL_Surface* LoadSpriteSurface(const std::filesystem::path& path, std::optional<Vec2> nativeSize) const {
        if (path.extension() != ".svg") {
            return IMG_Load(path.string().c_str());
        }
        SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
        if (!rw) {
            return nullptr;
        }
        SDL_Surface* surface = nullptr;
        if (nativeSize) {
            const auto [w, h] = SpriteCache::SvgRasterSize(*nativeSize);
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
        } else {
            surface = IMG_LoadSVG_RW(rw);
        }
        SDL_RWclose(rw);
        return surface;
    }

    SDL_Texture* MakeTexture(SDL_Surface* surface) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            NoteOpaqueBlock(texture, surface);
            textureSerials[texture] = ++textureSerial;
        }
        return texture;
    }

    // A copy of decoded pixels as a surface of its own (ARGB8888), or null.
    static SDL_Surface* SurfaceOf(const RgbaImage& image) {
        SDL_Surface* view =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                               image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!view) {
            return nullptr;
        }
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(view);
        return copy;
    }

    SpriteEntry& Sprite(const std::string& name) {
        if (auto it = spriteCache.find(name); it != spriteCache.end()) {
            return it->second;
        }
        SpriteEntry entry;
        std::shared_ptr<const DecodedSprite> decoded = decodedSprites ? decodedSprites->Find(name) : nullptr;
        if (decoded && !decoded->image.Empty()) {
            if (SDL_Surface* surface = SurfaceOf(decoded->image)) {
                entry.texture = MakeTexture(surface);
                SDL_FreeSurface(surface);
            }
            if (entry.texture) {
                ++spriteCacheUses;
                entry.size = decoded->nativeSize;
                entry.decoded = std::move(decoded);
                return spriteCache.emplace(name, std::move(entry)).first->second;
            }
        }
        if (const auto path = sprites.PathOf(name)) {
            ++spriteFileLoads;
            entry.path = *path;
            const auto nativeSize = sprites.NativeSize(name);
            SDL_Surface* surface = LoadSpriteSurface(*path, nativeSize);
            if (surface) {
                entry.size =
                    nativeSize ? *nativeSize : Vec2{static_cast<float>(surface->w), static_cast<float>(surface->h)};
                entry.texture = MakeTexture(surface);
                SDL_FreeSurface(surface);
            }
            if (!entry.texture) {
                Log::Warning("Sprite \"" + name + "\" cannot be drawn from " + path->string() + ": " + SDL_GetError());
            }
        }
        // The sprite library has already said why a name has no file.
        entry.failed = !entry.texture;
        return spriteCache.emplace(name, std::move(entry)).first->second;
    }

    // The sprite in shades of grey, made the first time a disabled button shows it.
    SDL_Texture* GreyTexture(SpriteEntry& sprite) {
        if (sprite.greyTried) {
            return sprite.grey ? sprite.grey : sprite.texture;
        }
        sprite.greyTried = true;
        SDL_Surface* surface =
            sprite.decoded ? SurfaceOf(sprite.decoded->image) : ToArgb(LoadSpriteSurface(sprite.path, sprite.size));
        if (surface && SDL_LockSurface(surface) == 0) {
            for (int y = 0; y < surface->h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < surface->w; ++x) {
                    const Uint32 p = row[x];
                    const Uint32 l = (77 * ((p >> 16) & 0xFF) + 150 * ((p >> 8) & 0xFF) + 29 * (p & 0xFF)) >> 8;
                    row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
                }
            }
            SDL_UnlockSurface(surface);
            sprite.grey = MakeTexture(surface);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
        return sprite.grey ? sprite.grey : sprite.texture;
    }

    // --- text ---

    void DrawText(const Node& node, const TextComponent& text, const Rect& rect, const Affine& toPixel, float alpha,
                  bool grey) {
        if (text.text.empty() || !ttfReady || viewport.scale <= 0.0f) {
            return;
        }
        Color mod = node.color;
        mod.a *= text.color.a * alpha;
        if (grey) {
            // The raster is already grey and shaded; the node's tint only adds its brightness.
            mod.r = mod.g = mod.b = Luminance(mod);
        }
        if (mod.a <= 0.0f) {
            return;
        }
        const TextEntry& entry = TextFor(node, text, rect.w, grey);
        if (!entry.texture) {
            return;
        }
        const float scale = viewport.scale;
        const float w = static_cast<float>(entry.width) / scale, h = static_cast<float>(entry.height) / scale;
        float x = rect.x + (rect.w - w) * 0.5f;
        if (text.align == TextAlign::Left) {
            x = rect.x;
        } else if (text.align == TextAlign::Right) {
            x = rect.x + rect.w - w;
        }
        const float y = rect.y + (rect.h - h) * 0.5f;
        const SDL_Color color = ToSdl(mod);
        const Rect uv{x, y, w, h};
        Mesh mesh;
        AddQuad(mesh, toPixel, uv, {x, y}, {x + w, y + h}, color);
        // Drawn one to one, the raster lands on whole pixels so the glyphs stay sharp.
        if (toPixel.b == 0.0f && toPixel.c == 0.0f && std::fabs(toPixel.a - scale) < 1e-4f &&
            std::fabs(toPixel.d + scale) < 1e-4f) {
            const float left = std::round(mesh.vertices[0].position.x);
            const float top = std::round(mesh.vertices[0].position.y);
            const float pw = static_cast<float>(entry.width), ph = static_cast<float>(entry.height);
            mesh.vertices[0].position = {left, top};
            mesh.vertices[1].position = {left + pw, top};
            mesh.vertices[2].position = {left + pw, top + ph};
            mesh.vertices[3].position = {left, top + ph};
        }
        Submit(entry.texture, mesh);
    }

    const TextEntry& TextFor(const Node& node, const TextComponent& text, float width, bool grey) {
        const int wrapWidth = text.wrap ? std::max(0, static_cast<int>(std::floor(width * viewport.scale))) : 0;
        TextEntry& e = textCache[&node];
        e.lastFrame = frame;
        const bool same = e.node.Get() == &node && e.revision == text.revision && e.fontSize == text.fontSize &&
                          e.color.r == text.color.r && e.color.g == text.color.g && e.color.b == text.color.b &&
                          e.align == text.align && e.rich == text.richText && e.wrap == text.wrap && e.grey == grey &&
                          e.wrapWidth == wrapWidth && e.text == text.text && e.font == text.font;
        if (same) {
            return e;
        }
        if (e.texture) {
            DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        e.node = node.Handle();
        e.revision = text.revision;
        e.text = text.text;
        e.font = text.font;
        e.fontSize = text.fontSize;
        e.color = text.color;
        e.align = text.align;
        e.rich = text.richText;
        e.wrap = text.wrap;
        e.grey = grey;
        e.wrapWidth = wrapWidth;
        e.width = e.height = 0;
        if (SDL_Surface* surface = Rasterise(text, wrapWidth, grey)) {
            ++rasterCount;
            e.texture = MakeTexture(surface);
            e.width = surface->w;
            e.height = surface->h;
            SDL_FreeSurface(surface);
        }
        return e;
    }

    TTF_Font* Font(const std::filesystem::path& file, int pixels, bool bold) {
        std::string key = file.string();
        key += '|';
        key += std::to_string(pixels);
        key += bold ? "|b" : "|r";
        if (auto it = fontCache.find(key); it != fontCache.end()) {
            return it->second;
        }
        TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixels);
        if (font) {
            TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        } else if (loggedFonts.insert(file.string()).second) {
            Log::Warning("Cannot open the font " + file.string() + ": " + TTF_GetError());
        }
        fontCache.emplace(std::move(key), font);
        return font;
    }

    // Measures glyphs for the layout with a label's font file and its fallbacks, at the raster's size: a glyph
    // the first file lacks is drawn by the first fallback that has it.
    struct FontMeasurer final : TextLayout::Measurer {
        FontMeasurer(State& s, const FontResource& r, int p) : state(s), resource(r), pixels(p) {}
        TextLayout::Metrics Measure(uint32_t cp, bool bold) override {
            TextLayout::Metrics metrics;
            TTF_Font* primary = state.Font(resource.file, pixels, bold);
            TTF_Font* chosen = primary;
            if (cp != '\n' && cp != ' ' && !(primary && TTF_GlyphIsProvided32(primary, cp))) {
                for (size_t k = 1; k <= resource.fallbacks.size(); ++k) {
                    TTF_Font* fallback = state.Font(resource.fallbacks[k - 1], pixels, bold);
                    if (fallback && TTF_GlyphIsProvided32(fallback, cp)) {
                        chosen = fallback;
                        metrics.font = static_cast<uint32_t>(k);
                        break;
                    }
                }
            }
            int advance = 0;
            if (cp != '\n' && chosen &&
                TTF_GlyphMetrics32(chosen, cp, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
                metrics.advance = advance;
            }
            return metrics;
        }
        State& state;
        const FontResource& resource;
        int pixels;
    };

    SDL_Surface* Rasterise(const TextComponent& text, int wrapWidth, bool grey) {
        const FontResource* resource = fonts.Find(text.font);
        if (!resource) {
            return nullptr;
        }
        const int logicalSize = text.fontSize > 0 ? text.fontSize : resource->size;
        const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(logicalSize) * textScale)));
        const auto fileAt = [&](size_t k) -> const std::filesystem::path& {
            return k == 0 ? resource->file : resource->fallbacks[k - 1];
        };
        if (!Font(resource->file, pixels, false)) {
            return nullptr;
        }
        const Color base{text.color.r, text.color.g, text.color.b, 1.0f};
        FontMeasurer measurer(*this, *resource, pixels);
        layout.Layout(text.text, text.richText, base, wrapWidth, measurer);
        const std::vector<TextLayout::Glyph>& glyphs = layout.Glyphs();
        const std::vector<TextLayout::Style>& styles = layout.Styles();
        const std::vector<TextLayout::Line>& lines = layout.Lines();
        lineBoxes.resize(lines.size());

        // Render each run of one style and font, and measure the lines.
        pieces.clear();
        TTF_Font* regular = Font(resource->file, pixels, false);
        int totalWidth = 0, totalHeight = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            const TextLayout::Line& line = lines[li];
            LineBox& box = lineBoxes[li];
            int ascent = TTF_FontAscent(regular), descent = -TTF_FontDescent(regular);
            int x = 0;
            size_t k = line.begin;
            while (k < line.end) {
                size_t end = k + 1;
                while (end < line.end && glyphs[end].style == glyphs[k].style && glyphs[end].font == glyphs[k].font) {
                    ++end;
                }
                const TextLayout::Style& style = styles[glyphs[k].style];
                TTF_Font* font = Font(fileAt(glyphs[k].font), pixels, style.bold);
                if (font) {
                    const uint32_t from = glyphs[k].byteStart;
                    const uint32_t to = glyphs[end - 1].byteStart + glyphs[end - 1].byteLength;
                    scratch.assign(text.text, from, to - from);
                    const Color c = grey ? Greyed(style.color) : style.color;
                    SDL_Surface* surface = ToArgb(TTF_RenderUTF8_Blended(font, scratch.c_str(), ToSdl(c)));
                    if (surface) {
                        pieces.push_back({surface, li, x, font});
                        x += surface->w;
                        ascent = std::max(ascent, TTF_FontAscent(font));
                        descent = std::max(descent, -TTF_FontDescent(font));
                    }
                }
                k = end;
            }
            box.width = x;
            box.ascent = ascent;
            box.height = std::max(TTF_FontLineSkip(regular), ascent + descent);
            totalWidth = std::max(totalWidth, x);
            totalHeight += box.height;
        }
        SDL_Surface* result = nullptr;
        if (totalWidth > 0 && totalHeight > 0 && !pieces.empty()) {
            result = SDL_CreateRGBSurfaceWithFormat(0, totalWidth, totalHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        }
        if (result) {
            SDL_FillRect(result, nullptr, 0);
            int top = 0;
            size_t pi = 0;
            for (size_t li = 0; li < lines.size(); ++li) {
                const LineBox& box = lineBoxes[li];
                int offset = (totalWidth - box.width) / 2;
                if (text.align == TextAlign::Left) {
                    offset = 0;
                } else if (text.align == TextAlign::Right) {
                    offset = totalWidth - box.width;
                }
                for (; pi < pieces.size() && pieces[pi].line == li; ++pi) {
                    const Piece& piece = pieces[pi];
                    CompositeOver(result, piece.surface, offset + piece.x,
                                  top + box.ascent - TTF_FontAscent(piece.font));
                }
                top += box.height;
            }
        }
        for (const Piece& piece : pieces) {
            SDL_FreeSurface(piece.surface);
        }
        pieces.clear();
        return result;
    }
};

TreeRenderer::TreeRenderer(SDL_Renderer* renderer, SpriteLibrary& sprites, FontLibrary& fonts)
    : state_(std::make_unique<State>(renderer, sprites, fonts)) {}

TreeRenderer::~TreeRenderer() = default;

void TreeRenderer::Render(const Node& canvas, const Node* overlay) {
    state_->Render(canvas, overlay);
}

bool TreeRenderer::RenderChanges(const Node& canvas, const Node* overlay) {
    return state_->RenderChanges(canvas, overlay);
}

void TreeRenderer::InvalidatePicture() {
    state_->pictureValid = false;
}

void TreeRenderer::SetOutputKeepsPicture(bool keeps) {
    if (keeps != state_->outputKeepsPicture) {
        state_->outputKeepsPicture = keeps;
        state_->DestroyLayer();
    }
}

TreeRenderer::DrawKind TreeRenderer::LastDraw() const {
    return state_->lastDraw;
}

int64_t TreeRenderer::LastDrawnPixels() const {
    return state_->lastDrawnPixels;
}

uint64_t TreeRenderer::BackdropDrawCount() const {
    return state_->backdropDraws;
}

const CanvasViewport& TreeRenderer::Viewport() const {
    return state_->viewport;
}

CanvasViewport TreeRenderer::FitToOutput(const Node& canvas) const {
    return state_->Fit(canvas);
}

void TreeRenderer::UseDecodedSprites(const SpriteCache* cache) {
    state_->decodedSprites = cache;
}

uint64_t TreeRenderer::SpriteFileLoadCount() const {
    return state_->spriteFileLoads;
}

uint64_t TreeRenderer::SpriteCacheUseCount() const {
    return state_->spriteCacheUses;
}

void TreeRenderer::ClearCaches() {
    state_->Clear();
    state_->textScale = 0.0f;
}

void TreeRenderer::ReleaseDecodedSprites() {
    state_->ReleaseDecodedSprites();
}

size_t TreeRenderer::CachedTextCount() const {
    return state_->textCache.size();
}

size_t TreeRenderer::CachedSpriteCount() const {
    return state_->spriteCache.size();
}

uint64_t TreeRenderer::TextRasterCount() const {
    return state_->rasterCount;
}

} // namespace Zembrin::Engine
