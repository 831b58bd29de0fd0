// How the prize wheel looks on a 9:16 screen (720 x 1280) and a tall one (1080 x 2400, a 720 x 1600 canvas): its
// parts stay on the canvas without overlapping, whatever a player taps is big enough and reachable, every label
// fits in every language, and the wheel is drawn idle, spinning and landed with the multiplier offer
// (ZEMBRIN_SHOT_DIR=/some/folder keeps the pictures).
#include <cstdlib>

#include "SpinTestFixture.h"
#include "engine/core/EventSystem.h"
#include "engine/headless/SoftwareRenderer.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"

namespace Zembrin::Testing {
namespace {

using Engine::Rect;
using Engine::Vec2;

class SpinLookTest : public SpinTest {
protected:
    // A picture at the screen's own pixel size: 720 x 1280, or 1080 x 2400 for the tall canvas.
    void Picture(float height, const std::string& name) {
        const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
        if (!dir) {
            return;
        }
        const bool tall = height > 1280.0f;
        Engine::SoftwareRenderer out(tall ? 1080 : 720, tall ? 2400 : 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
        ASSERT_TRUE(out.Ok());
        out.Render(runtime->Canvas());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / (name + (tall ? "-1080x2400.png" : "-720x1280.png"))));
    }
    Engine::Node* Part(const std::string& path) const { return At(std::string(ROOT) + path); }

    // The shown parts of the screen do not overlap each other, stay on the canvas, and every shown button is at
    // least 48 pixels on each side and is what a press at its centre reaches.
    void CheckLayout(float height, const std::vector<std::string>& parts) {
        std::vector<std::pair<std::string, Rect>> boxes;
        for (const std::string& path : parts) {
            Engine::Node* node = Part(path);
            ASSERT_NE(node, nullptr) << path;
            if (!node->ActiveInHierarchy()) {
                continue;
            }
            const Rect box = WorldBox(*node);
            EXPECT_GE(box.x, -360.5f) << path;
            EXPECT_LE(box.x + box.w, 360.5f) << path;
            EXPECT_GE(box.y, -height / 2) << path;
            EXPECT_LE(box.y + box.h, height / 2) << path;
            for (const auto& [other, otherBox] : boxes) {
                EXPECT_FALSE(Overlap(box, otherBox)) << path << " and " << other;
            }
            boxes.emplace_back(path, box);
        }
        for (const char* path : {SPIN, CLOSE, VIDEO, COLLECT}) {
            Engine::Node* button = At(path);
            if (!button || !button->ActiveInHierarchy()) {
                continue;
            }
            const Rect box = WorldBox(*button);
            EXPECT_GE(std::min(box.w, box.h), 48.0f) << path;
            const Engine::Node* hit = runtime->Events().HitTest(button->WorldCenter());
            EXPECT_EQ(hit, button) << path << " is reached by a press at its centre";
        }
    }
};

// The wheel on both shapes, idle, spinning and landed on a coin prize with the multiplier offer.
TEST_F(SpinLookTest, TheWheelFitsAndIsTappableOnBothShapesIdleSpinningAndOffering) {
    const std::vector<std::string> pageParts = {"node_main/txt_title",         "node_main/btn_close",
                                                "node_main/node_spin/img_rim", "node_main/node_count",
                                                "node_main/btn_spin",          "node_main/txt_tips"};
    const std::vector<std::string> offerParts = {"node_main/txt_title", "node_main/node_spin/img_rim",
                                                 "node_main/node_multi", "node_main/node_ads/btn_no",
                                                 "node_main/node_ads/btn_ads"};
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Restart(height);
        Player().SpinCount = 2;
        SpinPanel* wheel = OpenWheel();
        ASSERT_NE(wheel, nullptr);
        Seconds(1.0f);
        CheckLayout(height, pageParts);
        Picture(height, "wheel-idle");

        // A spin that wins nothing: the wheel dims around the segment under the pointer.
        Player().SpinCount = 2;
        ASSERT_TRUE(NextSpinDrawsSegment(MyConfigManager::SPIN_NONE_SEGMENT));
        Tap(SPIN);
        ASSERT_TRUE(PumpUntil([&] { return !wheel->wheel->IsSpinning(); }, 6.0f));
        Seconds(0.4f);
        Picture(height, "wheel-landed-nothing");
        ASSERT_TRUE(PumpUntil([&] { return Shown(CLOSE); }, 3.0f));

        ASSERT_TRUE(NextSpinDrawsSegment(11)); // coins 50, with a multiplier
        Tap(SPIN);
        Seconds(1.2f);
        ASSERT_TRUE(wheel->wheel->IsSpinning());
        Picture(height, "wheel-spinning");
        ASSERT_TRUE(PumpUntil([&] { return !wheel->wheel->IsSpinning(); }, 5.0f));
        Seconds(1.0f);
        EXPECT_TRUE(Shown(VIDEO));
        EXPECT_TRUE(Shown(COLLECT));
        CheckLayout(height, offerParts);
        Picture(height, "wheel-landed-offer");

        // No spin left and every refill of the day used: only the close button.
        Tap(COLLECT);
        Seconds(2.5f);
        Player().SpinCount = 0;
        Save().GetSpinByAdsTimes(SpinPanel::MAX_SPIN_ADS_PER_DAY);
        Save().SavePlayerData(false);
        Frame();
        CheckLayout(height, pageParts);
        Picture(height, "wheel-no-spins");
        Tap(CLOSE);
        Seconds(1.0f);
    }
}

