// The multiplier reel: it lands with its target in the middle, three entries after the target came in while
// slowing, whatever the frame times; it idles slowly; its end action runs once per spin.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dialogs/RewardMultiNode.h"
#include "ui/WidgetTestFixture.h"

namespace Zembrin {
namespace {

class RewardMultiNodeTest : public Testing::WidgetTest {
protected:
    // A reel as the templates make it: six texts under "node_mask".
    Engine::Node& Reel() {
        Engine::Node* reel = Canvas().CreateChild("node_multi");
        Engine::Node* mask = reel->CreateChild("node_mask");
        for (int k = 0; k < RewardMultiNode::TEXT_COUNT; ++k) {
            Engine::Node* text = mask->CreateChild("txt_" + std::to_string(k + 1));
            text->sizeDelta = {110, 80};
            text->AddText();
        }
        return *reel;
    }
    static std::vector<Engine::Node*> Texts(Engine::Node& reel) {
        std::vector<Engine::Node*> texts;
        for (const auto& child : reel.Find("node_mask")->Children()) {
            texts.push_back(child.get());
        }
        return texts;
    }
    // The text resting on the middle anchor, or null.
    static Engine::Node* Middle(Engine::Node& reel) {
        for (Engine::Node* text : Texts(reel)) {
            if (std::fabs(text->anchoredPosition.x) < 0.01f) {
                return text;
            }
        }
        return nullptr;
    }
};

TEST_F(RewardMultiNodeTest, ItShowsTheStripFromItsThirdValueAndIdlesAtWarmUpSpeed) {
    Engine::Node& reel = Reel();
    RewardMultiNode multi(&reel, 3, nullptr);
    std::vector<std::string> shown;
    for (Engine::Node* text : Texts(reel)) {
        shown.push_back(text->Text()->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"x3", "x4", "x5", "x1", "x4", "x2"}));
    std::vector<int32_t> entered;
    multi.onValueEntered = [&](int32_t value, bool) { entered.push_back(value); };
    // The first step wraps at once; after that one value enters every 1 / 0.66 s.
    for (int i = 0; i < 600; ++i) {
        multi.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(entered.size(), 1u + static_cast<size_t>(std::floor(10.0 * RewardMultiNode::WARMUP_SPEED)));
    EXPECT_EQ(entered.front(), 5) << "the strip's ninth value comes next";
    EXPECT_EQ(multi.StoppedValue(), 0);
}

// Random frame times from a tenth of a millisecond to half a second, and every target: the reel always stops
// with the target in the middle, exactly three entries after the target entered while slowing.
TEST_F(RewardMultiNodeTest, ItLandsOnItsTargetWhateverTheFrameTimes) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> frameTime(0.0001f, 0.5f);
    std::uniform_int_distribution<int> idleFrames(0, 400);
    for (int round = 0; round < 400; ++round) {
        const int32_t target = 1 + round % 5;
        SCOPED_TRACE("round " + std::to_string(round) + " target " + std::to_string(target));
        Engine::Node& reel = Reel();
        int ends = 0;
        RewardMultiNode multi(&reel, target, [&] { ++ends; });
        for (int i = idleFrames(random); i > 0; --i) {
            multi.Update(1.0f / 60.0f);
        }
        struct Entry {
            int32_t value;
            bool slowing;
        };
        std::vector<Entry> entries;
        multi.onValueEntered = [&](int32_t value, bool slowing) { entries.push_back({value, slowing}); };
        multi.StartSlots();
        float elapsed = 0.0f;
        while (ends == 0 && elapsed < 20.0f) {
            const float dt = frameTime(random);
            multi.Update(dt);
            elapsed += dt;
        }
        ASSERT_EQ(ends, 1);
        EXPECT_EQ(multi.StoppedValue(), target);
        Engine::Node* middle = Middle(reel);
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->Text()->text, "x" + std::to_string(target));
        // The slowing entries: the target, then three more, and the target never before among them.
        std::vector<int32_t> slowing;
        for (const Entry& e : entries) {
            if (e.slowing) {
                slowing.push_back(e.value);
            }
        }
        ASSERT_GE(slowing.size(), 4u);
        EXPECT_EQ(slowing[slowing.size() - 4], target);
        for (size_t i = 0; i + 4 < slowing.size(); ++i) {
            EXPECT_NE(slowing[i], target) << "the reel let its target pass";
        }
        // Stopped for good: more frames move nothing and end nothing.
        const float before = middle->anchoredPosition.x;
        multi.Update(0.5f);
        EXPECT_FLOAT_EQ(middle->anchoredPosition.x, before);
        EXPECT_EQ(ends, 1);
        EXPECT_LT(elapsed, 8.0f);
        reel.Destroy();
        Step();
    }
}

TEST_F(RewardMultiNodeTest, ASpinTakesAboutThreeSecondsAndKnocksBeforeItsEndAction) {
    Engine::Node& reel = Reel();
    int ends = 0;
    RewardMultiNode multi(&reel, 4, [&] { ++ends; });
    multi.StartSlots();
    float elapsed = 0.0f;
    bool movedRightAfterStop = false;
    while (ends == 0 && elapsed < 10.0f) {
        multi.Update(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
        if (multi.StoppedValue() != 0 && ends == 0) {
            for (Engine::Node* text : Texts(reel)) {
                if (text->Text()->text == "x4" && text->anchoredPosition.x > 1.0f &&
                    text->anchoredPosition.x <= RewardMultiNode::BOUNCE_DISTANCE + 0.01f) {
                    movedRightAfterStop = true;
                }
            }
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(movedRightAfterStop);
    EXPECT_GT(elapsed, 1.9f);
    EXPECT_LT(elapsed, 6.0f);
    // A second spin with a new target lands on it and ends once more.
    multi.UpdateParams(2, [&] { ends += 10; });
    multi.StartSlots();
    for (int i = 0; i < 600 && ends < 10; ++i) {
        multi.Update(1.0f / 30.0f);
    }
    EXPECT_EQ(ends, 11);
    EXPECT_EQ(multi.StoppedValue(), 2);
}

TEST_F(RewardMultiNodeTest, ATargetOffTheReelIsTakenAsTheNearestValueSoASpinAlwaysEnds) {
    for (const int32_t target : {0, 9}) {
        Engine::Node& reel = Reel();
        int ends = 0;
        RewardMultiNode multi(&reel, target, [&] { ++ends; });
        multi.StartSlots();
        for (int i = 0; i < 600 && ends == 0; ++i) {
            multi.Update(1.0f / 60.0f);
        }
        EXPECT_EQ(ends, 1) << target;
        EXPECT_EQ(multi.StoppedValue(), target < 1 ? 1 : 5);
    }
}

} // namespace
} // namespace Zembrin
