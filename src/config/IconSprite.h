// A downloaded icon of the more-games list: the picture file as it came, its size in pixels, and its pivot at
// the centre, as a sprite of the whole picture.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Zembrin {

struct IconSprite {
    // A picture file larger than this is not taken.
    static constexpr size_t MAX_BYTES = 1024 * 1024;
    // Nor one wider or taller than this many pixels (an icon is shown at about 120 x 120).
    static constexpr int MAX_SIDE = 4096;

    std::string bytes; // the PNG or JPEG file
    int width = 0;
    int height = 0;
    Engine::Vec2 pivot{0.5f, 0.5f};

    // Makes the sprite of a downloaded picture: true when `bytes` is a PNG or JPEG file of at most MAX_BYTES whose
    // header gives a size from 1 to MAX_SIDE on both sides; false (and `out` unchanged) for anything else. The
    // pixels are decoded by the engine when the sprite is first drawn, so only the file's header is read here.
    static bool Decode(std::string_view bytes, IconSprite& out);
};

} // namespace Zembrin
