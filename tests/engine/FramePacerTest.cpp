// How the window spaces its frames: the display's own rhythm where presents wait for it, the game's clock at no
// more than 60 a second where they do not (or where a display said to pace them turns out not to), frames that
// present nothing spaced the same way, and no burst after a stall.
#include "engine/core/FramePacer.h"

#include <gtest/gtest.h>

namespace Zembrin::Engine {
namespace {

// Runs frames that each take `work` seconds and present when `present` says, as the window loop does: a frame
// starts when the last one's due time has come. Returns the frames a second over `seconds`.
template <class Present>
double RunFrames(FramePacer& pacer, double& now, double seconds, double work, Present present,
                 double presentWait = 0.0) {
    const double start = now;
    int frames = 0;
    while (now - start < seconds) {
        now += work;
        const bool presented = present(frames);
        now += presented ? presentWait : 0.0;
        now = pacer.FrameEnded(now, presented);
        ++frames;
    }
    return frames / (now - start);
}

struct RateCase {
    const char* name;
    int target;
    int display;
    bool vsync;
    int rate;
};

class FramePacerRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FramePacerRateTest, AimsAtTheGamesRateWithinWhatTheDisplayAllows) {
    const RateCase& c = GetParam();
    FramePacer pacer;
    pacer.Configure(c.target, c.display, c.vsync);
    EXPECT_EQ(pacer.Rate(), c.rate);
    // Frames that present nothing are spaced by the clock at that rate.
    double now = 100.0;
    EXPECT_NEAR(RunFrames(pacer, now, 5.0, 0.002, [](int) { return false; }), c.rate, c.rate * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePacerRateTest,
                         ::testing::Values(RateCase{"NoVsyncCapsAt60", 120, 0, false, 60},
                                           RateCase{"NoVsyncOnA120HzDisplayStill60", 120, 120, false, 60},
                                           RateCase{"A120HzDisplayGives120", 120, 120, true, 120},
                                           RateCase{"A60HzDisplayGives60", 120, 60, true, 60},
                                           RateCase{"AnUnknownRefreshCountsAs60", 120, 0, true, 60},
                                           RateCase{"ASlowerGameKeepsItsRate", 30, 60, true, 30},
                                           RateCase{"NoWishTakesTheCap", 0, 0, false, 60}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(FramePacerTest, APresentThatWaitsForTheDisplayIsNotWaitedForAgain) {
    FramePacer pacer;
    pacer.Configure(120, 60, true);
    double now = 0.0;
    // The display holds each present until its next refresh: the rate is the display's, without a second wait.
    const double rate = RunFrames(
        pacer, now, 3.0, 0.004, [](int) { return true; }, 1.0 / 60 - 0.004);
    EXPECT_NEAR(rate, 60.0, 0.5);
    EXPECT_TRUE(pacer.DisplayPaces());
    // Frames between presents keep the display's period.
    const double between = RunFrames(
        pacer, now, 3.0, 0.004, [](int frame) { return frame % 4 == 0; }, 1.0 / 60 - 0.004);
    EXPECT_NEAR(between, 60.0, 1.0);
}

TEST(FramePacerTest, ADisplayThatDoesNotPaceItsPresentsHandsOverToTheClock) {
    FramePacer pacer;
    pacer.Configure(120, 60, true);
    double now = 0.0;
    // Presents that come straight back: at first the loop runs flat out, then the clock takes over at 60.
    RunFrames(pacer, now, 0.5, 0.001, [](int) { return true; });
    EXPECT_FALSE(pacer.DisplayPaces());
    EXPECT_EQ(pacer.Rate(), FramePacer::UNPACED_RATE);
    EXPECT_NEAR(RunFrames(pacer, now, 5.0, 0.001, [](int) { return true; }), 60.0, 0.6);
    // Told again that the display paces (as every frame tells it), it keeps to what it saw.
    pacer.Configure(120, 60, true);
    EXPECT_FALSE(pacer.DisplayPaces());
}

TEST(FramePacerTest, AStallIsNotMadeUpForWithABurst) {
    FramePacer pacer;
    pacer.Configure(120, 0, false);
    double now = 10.0;
    RunFrames(pacer, now, 1.0, 0.002, [](int) { return false; });
    now += 0.5; // a half-second stall inside one frame
    const double next = pacer.FrameEnded(now, true);
    EXPECT_DOUBLE_EQ(next, now); // the late frame is followed at once...
    now = next + 0.002;
    EXPECT_NEAR(pacer.FrameEnded(now, false) - now, 1.0 / 60 - 0.002, 1e-9); // ...then the rhythm starts anew
}

TEST(FramePacerTest, SlowFramesRunBackToBack) {
    FramePacer pacer;
    pacer.Configure(120, 0, false);
    double now = 0.0;
    EXPECT_NEAR(RunFrames(pacer, now, 3.0, 0.05, [](int) { return true; }), 20.0, 0.3);
}

} // namespace
} // namespace Zembrin::Engine
