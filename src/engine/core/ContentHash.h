// A fast 64-bit hash of bytes (the xxHash64 algorithm), for telling files apart and noticing damage: the sprite
// raster cache keys its files by the hash of their SVG and checks its own pixels with it. Not for secrets.
#pragma once

#include <cstdint>
#include <string_view>

namespace Zembrin::Engine {

uint64_t ContentHash(std::string_view bytes, uint64_t seed = 0);

} // namespace Zembrin::Engine
