// The page scroller on the standard scroll view: the page list, a flick to the next of three pages, drags that
// stay, page steps and the approach, a vertical scroller, and scrollers without a view or pages; and the
// standard scroll view itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ScrollTestSupport.h"
#include "ui/scroll/ScrollPage.h"
#include "ui/scroll/ScrollRectView.h"

using namespace Zembrin;
using Engine::Node;
using Engine::Vec2;

namespace {

class ScrollPageTest : public Testing::ScrollTest {
protected:
    // A 720 x 400 view with `count` pages side by side (or stacked, for a vertical scroller).
    void MakePager(int count, ScrollPage::Movement movement = ScrollPage::Movement::Horizontal) {
        const bool horizontal = movement == ScrollPage::Movement::Horizontal;
        MakeNodes({720, 400}, {720, 400});
        Engine::ScrollRect& rect = viewport->AddScroll();
        rect.horizontal = horizontal;
        rect.vertical = !horizontal;
        // The content hangs from the view's left edge (horizontal) or top edge (vertical).
        content->anchorMin = content->anchorMax = content->pivot = horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
        if (!horizontal) {
            content->sizeDelta = {720, 400.0f * static_cast<float>(count)};
        }
        for (int i = 0; i < count; ++i) {
            Node* page = content->CreateChild("page_" + std::to_string(i));
            page->anchorMin = page->anchorMax = page->pivot = horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
            page->sizeDelta = {720, 400};
            page->anchoredPosition =
                horizontal ? Vec2{720.0f * static_cast<float>(i), 0} : Vec2{0, -400.0f * static_cast<float>(i)};
        }
        view = std::make_unique<ScrollRectView>(*viewport);
        pager = std::make_unique<ScrollPage>(view.get(), movement);
        pager->OnPageChanged = [this](int32_t n, int32_t index) { reports.emplace_back(n, index); };
        Drive([this](float dt) {
            view->Update(dt);
            pager->Update(dt);
        });
        Frames(2); // the start step and the first fixed step
    }
    int Axis() const { return static_cast<int>(pager->GetMovement()); }
    float Position() const { return view->NormalizedPosition(Axis()); }

    std::unique_ptr<ScrollRectView> view;
    std::unique_ptr<ScrollPage> pager;
    std::vector<std::pair<int32_t, int32_t>> reports;
};

TEST_F(ScrollPageTest, ThreePagesAreAtZeroHalfAndOneOfAContentThreeViewsWide) {
    MakePager(3);
    EXPECT_FLOAT_EQ(content->Size().x, 2160.0f);
    EXPECT_EQ(pager->Pages(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(pager->CurrentPageIndex(), 0);
}

TEST_F(ScrollPageTest, TheStartStepCountsHiddenPagesInTheWidthAndThePageListFollowsTheActiveOnes) {
    MakeNodes({720, 400}, {720, 400});
    viewport->AddScroll().horizontal = true;
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    for (int i = 0; i < 4; ++i) {
        content->CreateChild("page_" + std::to_string(i))->SetActive(i != 3);
    }
    view = std::make_unique<ScrollRectView>(*viewport);
    pager = std::make_unique<ScrollPage>(view.get());
    Drive([this](float dt) { pager->Update(dt); });
    Frames(2);
    EXPECT_FLOAT_EQ(content->Size().x, 4 * 720.0f);
    EXPECT_EQ(pager->Pages(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    content->Child(2)->SetActive(false);
    Frames(2);
    EXPECT_EQ(pager->Pages(), (std::vector<float>{0.0f, 1.0f}));
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        content->Child(i)->SetActive(false);
    }
    Frames(2);
    EXPECT_EQ(pager->Pages(), (std::vector<float>{0.0f, 1.0f})) << "no active page keeps the old list";
}

// Drags from page 0 of three, released in the frame after the last movement.
struct FlickCase {
    const char* name;
    float step; // pixels per frame, to the left when negative
    int frames;
    int page; // where it lands
    bool reported;
};
void PrintTo(const FlickCase& c, std::ostream* os) {
    *os << c.name;
}

class FlickTest : public ScrollPageTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(FlickTest, EndsOnTheNearestPageOrTheNextOneAFlickWouldReach) {
    const FlickCase& c = GetParam();
    MakePager(3);
    Drag({c.step, 0}, c.frames, true);
    EXPECT_EQ(pager->CurrentPageIndex(), c.page);
    EXPECT_FLOAT_EQ(Position(), pager->Pages()[static_cast<size_t>(c.page)]) << "a horizontal scroller lands at once";
    EXPECT_FLOAT_EQ(view->Velocity().x, 0.0f);
    if (c.reported) {
        EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{3, c.page}}));
    } else {
        EXPECT_TRUE(reports.empty());
    }
    Frames(60);
    EXPECT_NEAR(Position(), pager->Pages()[static_cast<size_t>(c.page)], 1e-4f) << "and stays there";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, FlickTest,
    ::testing::Values(
        // 160 pixels (0.11, nearest page 0) at 2400 px/s: the predicted travel carries it past 0.25.
        FlickCase{"ShortFlickLeftGoesToPage1", -40, 4, 1, true},
        // 48 pixels slowly: stays on page 0.
        FlickCase{"SlowShortDragStays", -12, 4, 0, false},
        // To the right of page 0: nothing before it.
        FlickCase{"FlickRightFromPage0Stays", 40, 4, 0, false},
        // Dragged slowly most of the way: page 1 is nearest.
        FlickCase{"SlowLongDragReachesPage1", -12, 40, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollPageTest, StepsApproachThePageAndStopAtTheEnds) {
    MakePager(3);
    EXPECT_EQ(pager->MovePrevious(), 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(pager->MoveNext(), 1);
    EXPECT_FLOAT_EQ(pager->TargetNormalizedPosition(), 0.5f);
    Frames(6);
    EXPECT_GT(Position(), 0.05f) << "the approach is under way";
    EXPECT_LT(Position(), 0.45f);
    Seconds(1.5f);
    EXPECT_NEAR(Position(), 0.5f, 1e-3f);
    EXPECT_EQ(pager->MoveNext(), 2);
    EXPECT_EQ(pager->MoveNext(), 2) << "the last page stays";
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {3, 2}}));
    Seconds(3.0f);
    EXPECT_NEAR(Position(), 1.0f, 1e-3f);
}

TEST_F(ScrollPageTest, AVerticalScrollerReachesItsPageThroughTheApproach) {
    MakePager(3, ScrollPage::Movement::Vertical);
    EXPECT_EQ(pager->Pages(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Vertical positions count from the bottom end, so page 0 is the bottom one; the approach takes it there.
    Seconds(2.0f);
    EXPECT_NEAR(Position(), 0.0f, 1e-3f);
    // 132 pixels down (0.165 of the range) at 720 px/s: the predicted travel reaches past half a page.
    Drag({0, -12}, 11, true);
    // No jump on the vertical axis: at most one step of the approach (0.08 of the way) has run since the release.
    EXPECT_GE(Position(), 132.0f / 800.0f - 1e-3f);
    EXPECT_LT(Position(), 132.0f / 800.0f + 0.08f * 0.5f);
    EXPECT_EQ(pager->CurrentPageIndex(), 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}}));
    Seconds(1.5f);
    EXPECT_NEAR(Position(), 0.5f, 1e-3f);
}

