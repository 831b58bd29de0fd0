// The game's seeded random integers for draws that are not part of a round (the advertising test group): one
// generator for the whole process, made on first use.
#pragma once

#include <cstdint>
#include <optional>

namespace Zembrin {

class RandomTool {
public:
    RandomTool() = delete;

    // A uniform integer from `min` to `max`, both included; `min` when `max` is below it.
    static int32_t Int(int32_t min, int32_t max);

    // The seed of the generator: derived from the run's seed when one was given (so a seeded run is
    // repeatable), otherwise the current server time in seconds.
    static uint32_t SeedSource();
    static uint32_t SeedSource(std::optional<uint32_t> runSeed, int64_t serverTimeSeconds);

    // Test-only: (re)creates the generator with this seed.
    static void SetSeedForTests(uint32_t seed);
};

} // namespace Zembrin
