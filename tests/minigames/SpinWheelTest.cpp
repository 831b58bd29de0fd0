// The prize wheel's turning disc: every segment is reached and stops exactly under the pointer after at least ten
// full turns, the overshoot and the settle, whatever the frame times (10 to 120 frames a second, a very long
// frame, a long idle turn before); and 10,000 spins of the game's draw land on their drawn segments as often as
// the draw's weights say (chi-square at the 0.1% level, fixed seed).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "config/ConfigTestFixture.h"
#include "config/MyConfigManager.h"
#include "engine/core/Random.h"
#include "minigames/SpinWheel.h"
#include "support/ChiSquare.h"

namespace Zembrin {
namespace {

constexpr float SPIN_TOTAL = SpinWheel::SPIN_SECONDS + SpinWheel::SETTLE_SECONDS;

// How a spin is played: the frame times it gets.
enum class Frames { Steady60, Steady10, Steady120, Random10To120, OneLongFrame, LongFrameMidway };
const char* Name(Frames frames) {
    switch (frames) {
    case Frames::Steady60:
        return "60 fps";
    case Frames::Steady10:
        return "10 fps";
    case Frames::Steady120:
        return "120 fps";
    case Frames::Random10To120:
        return "random 10 to 120 fps";
    case Frames::OneLongFrame:
        return "one 10 s frame";
    case Frames::LongFrameMidway:
        return "a 3 s frame midway";
    }
    return "";
}

struct Outcome {
    int settles = 0;
    int landings = 0;
    double landedAt = -1.0; // seconds into the spin
    double furthest = 0.0;  // the most clockwise angle reached
    bool clockwiseUntilOvershoot = true;
};

// Plays one spin onto `segment` at the given frame times.
Outcome Play(SpinWheel& wheel, int32_t segment, Frames frames, std::mt19937& random) {
    Outcome out;
    double clock = 0.0;
    wheel.Spin(
        segment, [&] { ++out.settles; },
        [&] {
            ++out.landings;
            out.landedAt = clock;
        });
    out.furthest = wheel.Angle();
    double previous = wheel.Angle();
    std::uniform_real_distribution<float> fps(10.0f, 120.0f);
    for (int frame = 0; frame < 100000 && out.landings == 0; ++frame) {
        float dt = 1.0f / 60.0f;
        switch (frames) {
        case Frames::Steady60:
            break;
        case Frames::Steady10:
            dt = 0.1f;
            break;
        case Frames::Steady120:
            dt = 1.0f / 120.0f;
            break;
        case Frames::Random10To120:
            dt = 1.0f / fps(random);
            break;
        case Frames::OneLongFrame:
            dt = 10.0f;
            break;
        case Frames::LongFrameMidway:
            dt = frame == 30 ? 3.0f : 1.0f / 30.0f;
            break;
        }
        clock += dt;
        wheel.Update(dt);
        if (wheel.IsSpinning()) {
            out.furthest = std::min(out.furthest, wheel.Angle());
            if (out.settles == 0 && wheel.Angle() > previous + 1e-9) {
                out.clockwiseUntilOvershoot = false;
            }
            previous = wheel.Angle();
        }
    }
    return out;
}

TEST(SpinWheelTest, EverySegmentStopsUnderThePointerAfterTenTurnsWhateverTheFrameTimes) {
    std::mt19937 random(20240307);
    for (Frames frames : {Frames::Steady60, Frames::Steady10, Frames::Steady120, Frames::Random10To120,
                          Frames::OneLongFrame, Frames::LongFrameMidway}) {
        SpinWheel wheel(nullptr);
        for (int32_t segment = 0; segment < SpinWheel::SEGMENT_COUNT; ++segment) {
            SCOPED_TRACE(std::string(Name(frames)) + ", segment " + std::to_string(segment));
            // From wherever the idle turn left the wheel: a few seconds, or an idle of an hour and a half.
            wheel.Idle();
            wheel.Update(segment == 5 ? 5400.0f : 0.7f * static_cast<float>(segment));
            const double start = wheel.Angle();
            const Outcome out = Play(wheel, segment, frames, random);
            EXPECT_EQ(out.settles, 1);
            EXPECT_EQ(out.landings, 1);
            EXPECT_FALSE(wheel.IsSpinning());
            EXPECT_EQ(wheel.SegmentAtPointer(), segment);
            EXPECT_DOUBLE_EQ(wheel.Angle(), SpinWheel::RestAngle(segment));
            EXPECT_NEAR(wheel.OffsetFromSegment(), 0.0, 1e-9);
            EXPECT_GE(wheel.TurnedDegrees(), SpinWheel::MIN_TURN_DEGREES);
            EXPECT_LT(wheel.TurnedDegrees(), SpinWheel::MIN_TURN_DEGREES + 360.0);
            // Past the segment by up to 15 degrees and back; a frame of a tenth of a second still shows most of it.
            const double beyond = start - out.furthest - wheel.TurnedDegrees();
            EXPECT_LE(beyond, SpinWheel::OVERSHOOT_DEGREES + 1e-6);
            if (frames != Frames::OneLongFrame && frames != Frames::LongFrameMidway) {
                EXPECT_GE(beyond, 10.0) << "it overshoots";
            }
            EXPECT_TRUE(out.clockwiseUntilOvershoot);
            // Landed on the first frame that reaches the end of the settle.
            EXPECT_GE(out.landedAt, SPIN_TOTAL - 1e-4);
            if (frames == Frames::Steady10) {
                EXPECT_LT(out.landedAt, SPIN_TOTAL + 0.1 + 1e-4);
            }
        }
    }
}

TEST(SpinWheelTest, TheIdleTurnGoesRoundClockwiseOnceIn30SecondsAndRestOnShowsASegmentAtOnce) {
    SpinWheel wheel(nullptr);
    wheel.Idle();
    for (int i = 0; i < 60 * 15; ++i) {
        wheel.Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(wheel.Angle(), -180.0, 1e-3);
    wheel.Update(15.0f);
    const double turn = std::fmod(wheel.Angle() + 720.0, 360.0);
    EXPECT_NEAR(std::min(turn, 360.0 - turn), 0.0, 1e-3) << "a whole turn after 30 s";
    EXPECT_GT(wheel.Angle(), -360.0) << "the angle stays within one turn";

    wheel.RestOn(7);
    EXPECT_FALSE(wheel.IsIdling());
    EXPECT_EQ(wheel.SegmentAtPointer(), 7);
    wheel.Update(5.0f);
    EXPECT_EQ(wheel.SegmentAtPointer(), 7) << "at rest it stays";
    EXPECT_EQ(SpinWheel::RestAngle(13), SpinWheel::RestAngle(0));
    EXPECT_EQ(SpinWheel::RestAngle(-1), SpinWheel::RestAngle(12));
}

// The disc's node turns with the wheel.
TEST(SpinWheelTest, TheDiscNodeShowsTheWheelsAngle) {
    Engine::Node disc("node_main");
    disc.rotation = 400.0f;
    SpinWheel wheel(&disc);
    EXPECT_NEAR(wheel.Angle(), -320.0, 1e-4) << "a stored turn is taken within one turn";
    wheel.Spin(3, nullptr, nullptr);
    wheel.Update(2.0f);
    EXPECT_FLOAT_EQ(disc.rotation, static_cast<float>(wheel.Angle()));
    wheel.Update(3.0f);
    EXPECT_FLOAT_EQ(disc.rotation, static_cast<float>(SpinWheel::RestAngle(3)));
}

class SpinDrawTest : public Testing::ConfigTest {};

// 10,000 spins as the wheel plays them: each drawn segment is the one the wheel stops on, and the segments come
// out at the draw's weights.
TEST_F(SpinDrawTest, TenThousandDrawnSpinsLandOnTheirSegmentsAtTheDrawsWeights) {
    constexpr int SPINS = 10000;
    Player().Coin = 20000;
    Player().Cash = 20.0f;
    Engine::RandomGenerator draws(20240307);
    std::mt19937 frames(7);
    const MyConfigManager::Weighted<int32_t> table = Config().SpinSegmentWeights();
    std::vector<int32_t> weight(SpinWheel::SEGMENT_COUNT, 0);
    for (size_t i = 0; i < table.items.size(); ++i) {
        weight[static_cast<size_t>(table.items[i])] += table.weight[i];
    }
    std::vector<int64_t> landed(SpinWheel::SEGMENT_COUNT, 0);
    SpinWheel wheel(nullptr);
    int wrong = 0;
    for (int i = 0; i < SPINS; ++i) {
        int32_t multi = 0;
        const int32_t segment = Config().GetSpinSegment(multi, DrawSource(draws));
        ASSERT_GE(segment, 0);
        ASSERT_LT(segment, SpinWheel::SEGMENT_COUNT);
        const ENUM_REWARD type = MyConfigManager::SpinWheelSegments[static_cast<size_t>(segment)].Type;
        EXPECT_TRUE(multi >= 1 && (multi == 1 || type == ENUM_REWARD::Coin || type == ENUM_REWARD::Cash));
        // Few, long frames: the landing must not depend on them.
        wheel.Spin(segment, nullptr, nullptr);
        std::uniform_real_distribution<float> dt(0.05f, 1.5f);
        while (wheel.IsSpinning()) {
            wheel.Update(dt(frames));
        }
        wrong += wheel.SegmentAtPointer() == segment && wheel.TurnedDegrees() >= SpinWheel::MIN_TURN_DEGREES ? 0 : 1;
        ++landed[static_cast<size_t>(wheel.SegmentAtPointer())];
    }
    EXPECT_EQ(wrong, 0) << "spins that stopped elsewhere than their segment";
    const Testing::ChiSquare test = Testing::ChiSquareOf(weight, landed);
    EXPECT_TRUE(test.Passes()) << "chi-square " << test.statistic << " with " << test.df
                               << " degrees of freedom, above " << test.critical;
    // The test has the power to notice a wrong table: the fruit and no-prize weights swapped fail it.
    std::vector<int32_t> swapped = weight;
    std::swap(swapped[MyConfigManager::SPIN_NONE_SEGMENT], swapped[6]);
    EXPECT_FALSE(Testing::ChiSquareOf(swapped, landed).Passes());
}

} // namespace
} // namespace Zembrin
