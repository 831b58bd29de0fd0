// Cover fitting of design-size nodes, the tall-screen fitters on the real canvas shapes, and the running time
// fed to a node's material.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "ui/WidgetTestFixture.h"
#include "ui/widgets/RectRatioFitter.h"
#include "ui/widgets/UIHeightFitnessForIPhoneX.h"
#include "ui/widgets/UIMaterial.h"
#include "ui/widgets/UIPosFitnessForIPhoneX.h"
#include "ui/widgets/UITimerAdditive.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Vec2;

// The fixture adds nothing to the widget fixture. Each test builds nodes with Box, attaches a
// fitter with Widgets::Add and reads the node's fields back. Settings go into the callback given
// to Add, because the tall-screen fitters have already adapted their node by the time Add returns.
class FittersTest : public Testing::WidgetTest {};

TEST_F(FittersTest, ADesignSizeNodeIsCentredAndScaledToCoverItsParent) {
    struct Case {
        const char* what;
        Vec2 parent;
        Vec2 raw;
        float scale;
    };
    // The expected scale is the larger of parent width / raw width and parent height / raw height.
    // For the 300-wide design, 720 / 300 = 2.4 beats 1280 / 1280 = 1, so the height overflows
    // rather than the width falling short.
    const Case cases[] = {
        {"wider parent: the height decides", {1334, 1000}, {1334, 750}, 1000.0f / 750.0f},
        {"portrait canvas with the default design size", {720, 1280}, {1334, 750}, 1280.0f / 750.0f},
        {"portrait design on a 9:20 canvas", {720, 1600}, {720, 1280}, 1.25f},
        {"portrait design on its own canvas", {720, 1280}, {720, 1280}, 1.0f},
        {"narrow design: the width decides", {720, 1280}, {300, 1280}, 2.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& parent = Box("parent");
        parent.sizeDelta = c.parent;
        Node& node = Box("img_bg", &parent);
        // The node starts with stretched anchors and a corner pivot, so the centred values checked
        // below can only come from the fitter.
        node.anchorMin = {0, 0};
        node.anchorMax = {1, 1};
        node.pivot = {0, 1};
        Widgets::Add<RectRatioFitter>(node, [&](RectRatioFitter& f) { f.RawSize = c.raw; });
        Step();
        EXPECT_EQ(node.anchorMin, (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(node.anchorMax, (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(node.pivot, (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(node.Size(), c.raw);
        EXPECT_FLOAT_EQ(node.scale.x, c.scale);
        EXPECT_FLOAT_EQ(node.scale.y, c.scale);
        // It covers the parent on both axes.
        EXPECT_GE(c.raw.x * node.scale.x, c.parent.x - 0.01f);
        EXPECT_GE(c.raw.y * node.scale.y, c.parent.y - 0.01f);
        // The tree goes and one frame runs before the next case builds nodes with the same names.
        parent.Destroy();
        Step();
    }
}

TEST_F(FittersTest, TheDefaultDesignSizeIsTheLandscapeOneAndAnUnusableOneLeavesTheNode) {
    Node& node = Box("img_bg");
    RectRatioFitter& fitter = Widgets::Add<RectRatioFitter>(node);
    EXPECT_EQ(fitter.RawSize, (Vec2{1334, 750}));
    // A zero width cannot be divided by. The scale of 3 is set by hand after Add, so that an
    // untouched scale can be told from one that Fit computed or reset to 1.
    fitter.RawSize = {0, 750};
    node.scale = {3, 3};
    fitter.Fit();
    EXPECT_EQ(node.scale, (Vec2{3, 3}));
    // A node without a parent has nothing to cover, so Fit must return without touching the scale.
    Node orphan("orphan");
    Widgets::Add<RectRatioFitter>(orphan).Fit();
    EXPECT_EQ(orphan.scale, (Vec2{1, 1}));
}

// The canvas heights the real window shapes give: 9:16, a 1080 x 2340 phone, 9:20.
struct Shape {
    const char* what;
    int width;
    int height;
    bool tall;
};
// A screen is tall only when height / width is strictly above 2: 2340 / 1080 is about 2.17 and
// 1600 / 720 about 2.22, while 1440 / 720 is exactly 2 and stays out.
const Shape SHAPES[] = {
    {"9:16 (1280)", 720, 1280, false},
    {"1080 x 1920", 1080, 1920, false},
    {"1080 x 2340 (ratio 2.17)", 1080, 2340, true},
    {"9:20 (1600)", 720, 1600, true},
    {"exactly twice as tall (1440) is not above the ratio", 720, 1440, false},
};

TEST_F(FittersTest, OnVeryTallScreensTheHeightVariantGrowsAndThePositionVariantMovesDown) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.what);
        // The canvas height comes with the runtime, so each shape needs a new one, made before any
        // node or fitter is added.
        MakeRuntime(Engine::CanvasHeightFor(shape.width, shape.height));
        ASSERT_EQ(UIHeightFitnessForIPhoneX::IsTallScreen(), shape.tall);
        Node& bar = Box("node_top");
        bar.sizeDelta = {720, 120};
        bar.anchoredPosition = {0, 580};
        UIHeightFitnessForIPhoneX& height = Widgets::Add<UIHeightFitnessForIPhoneX>(bar);
        Node& content = Box("node_content");
        content.anchoredPosition = {0, 300};
        UIPosFitnessForIPhoneX& pos = Widgets::Add<UIPosFitnessForIPhoneX>(content);

        // The default offset is 66. On a tall shape the bar grows from 120 to 186 and the content
        // moves from 300 down to 234. No frame is run here, which shows that both fitters act
        // while being added.
        const float offset = shape.tall ? 66.0f : 0.0f;
        EXPECT_EQ(bar.sizeDelta, (Vec2{720, 120 + offset}));
        EXPECT_EQ(bar.anchoredPosition, (Vec2{0, 580}));
        EXPECT_EQ(height.OriginalSize, (Vec2{720, 120}));
        EXPECT_EQ(height.FitSize, bar.sizeDelta);
        EXPECT_EQ(content.anchoredPosition, (Vec2{0, 300 - offset}));
        EXPECT_EQ(pos.OriginalPos, (Vec2{0, 300}));
        EXPECT_EQ(pos.FitPos, content.anchoredPosition);
    }
}

TEST_F(FittersTest, TheFittersAdaptTheirTargetNodeByTheirOwnOffsetOnce) {
    MakeRuntime(1600.0f);
    Node& holder = Box("holder");
    Node& target = Box("target");
    target.sizeDelta = {100, 100};
    // Both fitters sit on the holder but act on the node in UITransform, which is why the holder's
    // size is checked as well.
    Widgets::Add<UIHeightFitnessForIPhoneX>(holder, [&](UIHeightFitnessForIPhoneX& f) {
        f.UITransform = target.Handle();
        f.Offset = 40;
    });
    Widgets::Add<UIPosFitnessForIPhoneX>(holder, [&](UIPosFitnessForIPhoneX& f) {
        f.UITransform = target.Handle();
        f.Offset = 10;
    });
    // Three frames run to show that the offset is not added again: one more fit would already give
    // a height of 180 instead of 140.
    Step(3);
    EXPECT_EQ(target.sizeDelta, (Vec2{100, 140}));
    EXPECT_EQ(target.anchoredPosition, (Vec2{0, -10}));
    EXPECT_EQ(holder.sizeDelta, (Vec2{200, 100}));
}

// Puts a material on a node and reads the timer parameter back from it. Time() gives -1 as long as
// nothing has written the parameter, which tells "never written" from a written 0.
class UITimerAdditiveTest : public Testing::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        node = &Box("img_shine");
        material = &Widgets::Add<UIMaterial>(*node);
    }
    float Time() const { return material->GetFloat(UITimerAdditive::TIMER_PARAMETER, -1.0f); }
    Node* node = nullptr;
    UIMaterial* material = nullptr;
};

TEST_F(UITimerAdditiveTest, TheMaterialGetsTheSecondsSinceTheNodeWasShownOverTheDivisor) {
    UITimerAdditive& timer = Widgets::Add<UITimerAdditive>(*node);
    // Sixty frames make one second, and the default divisor is 20, so the material gets 0.05.
    Step(60);
    EXPECT_NEAR(timer.input_timer, 1.0f, 1e-4f);
    EXPECT_NEAR(Time(), 1.0f / 20.0f, 1e-5f);
    // While the node is hidden the time stands still. Showing it again restarts the count, so the
    // next 30 frames give 0.5 and not 1.5.
    node->SetActive(false);
    Step(30);
    EXPECT_NEAR(Time(), 1.0f / 20.0f, 1e-5f);
    node->SetActive(true);
    Step(30);
    EXPECT_NEAR(timer.input_timer, 0.5f, 1e-4f); // started again from 0 when shown
}

TEST_F(UITimerAdditiveTest, InManualModeOnlySetTimerMovesTheTime) {
    UITimerAdditive& timer = Widgets::Add<UITimerAdditive>(*node, [](UITimerAdditive& t) {
        t.manual = true;
        t.divisor = 4;
    });
    Step(10);
    // In manual mode the frames write nothing, so the parameter is still missing. SetTimer then
    // writes 10 / 4 = 2.5.
    EXPECT_EQ(Time(), -1.0f);
    timer.SetTimer(10);
    EXPECT_FLOAT_EQ(Time(), 2.5f);
    timer.manual = false;
    // With manual off the call must not get through; if it did, the material would hold 40 / 4 =
    // 10.
    timer.SetTimer(40);
    EXPECT_NE(Time(), 10.0f);
}

TEST_F(UITimerAdditiveTest, WithoutAMaterialNothingRuns) {
    Node& plain = Box("plain");
    UITimerAdditive& timer = Widgets::Add<UITimerAdditive>(plain);
    Step(10);
    // Without a material the count itself stays at 0, not just the value sent out.
    EXPECT_EQ(timer.input_timer, 0.0f);
}

} // namespace
} // namespace Zembrin
