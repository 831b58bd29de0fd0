// A seeded random generator. The runtime keeps two: one for game outcomes and one for cosmetic motion, so that
// changing how something looks never changes how a round plays.
#pragma once

#include <cstdint>
#include <random>

namespace Zembrin::Engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }
    uint32_t NextU32() { return static_cast<uint32_t>(engine_()); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    float Range(float min, float max);
    // Uniform float in [0, 1).
    float Value();

    // A seed for a second generator derived from `seed`, well apart from it.
    static uint32_t Derive(uint32_t seed, uint32_t stream);

private:
    std::mt19937 engine_;
};

} // namespace Zembrin::Engine
