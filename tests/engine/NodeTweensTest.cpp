// Tests of the node value steps: the field each drives, the start read at the step's start, and nodes that are
// destroyed while their step plays.
#include "engine/core/NodeTweens.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scheduler.h"

namespace Zembrin::Engine {
namespace {

// Plays node steps on a Scheduler that is given its time by hand, and checks the fields they write
// in between and at the end. Each test starts with a canvas and two children, a and b. Steps are
// given handles and not pointers, so a node may be destroyed while a sequence still refers to it.
// The members initialise in the order they stand: root has to come before a and b, which are
// created through it.
class NodeTweensTest : public ::testing::Test {
protected:
    std::unique_ptr<Node> root = std::make_unique<Node>("Canvas");
    Node* a = root->CreateChild("a");
    Node* b = root->CreateChild("b");
    Scheduler scheduler;
};

TEST_F(NodeTweensTest, EachHelperDrivesItsFieldFromTheCurrentValueToExactlyTheTarget) {
    a->anchoredPosition = {10.0f, 20.0f};
    a->AddImage().fillAmount = 0.0f;
    // Join lets these six steps run side by side from the same start, so a single update moves
    // them all.
    scheduler.CreateSequence()
        .Append(NodeTweens::AnchorPos(a->Handle(), {30.0f, -20.0f}, 1.0f, Ease::Linear))
        .Join(NodeTweens::Scale(a->Handle(), 2.0f, 1.0f, Ease::Linear))
        .Join(NodeTweens::Rotate(a->Handle(), -360.0f, 1.0f, Ease::Linear))
        .Join(NodeTweens::Fade(a->Handle(), 0.0f, 1.0f, Ease::Linear))
        .Join(NodeTweens::Tint(a->Handle(), Color{1.0f, 0.0f, 0.5f, 1.0f}, 1.0f, Ease::Linear))
        .Join(NodeTweens::FillAmount(a->Handle(), 1.0f, 1.0f, Ease::Linear));
    // Halfway on a linear ease x goes from 10 towards 30 and stands at 20, y from 20 towards -20
    // at 0, and the scale from 1 towards 2 at 1.5.
    scheduler.Update(0.5f);
    EXPECT_NEAR(a->anchoredPosition.x, 20.0f, 1e-4f);
    EXPECT_NEAR(a->anchoredPosition.y, 0.0f, 1e-4f);
    EXPECT_NEAR(a->scale.x, 1.5f, 1e-5f);
    EXPECT_NEAR(a->scale.y, 1.5f, 1e-5f);
    EXPECT_NEAR(a->rotation, -180.0f, 1e-3f);
    EXPECT_NEAR(a->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(a->color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(a->Image()->fillAmount, 0.5f, 1e-5f);
    scheduler.Update(0.5f);
    // The end values are compared exactly, unlike the halfway ones: the last write has to be the
    // target itself, not a sum that comes close to it.
    EXPECT_EQ(a->anchoredPosition, (Vec2{30.0f, -20.0f}));
    EXPECT_EQ(a->scale, (Vec2{2.0f, 2.0f}));
    EXPECT_EQ(a->rotation, -360.0f);
    EXPECT_EQ(a->alpha, 0.0f);
    EXPECT_EQ(a->color, (Color{1.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(a->Image()->fillAmount, 1.0f);
}

TEST_F(NodeTweensTest, ADestroyedNodeEndsItsStepSilentlyAndTheSequenceGoesOn) {
    std::vector<std::string> calls;
    scheduler.CreateSequence()
        .Append(NodeTweens::AnchorPos(a->Handle(), {100.0f, 0.0f}, 1.0f, Ease::Linear))
        .Join(NodeTweens::Fade(b->Handle(), 0.0f, 1.0f, Ease::Linear))
        .AppendCallback([&] { calls.push_back("after"); })
        .Append(NodeTweens::Scale(a->Handle(), 3.0f, 0.5f)) // starts after its node is gone
        .OnComplete([&] { calls.push_back("done"); });
    scheduler.Update(0.25f);
    // A quarter of the way to 100 is 25. The next update would bring a step that still writes to
    // 50, so 25 staying in place shows that it has stopped.
    ASSERT_NEAR(a->anchoredPosition.x, 25.0f, 1e-4f);

    // Marked for destruction: the step stops writing at once, even before the node is removed.
    a->Destroy();
    scheduler.Update(0.25f);
    EXPECT_NEAR(a->anchoredPosition.x, 25.0f, 1e-4f);
    root->CollectDestroyed();
    ASSERT_EQ(root->Find("a"), nullptr);

    // These 90 frames add 1.5 s to the 0.5 s already played. That is enough for the fade of b,
    // which ends at 1 s, and for the half second of the last step should it still take its time.
    for (int frame = 0; frame < 90; ++frame) {
        scheduler.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(b->alpha, 0.0f) << "the other node's step played to its end";
    EXPECT_EQ((std::vector<std::string>{"after", "done"}), calls);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(NodeTweensTest, FillAmountOnANodeWithoutAnImageCountsAsGone) {
    bool done = false;
    // Node b exists but has no image, so there is no field to drive. The step has to end normally
    // and let OnComplete run, and it must not add an image on the way.
    scheduler.PlayTween(NodeTweens::FillAmount(b->Handle(), 0.0f, 0.5f)).OnComplete([&] { done = true; });
    scheduler.Update(1.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(b->Image(), nullptr);
}

TEST_F(NodeTweensTest, IntegerCounterRoundsAndLandsOnTheTarget) {
    std::vector<int> seen;
    scheduler.PlayTween(NodeTweens::Counter(
        0, 1000, 1.0f, [&](int v) { seen.push_back(v); }, Ease::OutQuad));
    for (int frame = 0; frame < 60; ++frame) {
        scheduler.Update(1.0f / 60.0f);
    }
    // One value arrives for each update, the last frame included, whether or not the number
    // changed.
    ASSERT_EQ(seen.size(), 60u);
    EXPECT_EQ(seen.back(), 1000);
    // Index 29 is the thirtieth of sixty frames, so half the time has passed: 1 - (1 - 0.5)^2 =
    // 0.75, and 0.75 * 1000 = 750.
    EXPECT_EQ(seen[29], 750) << "OutQuad at half time";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

} // namespace
} // namespace Zembrin::Engine
