// The prize draws' source of uniform integers.
#include "config/DrawSource.h"

#include <limits>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

DrawSource::DrawSource(Engine::RandomGenerator& generator)
    : range_([&generator](int minInclusive, int maxExclusive) { return generator.Range(minInclusive, maxExclusive); }) {
}

DrawSource::DrawSource(RangeFunction range) : range_(std::move(range)) {}

DrawSource DrawSource::Game() {
    return DrawSource(Engine::Runtime::Get().GameRandom());
}

int DrawSource::Range(int minInclusive, int maxExclusive) const {
    if (maxExclusive <= minInclusive || !range_) {
        return minInclusive;
    }
    return range_(minInclusive, maxExclusive);
}

int DrawSource::Inclusive(int min, int max) const {
    if (max < min || max == std::numeric_limits<int>::max()) {
        // No table of the game reaches the top of the int range; an upper end there is a caller's mistake.
        return min;
    }
    return Range(min, max + 1);
}

} // namespace Zembrin
