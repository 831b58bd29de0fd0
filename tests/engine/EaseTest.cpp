// Tests of the easing curves: exact end points of every curve, known values in between, and the names.
#include "engine/core/Ease.h"

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

namespace Zembrin::Engine {
namespace {

// Checks the easing curves and their names from three sides. A loop over each value below
// EASE_COUNT holds all curves to the same rules, so the enum has to run from 0 without gaps and
// each name has to lead back to its own curve. A table of MidCase rows then pins the shape of
// single curves at one point each, and the last tests cover overshoot and the reading of names.
// The tests share no state.
TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndKeepsItsName) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto ease = static_cast<Ease>(i);
        const std::string_view name = EaseName(ease);
        SCOPED_TRACE(name);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f);
        // NaN fails every comparison, so a clamp written as plain comparisons could let it
        // through; it has to give the start value.
        EXPECT_EQ(Evaluate(ease, NAN), 0.0f);
        // Close to the ends the curves close in on them (no jump at the pinned points).
        EXPECT_NEAR(Evaluate(ease, 1e-5f), 0.0f, 1e-2f);
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-5f), 1.0f, 1e-2f);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(EaseFromName(name), ease);
    }
}

struct MidCase {
    Ease ease;
    float t;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in MidCase's namespace. A
// row then prints as "OutQuad_at_0.5", for example.
void PrintTo(const MidCase& c, std::ostream* os) {
    *os << EaseName(c.ease) << "_at_" << c.t;
}

class EaseMidValues : public ::testing::TestWithParam<MidCase> {};

TEST_P(EaseMidValues, MatchKnownCurves) {
    const auto [ease, t, expected] = GetParam();
    EXPECT_NEAR(Evaluate(ease, t), expected, 1e-6) << EaseName(ease) << " at " << t;
}

// The expected values come from the curves' formulas: InOutQuad at 0.25 is 2 * 0.25², or 0.125,
// and at 0.75 its mirror, 1 - 0.125. InExpo at 0.5 is 2^(5 - 10), or 0.03125.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseMidValues,
    ::testing::Values(MidCase{Ease::Linear, 0.3f, 0.3}, MidCase{Ease::InQuad, 0.5f, 0.25},
                      MidCase{Ease::OutQuad, 0.5f, 0.75}, MidCase{Ease::InOutQuad, 0.25f, 0.125},
                      MidCase{Ease::InOutQuad, 0.75f, 0.875}, MidCase{Ease::InCubic, 0.5f, 0.125},
                      MidCase{Ease::OutCubic, 0.5f, 0.875}, MidCase{Ease::InQuart, 0.5f, 0.0625},
                      MidCase{Ease::OutSine, 0.5f, std::sqrt(0.5)}, MidCase{Ease::InOutSine, 0.5f, 0.5},
                      MidCase{Ease::InExpo, 0.5f, 0.03125}, MidCase{Ease::OutCirc, 0.5f, std::sqrt(0.75)},
                      MidCase{Ease::InBack, 0.5f, -0.0876975}, MidCase{Ease::OutBack, 0.5f, 1.0876975},
                      MidCase{Ease::OutBounce, 0.5f, 0.765625}, MidCase{Ease::InOutBounce, 0.5f, 0.5},
                      MidCase{Ease::InOutElastic, 0.5f, 0.5}));

// Only the input is clamped, never the result.
TEST(Ease, OvershootingCurvesLeaveTheRangeInBetween) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(Ease, NamesAreReadWithoutRegardToCase) {
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("inoutquad"), Ease::InOutQuad);
    EXPECT_EQ(EaseFromName("LINEAR"), Ease::Linear);
    // One letter too many is no match: the whole name counts, not a prefix.
    EXPECT_FALSE(EaseFromName("OutBackk").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

} // namespace
} // namespace Zembrin::Engine
