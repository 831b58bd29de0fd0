// Where the prize draws take their uniform integers: the game's random generator in play, a scripted stream in
// tests. A draw is handed one by value; it is cheap to copy and never owns the generator it reads.
#pragma once

#include <functional>

namespace Zembrin::Engine {
class RandomGenerator;
}

namespace Zembrin {

class DrawSource {
public:
    // Returns a uniform integer in [minInclusive, maxExclusive); only ever asked for a range that is not empty.
    using RangeFunction = std::function<int(int minInclusive, int maxExclusive)>;

    // Draws from `generator`, which must outlive the source.
    DrawSource(Engine::RandomGenerator& generator); // NOLINT(google-explicit-constructor): a generator is a source
    explicit DrawSource(RangeFunction range);

    // The running game's generator for outcomes (Runtime::GameRandom).
    static DrawSource Game();

    // A uniform integer in [minInclusive, maxExclusive); minInclusive, without drawing, when the range is empty.
    int Range(int minInclusive, int maxExclusive) const;
    // A uniform integer from min to max, both included; min, without drawing, when max is below min.
    int Inclusive(int min, int max) const;

private:
    RangeFunction range_;
};

} // namespace Zembrin