// Every label of the wheel in every language, at the size the wheel shows it.
TEST_F(SpinLookTest, EveryLabelFitsInEveryLanguage) {
    Player().SpinCount = 0;
    SpinPanel* wheel = OpenWheel();
    ASSERT_NE(wheel, nullptr);
    Engine::Node* caption = Part("node_main/node_spin/node_reward/node_canvas/img_icon/txt_content");
    Engine::Node* none = Part("node_main/node_spin/node_main/item_11/txt_content");
    Engine::Node* tips = Part("node_main/txt_tips");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(tips, nullptr);
    struct Label {
        const char* path;
        std::vector<const char*> keys;
    };
    const std::vector<Label> single = {
        {"node_main/txt_title", {ConstData::SPIN_TITLE}},
        {"node_main/node_count/txt_title", {ConstData::SPIN_COUNT_TITLE}},
        {"node_main/btn_spin/txt_label", {ConstData::SLOTS_BUTTON_SPIN}},
        {"node_main/node_ads/btn_ads/txt_label", {ConstData::SLOTS_BUTTON_EXTRA_PRIZES}},
        {"node_main/node_ads/btn_no/txt_label", {ConstData::REWARD_BUTTON_COLLECT}},
        {"node_main/node_spin/node_main/item_11/txt_content", {ConstData::SPIN_SEGMENT_NONE}},
    };
    const std::vector<Label> wrapped = {
        {"node_main/txt_tips", {ConstData::SPIN_REFILL_TIPS, ConstData::SPIN_NO_SPINS_TIPS}},
        {"node_main/node_spin/node_reward/node_canvas/img_icon/txt_content", {ConstData::GAMESUMMARY_VIDEOBONUS_TXT}},
    };
    Localization& texts = Singleton<Localization>::Instance();
    for (int language : Localization::LANGUAGES) {
        texts.SetLanguage(language);
        SCOPED_TRACE(std::string(Localization::TableName(language)));
        for (const Label& label : single) {
            Engine::Node* node = Part(label.path);
            ASSERT_NE(node, nullptr) << label.path;
            for (const char* key : label.keys) {
                texts.SetLabel(*node, key);
                const Vec2 need = EnPreferredLayout::MeasureText(*node->Text(), 0.0f);
                EXPECT_LE(need.x, node->Size().x) << key;
                EXPECT_LE(need.y, node->Size().y) << key;
            }
        }
        for (const Label& label : wrapped) {
            Engine::Node* node = Part(label.path);
            ASSERT_NE(node, nullptr) << label.path;
            for (const char* key : label.keys) {
                texts.SetLabel(*node, key);
                const Vec2 need = EnPreferredLayout::MeasureText(*node->Text(), node->Size().x);
                EXPECT_LE(need.y, node->Size().y) << key;
            }
        }
    }
    texts.SetLanguage(Localization::ENGLISH);
    // The segments' amounts, which read the same in every language.
    for (int k = 1; k <= 13; ++k) {
        Engine::Node* count = Part("node_main/node_spin/node_main/item_" + std::to_string(k) + "/txt_count");
        ASSERT_NE(count, nullptr);
        if (count->ActiveSelf()) {
            const Vec2 need = EnPreferredLayout::MeasureText(*count->Text(), 0.0f);
            EXPECT_LE(need.x, count->Size().x) << count->GetText();
        }
    }
}

} // namespace
} // namespace Zembrin::Testing
