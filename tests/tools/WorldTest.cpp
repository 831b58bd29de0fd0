// The simulator's game world: whatever a wait asks for, the game runs in frames a phone has (1/120 s to 1/10 s), and
// the whole time asked for passes on the device clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "World.h"

namespace Zembrin::Sim {
namespace {

TEST(WorldTest, AWaitOfAnyLengthRunsInFramesOfAPhone) {
    WorldOptions options;
    options.startUtcSeconds = 1709510400;
    World world(options);
    std::vector<float> lengths;
    world.afterFrame = [&] { lengths.push_back(world.Runtime().Time().deltaTime); };
    struct Case {
        float asked;
        size_t frames;
    };
    // An advert's countdown, a wait of a few frames, one slow frame, a press, and less than the fastest frame.
    for (const Case& c : {Case{5.05f, 51}, Case{0.25f, 3}, Case{0.1f, 1}, Case{1.0f / 30.0f, 1}, Case{0.001f, 1}}) {
        SCOPED_TRACE(c.asked);
        lengths.clear();
        const int64_t before = world.Runtime().Clock().UtcMillis();
        world.Frame(c.asked);
        ASSERT_EQ(lengths.size(), c.frames);
        for (float dt : lengths) {
            EXPECT_LE(dt, World::SLOWEST_FRAME + 1e-6f);
            EXPECT_GE(dt, World::FASTEST_FRAME - 1e-6f);
        }
        const double passed = std::accumulate(lengths.begin(), lengths.end(), 0.0);
        EXPECT_NEAR(passed, std::max(c.asked, World::FASTEST_FRAME), 1e-4);
        EXPECT_NEAR(static_cast<double>(world.Runtime().Clock().UtcMillis() - before), passed * 1000.0, 1.0);
    }
}

} // namespace
} // namespace Zembrin::Sim
