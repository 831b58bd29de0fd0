// The node tree drawn into an in-memory surface.
#include "engine/headless/SoftwareRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/FontLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {

// Joins an in-memory ARGB surface, SDL's software renderer and a TreeRenderer into one picture.
// The constructor makes them in that order, since each is built on the one before, and the
// destructor takes them down in reverse. Render and RenderChanges draw through the tree into the
// surface, and SavePng and PixelAt then read it back. When the surface or the renderer cannot be
// made, renderer_ stays null and both drawing methods return at once.
SoftwareRenderer::SoftwareRenderer(int width, int height, const std::filesystem::path& assetDir)
    : width_(std::max(1, width)), height_(std::max(1, height)), sprites_(std::make_unique<SpriteLibrary>(assetDir)),
      fonts_(std::make_unique<FontLibrary>(assetDir)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) {
        Log::Error(std::string("Cannot make the software renderer: ") + SDL_GetError());
    }
    tree_ = std::make_unique<TreeRenderer>(renderer_, *sprites_, *fonts_);
    // A surface keeps its pixels from one draw to the next: changes are drawn straight onto it.
    tree_->SetOutputKeepsPicture(true);
}

SoftwareRenderer::~SoftwareRenderer() {
    tree_.reset(); // its textures belong to the renderer
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

void SoftwareRenderer::Render(const Node& canvas, const Node* overlay) {
    if (!renderer_) {
        return;
    }
    tree_->Render(canvas, overlay);
    // SDL may hold draw commands back in a batch. Without the flush, SavePng and PixelAt could
    // read a surface that lacks the latest ones.
    SDL_RenderFlush(renderer_);
}

bool SoftwareRenderer::RenderChanges(const Node& canvas, const Node* overlay) {
    if (!renderer_) {
        return false;
    }
    const bool drew = tree_->RenderChanges(canvas, overlay);
    SDL_RenderFlush(renderer_);
    return drew;
}

bool SoftwareRenderer::SavePng(const std::filesystem::path& path) const {
    if (!surface_ || IMG_SavePNG(surface_, path.string().c_str()) != 0) {
        Log::Warning("Cannot save the screenshot " + path.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

SoftwareRenderer::Rgba SoftwareRenderer::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    // The pitch counts bytes and may exceed width times 4, so the row is found in bytes first and
    // only then indexed in 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Rgba out;
    SDL_GetRGBA(pixel, surface_->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

} // namespace Zembrin::Engine
