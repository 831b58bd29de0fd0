// The asset decoders of the SDL backend: SVG and PNG through SDL_image, WAV through SDL. The window and the headless
// host install them into the runtime's asset store at start.
#pragma once

#include "engine/core/AssetDecoders.h"

namespace Zembrin::Engine {

// The decoders; safe to call from several threads at once. Makes sure SDL_image's PNG support is loaded first,
// on the calling thread, so workers never race to load it.
AssetDecoders MakeSdlAssetDecoders();

} // namespace Zembrin::Engine
