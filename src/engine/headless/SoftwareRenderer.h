// Renders a node tree into memory with SDL's software renderer: no display, no video subsystem. The headless
// host's screenshots and the rendering tests use it; the picture is the one the window shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

struct SDL_Surface;
struct SDL_Renderer;

namespace Zembrin::Engine {

class Node;
class TreeRenderer;
class SpriteLibrary;
class FontLibrary;

class SoftwareRenderer {
public:
    struct Rgba {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        bool operator==(const Rgba&) const = default;
    };

    // An output of `width` x `height` pixels; sprites and fonts come from `assetDir`.
    SoftwareRenderer(int width, int height, const std::filesystem::path& assetDir);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // False when the surface or the renderer could not be made (then nothing draws and pixels read black).
    bool Ok() const { return renderer_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the canvas (letterboxed into the output) and then the overlay; the pixels are ready afterwards.
    void Render(const Node& canvas, const Node* overlay = nullptr);
    // The same picture drawn only where it changed since the last call, as the window draws it (see
    // TreeRenderer::RenderChanges, onto the surface itself); false when nothing changed and the pixels are those of
    // the last call. A Render in between is drawn over the kept picture, so the next call draws whole.
    bool RenderChanges(const Node& canvas, const Node* overlay = nullptr);
    bool SavePng(const std::filesystem::path& path) const;
    // The pixel at column x, row y from the top-left; transparent black outside the output.
    Rgba PixelAt(int x, int y) const;

    TreeRenderer& Tree() { return *tree_; }

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TreeRenderer> tree_;
};

} // namespace Zembrin::Engine