TEST_F(ScrollPageTest, WithoutAViewOrWithoutPagesNothingMoves) {
    ScrollPage lonely(nullptr);
    lonely.Update(0.1f);
    EXPECT_EQ(lonely.MoveNext(), -1);
    EXPECT_EQ(lonely.MovePrevious(), -1);

    MakePager(0);
    EXPECT_TRUE(pager->Pages().empty());
    EXPECT_EQ(pager->MoveNext(), 0);
    EXPECT_EQ(pager->MovePrevious(), 0);
    Drag({-40, 0}, 4, true);
    Frames(30);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(std::isfinite(Position()));
    EXPECT_TRUE(Testing::Finite(content->anchoredPosition));
}

// --- the standard scroll view ---

TEST_F(ScrollPageTest, TheViewFollowsTheFingerGivesWayPastAnEndAndPullsBack) {
    MakeNodes({720, 400}, {2160, 400});
    viewport->AddScroll().horizontal = true;
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    view = std::make_unique<ScrollRectView>(*viewport);
    Drive([this](float dt) { view->Update(dt); });
    const Vec2 centre = viewport->WorldCenter();
    Down(centre);
    Frame();
    Move(centre + Vec2{-100, 0});
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -100.0f) << "inside the ends the content follows the finger";
    EXPECT_NEAR(view->NormalizedPosition(0), 100.0f / 1440.0f, 1e-6f);
    Move(centre + Vec2{200, 0});
    Frame();
    const float pulled = content->anchoredPosition.x;
    EXPECT_GT(pulled, 0.0f);
    EXPECT_LT(pulled, 200.0f) << "past the start it gives way less than the finger moves";
    Up(centre + Vec2{200, 0});
    Frame();
    Seconds(1.0f);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f) << "pulled back onto the start";
    EXPECT_FLOAT_EQ(view->Velocity().x, 0.0f);
}

TEST_F(ScrollPageTest, TheViewGlidesOnWithASpeedFallingByItsRatePerSecond) {
    MakeNodes({720, 400}, {20000, 400});
    viewport->AddScroll().horizontal = true;
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    view = std::make_unique<ScrollRectView>(*viewport);
    Drive([this](float dt) { view->Update(dt); });
    Drag({-40, 0}, 10, true);
    const float released = view->Velocity().x;
    ASSERT_LT(released, -1000.0f);
    Seconds(1.0f);
    EXPECT_NEAR(view->Velocity().x / released, view->decelerationRate, 0.01f);
    Seconds(10.0f);
    EXPECT_FLOAT_EQ(view->Velocity().x, 0.0f);
    const float stopped = content->anchoredPosition.x;
    Frames(10);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, stopped);
}

} // namespace
