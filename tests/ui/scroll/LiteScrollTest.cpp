// The elastic scroll view: the rubber band past each end and the spring back, the glide for given release
// speeds, a glide that runs past an end, releases that do not glide, eased moves, measuring, lists that cannot
// scroll, and the position bar.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ScrollTestSupport.h"
#include "ui/scroll/LiteScroll.h"
#include "ui/scroll/LiteScrollSlider.h"

using namespace Zembrin;
using Engine::Vec2;

namespace {

// Counts the stop notices and the layouts asked of the subclass.
class CountingScroll : public LiteScroll {
public:
    using LiteScroll::LiteScroll;
    int stops = 0;
    int layouts = 0;

protected:
    void onScrollStopped() override { ++stops; }
    void UpdateItemPos(bool, bool forceUpdate, bool) override {
        if (forceUpdate) {
            ++layouts;
        }
    }
};

class LiteScrollTest : public Testing::ScrollTest {
protected:
    // A list of the given content size in a 600 x 600 viewport, measured.
    CountingScroll& MakeList(bool vertical, Vec2 contentSize, Vec2 viewportSize = {600, 600}) {
        MakeNodes(viewportSize, contentSize);
        list = std::make_unique<CountingScroll>(*viewport, *content, vertical);
        list->Init(false);
        Drive([this](float dt) { list->Update(dt); });
        Frames(4); // the measuring countdown runs out
        return *list;
    }
    float Axis(Vec2 v) const { return list->Vertical() ? v.y : v.x; }
    float Position() const { return Axis(list->NormalizedPosition()); }

