// The game's process-wide random integers.
#include "app/RandomTool.h"

#include <limits>

#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace Zembrin {
namespace {

// Stream number of this generator among those derived from a run's seed (the runtime's own use 1 and 2).
constexpr uint32_t RANDOM_TOOL_STREAM = 3;

std::optional<Engine::RandomGenerator>& Slot() {
    static std::optional<Engine::RandomGenerator> generator;
    return generator;
}

const bool registered = Engine::Statics::RegisterReset("app.random-tool", [] { Slot().reset(); });

Engine::RandomGenerator& Generator() {
    (void)registered;
    std::optional<Engine::RandomGenerator>& slot = Slot();
    if (!slot) {
        slot.emplace(RandomTool::SeedSource());
    }
    return *slot;
}

} // namespace

int32_t RandomTool::Int(int32_t min, int32_t max) {
    Engine::RandomGenerator& random = Generator();
    if (max < min) {
        return min;
    }
    if (max < std::numeric_limits<int32_t>::max()) {
        return random.Range(min, max + 1);
    }
    // [min, INT32_MAX]: the exclusive bound does not fit, so draw one below it and shift.
    if (min == std::numeric_limits<int32_t>::min()) {
        return static_cast<int32_t>(random.NextU32());
    }
    return random.Range(min - 1, max) + 1;
}

uint32_t RandomTool::SeedSource() {
    return SeedSource(Engine::Runtime::Get().Seed(), Singleton<TimeManager>::Instance().GetServerTime());
}

uint32_t RandomTool::SeedSource(std::optional<uint32_t> runSeed, int64_t serverTimeSeconds) {
    if (runSeed) {
        return Engine::RandomGenerator::Derive(*runSeed, RANDOM_TOOL_STREAM);
    }
    // The time taken as a 32-bit integer, as the seed has always been.
    return static_cast<uint32_t>(serverTimeSeconds);
}

void RandomTool::SetSeedForTests(uint32_t seed) {
    (void)registered;
    Slot().emplace(seed);
}

} // namespace Zembrin
