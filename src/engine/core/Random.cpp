// Uniform draws over the standard Mersenne Twister, written out so results are the same on every platform.
#include "engine/core/Random.h"

namespace Zembrin::Engine {

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling: unbiased, and independent of the standard library's distribution code.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do {
        draw = NextU32();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float RandomGenerator::Range(float min, float max) {
    const double unit = static_cast<double>(NextU32()) / 4294967295.0;
    return static_cast<float>(min + (max - min) * unit);
}

float RandomGenerator::Value() {
    // 24 random bits give every float in [0, 1) a step of 2^-24.
    return static_cast<float>(NextU32() >> 8) / 16777216.0f;
}

uint32_t RandomGenerator::Derive(uint32_t seed, uint32_t stream) {
    // splitmix64 finaliser over (seed, stream).
    uint64_t z = (static_cast<uint64_t>(seed) << 32 | stream) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

} // namespace Zembrin::Engine