    std::unique_ptr<CountingScroll> list;
};

// A single movement that would pull a list 0.1 past an end pulls it only 0.1 / 3 past (divisor 1 + 20 * 0.1);
// the release springs it back to the end in 0.2 s with an ease-out, without gliding, and reports the stop once.
struct RubberCase {
    const char* name;
    bool vertical;
    bool fromEnd;
    Vec2 finger;    // the one movement, in pixels (the range is 1000, so 100 pixels is 0.1)
    float endValue; // the position of the end pulled past
    float pulled;   // where the position ends up
};
void PrintTo(const RubberCase& c, std::ostream* os) {
    *os << c.name;
}

class RubberBandTest : public LiteScrollTest, public ::testing::WithParamInterface<RubberCase> {};

TEST_P(RubberBandTest, GivesAThirdAndSpringsBackInAFifthOfASecond) {
    const RubberCase& c = GetParam();
    MakeList(c.vertical, c.vertical ? Vec2{600, 1600} : Vec2{1600, 600});
    if (c.fromEnd) {
        list->ScrollToPosition(c.vertical ? Vec2{0, 0} : Vec2{1, 0}, 0, false);
        Frame();
    }
    ASSERT_FLOAT_EQ(Position(), c.endValue);

    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    Move(centre + c.finger);
    Frame();
    EXPECT_NEAR(Position(), c.pulled, 1e-5f);
    EXPECT_TRUE(list->Exceeding());
    // The content follows: the offset is the range times the distance from the start.
    const float offset = c.vertical ? list->ContentOffset().y : -list->ContentOffset().x;
    const float fromStart = c.vertical ? 1.0f - c.pulled : c.pulled;
    EXPECT_NEAR(offset, 1000.0f * fromStart, 1e-2f);

    Up(centre + c.finger);
    Frame(); // the spring back's first frame
    Frames(5);
    // 0.1 s into the 0.2 s spring back: 1 - (1 - 0.5)^3 = 0.875 of the way.
    EXPECT_NEAR(Position(), c.pulled + (c.endValue - c.pulled) * 0.875f, 1e-5f);
    EXPECT_FALSE(list->Decelerating());
    EXPECT_EQ(list->stops, 0);
    Frames(7);
    EXPECT_FLOAT_EQ(Position(), c.endValue);
    EXPECT_FALSE(list->ScrollTargeting());
    EXPECT_FALSE(list->Decelerating());
    EXPECT_EQ(list->stops, 1);
    Frames(30);
    EXPECT_EQ(list->stops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachEnd, RubberBandTest,
    ::testing::Values(RubberCase{"VerticalStart", true, false, {0, -100}, 1.0f, 1.0f + 0.1f / 3.0f},
                      RubberCase{"VerticalEnd", true, true, {0, 100}, 0.0f, -0.1f / 3.0f},
                      RubberCase{"HorizontalStart", false, false, {100, 0}, 0.0f, -0.1f / 3.0f},
                      RubberCase{"HorizontalEnd", false, true, {-100, 0}, 1.0f, 1.0f + 0.1f / 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The glide for a release speed u on a range R: it starts at V0 = 0.2 u / R normalized units per second with the
// ratio (1 / g - 1 / 3) / 2, g = 0.5 + t, and stops when the speed falls under 0.01 of the range per second (or
// 10 pixels per second when that is less). Integrated, it covers V0 / 2 (ln(g_end / 0.5) - t_end / 3).
struct GlideCase {
    const char* name;
    float range;
    float fingerSpeed;
    bool liftLater; // a still frame before the finger lifts halves the release speed
};
void PrintTo(const GlideCase& c, std::ostream* os) {
    *os << c.name;
}

class GlideTest : public LiteScrollTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(GlideTest, CoversTheDistanceOfItsCurveAndStopsWhenSlow) {
    const GlideCase& c = GetParam();
    MakeList(false, {600 + c.range, 200}, {600, 200});
    list->ScrollToPosition({0.1f, 0}, 0, false);
    Frame();

    constexpr int moves = 5;
    const float step = c.fingerSpeed * Testing::FRAME;
    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    for (int i = 0; i < moves; ++i) {
        Move(centre + Vec2{-step * static_cast<float>(i + 1), 0});
        if (i + 1 == moves && !c.liftLater) {
            Up(centre + Vec2{-step * moves, 0});
        }
        Frame();
    }
    if (c.liftLater) {
        Up(centre + Vec2{-step * moves, 0});
        Frame();
    }
    // The release frame has run the glide's first frame.
    const float released = 0.1f + step * moves / c.range;
    ASSERT_TRUE(list->Decelerating());
    // The ratio starts near 0.8: (1 / (0.5 + 1/60) - 1/3) / 2.
    EXPECT_NEAR(list->DecelerationRatio(), (1.0f / (0.5f + Testing::FRAME) - 1.0f / 3.0f) / 2.0f, 1e-4f);
    int frames = 1;
    while (list->Decelerating() && frames < 1000) {
        Frame();
        ++frames;
    }

    const float releaseSpeed = c.liftLater ? c.fingerSpeed / 2.0f : c.fingerSpeed;
    const double v0 = 0.2 * releaseSpeed / c.range;
    const double stop = std::min(0.01, 10.0 / c.range);
    const double gEnd = std::min(3.0, 1.0 / (2.0 * stop / v0 + 1.0 / 3.0));
    const double tEnd = gEnd - 0.5;
    const double distance = v0 / 2.0 * (std::log(gEnd / 0.5) - tEnd / 3.0);
    EXPECT_NEAR(Position() - released, distance, distance * 0.03) << "normalized distance";
    EXPECT_NEAR(frames * Testing::FRAME, tEnd, 3 * Testing::FRAME) << "seconds of glide";
    EXPECT_LE(frames * Testing::FRAME, 2.5f + Testing::FRAME);
    EXPECT_EQ(list->stops, 1);
    Frames(10);
    EXPECT_EQ(list->stops, 1);
}

INSTANTIATE_TEST_SUITE_P(ReleaseSpeeds, GlideTest,
                         ::testing::Values(GlideCase{"Flick", 1000, 1500, false},
                                           GlideCase{"SlowFlick", 1000, 600, false},
                                           GlideCase{"FingerStillAtLift", 1000, 1500, true},
                                           GlideCase{"LongList", 20000, 3000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiteScrollTest, AGlidePastAnEndBrakesWithinTenFramesAndSpringsBackIn60Ms) {
    MakeList(false, {1600, 200}, {600, 200});
    list->ScrollToPosition({0.6f, 0}, 0, false);
    Frame();
    Drag({-50, 0}, 4); // 3000 pixels per second towards the end, released at 0.8
    ASSERT_TRUE(list->Decelerating());
    int guard = 0;
    while (Position() <= 1.0f && list->Decelerating() && ++guard < 200) {
        Frame();
    }
    ASSERT_GT(Position(), 1.0f) << "the glide crosses the end";
    EXPECT_FLOAT_EQ(list->DecelerationRatio(), 1.0f) << "crossing restarts the ratio at 1";
    int braking = 0;
    float lastRatio = list->DecelerationRatio();
    while (list->Decelerating()) {
        Frame();
        ++braking;
        if (list->Decelerating()) {
            EXPECT_LE(list->DecelerationRatio(), lastRatio - 0.1f + 1e-6f);
            lastRatio = list->DecelerationRatio();
        }
    }
    EXPECT_LE(braking, 10);
    EXPECT_TRUE(list->ScrollTargeting()) << "the spring back runs";
    EXPECT_EQ(list->stops, 0);
    Frames(4); // 0.06 s
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    EXPECT_EQ(list->stops, 1);
}

// Releases that start no glide report the stop at once.
struct StillCase {
    const char* name;
    float threshold;
    Vec2 step;  // finger movement per frame
    bool still; // one movement of zero before the finger lifts
};
void PrintTo(const StillCase& c, std::ostream* os) {
    *os << c.name;
}

class StillReleaseTest : public LiteScrollTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillReleaseTest, ReportsTheStopAtOnce) {
    const StillCase& c = GetParam();
    MakeList(true, {600, 1600});
    list->decelerationSpeedThreshold = c.threshold;
    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    Vec2 pos = centre;
    for (int i = 0; i < 3; ++i) {
        pos += c.step;
        Move(pos);
        Frame();
    }
    Move(pos + (c.still ? Vec2{} : c.step));
    Up(pos + (c.still ? Vec2{} : c.step));
    Frame();
    EXPECT_FALSE(list->Decelerating());
    EXPECT_FALSE(list->Holding());
    EXPECT_EQ(list->stops, 1);
    const float at = Position();
    Frames(20);
    EXPECT_FLOAT_EQ(Position(), at);
    EXPECT_EQ(list->stops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, StillReleaseTest,
    ::testing::Values(StillCase{"FingerStoppedBeforeLifting", 0.0f, {0, 30}, true},
                      // 600 px/s on a range of 1000 glides at 0.12 units a second, under the 0.2 threshold
                      StillCase{"SlowerThanTheThreshold", 0.2f, {0, 10}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiteScrollTest, ATapStopsAGlideAndReportsTheStopOnce) {
    MakeList(true, {600, 3600});
    Drag({0, 40}, 4);
    Frames(10);
    ASSERT_TRUE(list->Decelerating());
    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    EXPECT_FALSE(list->Decelerating()) << "a finger on a gliding list stops it";
    const float held = Position();
    Up(centre);
    Frame();
    EXPECT_FALSE(list->Holding()) << "a press without a drag lets go when the finger lifts";
    EXPECT_FALSE(list->Decelerating());
    EXPECT_EQ(list->stops, 1);
    Frames(30);
    EXPECT_FLOAT_EQ(Position(), held);
    EXPECT_EQ(list->stops, 1);
}

TEST_F(LiteScrollTest, ScrollToPositionJumpsOrEasesAndADragCancelsTheEasedMove) {
    MakeList(true, {600, 1600});
    const int layouts = list->layouts;
    list->ScrollToPosition({0, 0.25f}, 0, true);
    EXPECT_FLOAT_EQ(Position(), 0.25f);
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 750.0f);
    EXPECT_EQ(list->layouts, layouts + 1) << "a jump lays the items out at once";

    list->ScrollToPosition({0, 0.75f}, 0.5f, false);
    Frames(15); // halfway: 1 - 0.5^3 = 0.875 of the way
    EXPECT_NEAR(Position(), 0.25f + 0.5f * 0.875f, 1e-4f);
    EXPECT_TRUE(list->ScrollTargeting());
    Down(viewport->WorldCenter());
    Frame();
    EXPECT_FALSE(list->ScrollTargeting());
    const float held = Position();
    Frames(30);
    EXPECT_FLOAT_EQ(Position(), held);
    EXPECT_EQ(list->stops, 0) << "the finger still holds the list";
}

TEST_F(LiteScrollTest, AVerticalListStartsAtItsStartSoAnEasedMoveBeginsThere) {
    MakeList(true, {600, 1600});
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    list->ScrollToPosition({0, 0.5f}, 0.2f, false);
    Frame();
    EXPECT_GT(Position(), 0.5f) << "the move comes down from the start, not up from the end";
    EXPECT_GE(list->ContentOffset().y, 0.0f);
}

TEST_F(LiteScrollTest, MeasuringFollowsTheContentWhileTheLayoutSettlesAndKeepsTheListInRange) {
    MakeNodes({600, 600}, {600, 1600});
    list = std::make_unique<CountingScroll>(*viewport, *content, true);
    Drive([this](float dt) { list->Update(dt); });
    list->Init(true);
    EXPECT_FLOAT_EQ(list->NormalizedArea().y, 1.0f) << "nothing measured before the late update";
    Frame();
    EXPECT_FLOAT_EQ(list->NormalizedArea().y, 1000.0f);
    list->ScrollToPosition({0, 0}, 0, false);
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 1000.0f);
    content->sizeDelta.y = 1000; // the layout settles shorter during the countdown
    Frame();
    EXPECT_FLOAT_EQ(list->NormalizedArea().y, 400.0f);
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 400.0f) << "a list past its new end goes to the end";
    EXPECT_FLOAT_EQ(Position(), 0.0f);
    Frames(3);
    content->sizeDelta.y = 2000; // after the countdown the size is no longer measured
    Frame();
    EXPECT_FLOAT_EQ(list->NormalizedArea().y, 400.0f);
}

// A list no longer than its viewport ignores drags, never glides, and stays at its start whatever it is sent to,
// with no position that is not a number.
struct ShortCase {
    const char* name;
    bool vertical;
    float contentLength;
};
void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortListTest : public LiteScrollTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortListTest, StaysAtItsStart) {
    const ShortCase& c = GetParam();
    MakeList(c.vertical, c.vertical ? Vec2{600, c.contentLength} : Vec2{c.contentLength, 600});
    EXPECT_FALSE(list->NeedScroll());
    const float start = c.vertical ? 1.0f : 0.0f;
    auto expectAtStart = [&](const char* after) {
        EXPECT_TRUE(Testing::Finite(list->NormalizedPosition())) << after;
        EXPECT_FLOAT_EQ(Position(), start) << after;
        EXPECT_FLOAT_EQ(list->ContentOffset().x, 0.0f) << after;
        EXPECT_FLOAT_EQ(list->ContentOffset().y, 0.0f) << after;
    };
    Drag({40, 40}, 5);
    EXPECT_FALSE(list->Decelerating());
    Frames(10);
    expectAtStart("a flick");
    list->ScrollToPosition({0.5f, 0.5f}, 0, true);
    expectAtStart("a jump");
    list->ScrollToPosition({1, 0}, 0.2f, true);
    Frames(20);
    expectAtStart("an eased move");
}

INSTANTIATE_TEST_SUITE_P(Ranges, ShortListTest,
                         ::testing::Values(ShortCase{"VerticalRangeZero", true, 600},
                                           ShortCase{"VerticalRangeNegative", true, 250},
                                           ShortCase{"HorizontalRangeZero", false, 600},
                                           ShortCase{"HorizontalRangeNegative", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiteScrollTest, ADisabledListIgnoresDrags) {
    MakeList(true, {600, 1600});
    list->canDrag = false;
    Drag({0, 50}, 4);
    Frames(10);
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    EXPECT_EQ(list->stops, 0);
}

// --- the position bar ---

class SliderTest : public LiteScrollTest {
protected:
    void MakeSlider(float contentLength) {
        MakeNodes({600, 600}, {600, contentLength});
        track = runtime->Canvas().CreateChild("track");
        track->sizeDelta = {12, 600};
        track->anchoredPosition = {330, 0};
        bar = track->CreateChild("bar");
        bar->sizeDelta = {12, 50};
        slider = std::make_unique<LiteScrollSlider>(*track, *bar);
        list = std::make_unique<CountingScroll>(*viewport, *content, true);
        list->sliderBar = slider.get();
        list->Init(false);
        Drive([this](float dt) { list->Update(dt); });
        Frames(4);
    }
    Engine::Node* track = nullptr;
    Engine::Node* bar = nullptr;
    std::unique_ptr<LiteScrollSlider> slider;
};

TEST_F(SliderTest, TheTrackShowsOnlyForContentLongerThanTheViewport) {
    for (const float length : {250.0f, 600.0f, 601.0f, 1600.0f}) {
        updates.clear();
        list.reset();
        slider.reset();
        MakeSlider(length);
        EXPECT_EQ(track->ActiveSelf(), length > 600.0f) << "content " << length;
    }
}

TEST_F(SliderTest, TheBarShowsThePositionAndShrinksPastAnEndButNeverBelowTenPixels) {
    MakeSlider(1600);
    const float scale = 600.0f / 1601.0f;
    const float travel = 1001.0f / 1601.0f * 600.0f;
    EXPECT_NEAR(bar->Size().y, 600.0f * scale, 1e-3f);
    EXPECT_NEAR(slider->Travel().y, travel, 1e-3f);
    list->ScrollToPosition({0, 0.5f}, 0, false);
    Frame();
    EXPECT_NEAR(bar->anchoredPosition.y, -0.5f * travel, 1e-3f);

    // Pulled 0.1 / 3 past the start: the bar shortens by that share and stays at the top.
    list->ScrollToPosition({0, 1}, 0, false);
    Frame();
    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    Move(centre + Vec2{0, -100});
    Frame();
    EXPECT_NEAR(bar->Size().y, (1.0f - 0.1f / 3.0f) * 600.0f * scale, 1e-2f);
    EXPECT_FLOAT_EQ(bar->anchoredPosition.y, 0.0f);
    Up(centre + Vec2{0, -100});
    Frames(15);
    EXPECT_NEAR(bar->Size().y, 600.0f * scale, 1e-3f) << "back inside, the bar has its full length again";

    slider->OnNormalizationChanged({0, -0.9f});
    EXPECT_NEAR(bar->Size().y, 0.5f * 600.0f * scale, 1e-3f) << "the pull counts at most half";
    EXPECT_NEAR(bar->anchoredPosition.y, -(600.0f - bar->Size().y), 1e-3f) << "at the bottom of the track";
}

TEST_F(SliderTest, AShortBarPulledFarStaysTenPixelsLong) {
    MakeSlider(23999); // the bar is 600 * 600 / 24000 = 15 pixels
    ASSERT_NEAR(bar->Size().y, 15.0f, 1e-3f);
    slider->OnNormalizationChanged({0, 1.9f});
    EXPECT_FLOAT_EQ(bar->Size().y, LiteScrollSlider::MIN_BAR_LENGTH);
    EXPECT_FLOAT_EQ(bar->anchoredPosition.y, 0.0f);
}

TEST_F(SliderTest, DraggingTheBarScrollsTheList) {
    MakeSlider(1600);
    const float travel = slider->Travel().y;
    const Vec2 at = bar->WorldCenter();
    Down(at);
    Frame();
    EXPECT_TRUE(slider->Holding());
    Move(at + Vec2{0, -100});
    Frame();
    EXPECT_FLOAT_EQ(bar->anchoredPosition.y, -100.0f);
    EXPECT_NEAR(Position(), 1.0f - 100.0f / travel, 1e-5f);
    EXPECT_NEAR(list->ContentOffset().y, 1000.0f * 100.0f / travel, 1e-2f);
    Move(at + Vec2{0, -5000});
    Frame();
    EXPECT_FLOAT_EQ(bar->anchoredPosition.y, -travel) << "the bar stops at the end of its track";
    EXPECT_NEAR(Position(), 0.0f, 1e-5f);
    Up(at + Vec2{0, -5000});
    Frame();
    EXPECT_FALSE(slider->Holding());
}

} // namespace
