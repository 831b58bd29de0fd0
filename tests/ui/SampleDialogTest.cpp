// The sample dialog built from the common art: its nodes, a layout where nothing overlaps and every text fits
// on both canvas shapes, taps that reach its buttons and a mask that blocks the screen under it, and its picture
// with a pressed and a disabled button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/headless/SoftwareRenderer.h"
#include "support/LayoutCheck.h"
#include "ui/WidgetTestFixture.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/EventTriggerListener.h"
#include "ui/widgets/UIButtonScale.h"
#include "ui/widgets/WidgetTemplates.h"
#include "ui/widgets/Widgets.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;
using Rgba = Engine::SoftwareRenderer::Rgba;

// Each test opens a fresh copy of the dialog template on the canvas through `Open`, then reaches
// nodes by path through `At`. Structure and widgets are checked first, then geometry and text
// measurement, then queued input, and last rendered pixels. World coordinates have their origin at
// the middle of the canvas with y pointing up, which the edge limits, the tap position beside the
// dialog and the pixel conversion all rely on. A step must run before input or drawing is checked,
// so the tests call `Step` after `Open`.
constexpr const char* DIALOG = "Panels/Dialog/SampleDialog";

class SampleDialogTest : public Testing::WidgetTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    // Instantiating gives the node tree; `Apply` is run on it under the same template path, and
    // the widget look-ups in the tests come after both. Call it again after `MakeRuntime`, because
    // the node belongs to the canvas of the runtime that was current.
    Node& Open() {
        Node* dialog = Canvas().AddChild(runtime->GetTemplates().Instantiate(DIALOG));
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(WidgetTemplates::Apply(*dialog, DIALOG));
        return *dialog;
    }
    // A missing path records a failure and hands back the dialog itself, so the test can go on
    // without a null reference. Later failures about the wrong node may then only be echoes of the
    // first one.
    Node& At(Node& dialog, const char* path) {
        Node* node = dialog.Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? *node : dialog;
    }
};

TEST_F(SampleDialogTest, ItHasTheNodesTheDialogsOfTheGameAreBuiltFrom) {
    Node& dialog = Open();
    for (const char* path : {"img_mask", "node_main", "node_main/txt_title", "node_main/txt_content",
                             "node_main/btn_ok", "node_main/btn_cancel", "node_main/btn_close"}) {
        EXPECT_NE(dialog.Find(path), nullptr) << path;
    }
    for (const char* button : {"node_main/btn_ok", "node_main/btn_cancel", "node_main/btn_close"}) {
        Node& node = At(dialog, button);
        EXPECT_NE(Widgets::Get<EventTriggerListener>(node), nullptr) << button;
        EXPECT_NE(Widgets::Get<UIButtonScale>(node), nullptr) << button;
    }
}

TEST_F(SampleDialogTest, NothingOverlapsEveryTextFitsAndAllStaysOnTheCanvasAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        // The runtime is made anew for each canvas height, so the dialog has to be opened after
        // this and not shared between passes.
        MakeRuntime(height);
        Node& dialog = Open();
        Node& main = At(dialog, "node_main");
        std::vector<Node*> parts = {&At(main, "txt_title"), &At(main, "btn_close"), &At(main, "txt_content"),
                                    &At(main, "btn_cancel"), &At(main, "btn_ok")};
        // Balls and rewards are compared one by one, not as groups, so two neighbours within the
        // same group may not overlap either.
        for (const auto& group : {"node_balls", "node_rewards"}) {
            for (const auto& child : At(main, group).Children()) {
                parts.push_back(child.get());
            }
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a part with itself.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(WorldBox(*parts[i]), WorldBox(*parts[j])))
                    << parts[i]->Name() << " and " << parts[j]->Name();
            }
            const Rect box = WorldBox(*parts[i]);
            // The canvas is 720 wide around its middle, hence -360 to 360. The top limit follows
            // the height: 640 for 1280 and 800 for 1600.
            EXPECT_GE(box.x, -360.0f) << parts[i]->Name();
            EXPECT_LE(box.x + box.w, 360.0f) << parts[i]->Name();
            EXPECT_LE(box.y + box.h, height / 2) << parts[i]->Name();
        }
        // Every text of the dialog fits its box: one line within its width, a wrapped one within its height.
        std::vector<Node*> stack{&dialog};
        // The walk starts at the dialog, not at `node_main`, so texts outside the main node are
        // measured too.
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            for (const auto& child : node->Children()) {
                stack.push_back(child.get());
            }
            if (const Engine::TextComponent* text = node->Text()) {
                const Vec2 size = node->Size();
                // Wrapped text is measured at the width of its box, so its height counts the lines
                // it breaks into. Other text gets 0 and its own width is compared with the box.
                const Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
                if (!text->wrap) {
                    EXPECT_LE(need.x, size.x) << node->PathFrom(&dialog);
                }
                EXPECT_LE(need.y, size.y) << node->PathFrom(&dialog);
                EXPECT_GE(text->fontSize, 20) << node->PathFrom(&dialog);
            }
        }
        // The dialog is destroyed and a frame run before the next pass replaces the runtime.
        dialog.Destroy();
        Step();
    }
}

TEST_F(SampleDialogTest, TapsReachItsButtonsAndTheMaskTakesPressesBesideTheDialog) {
    Node& dialog = Open();
    std::vector<std::string> tapped;
    for (const char* button : {"btn_ok", "btn_cancel", "btn_close"}) {
        EventTriggerListener::Get(At(dialog, (std::string("node_main/") + button).c_str())).onClick =
            [&tapped](Node& go) { tapped.push_back(go.Name()); };
    }
    Step();
    // The taps go in the reverse of the order in which the handlers were set, so the expected list
    // proves that it follows the taps.
    for (const char* button : {"node_main/btn_close", "node_main/btn_cancel", "node_main/btn_ok"}) {
        Tap(At(dialog, button));
    }
    EXPECT_EQ(tapped, (std::vector<std::string>{"btn_close", "btn_cancel", "btn_ok"}));
    // This point is 560 below the middle, 80 above the bottom edge of a canvas 1280 high.
    // Comparing addresses demands the mask node itself, not one of the same name.
    EXPECT_EQ(runtime->Events().HitTest({0, -560}), &At(dialog, "img_mask"));
}

// The picture, checked at chosen pixels: the pressed button has shrunk away from its edge, the disabled one has
// lost its colour. ZEMBRIN_SHOT_DIR=/tmp/shots saves the pictures for looking at them.
TEST_F(SampleDialogTest, APressedButtonIsDrawnSmallerAndADisabledOneGrey) {
    Node& dialog = Open();
    Step();
    Engine::SoftwareRenderer out(720, 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
    ASSERT_TRUE(out.Ok());
    const auto pixel = [&](Vec2 world) {
        // Moves the origin to the top left corner and turns y over: world (0, 0) is pixel (360,
        // 640), and (124, 0) is (484, 640).
        return out.PixelAt(static_cast<int>(360.0f + world.x), static_cast<int>(640.0f - world.y));
    };
    const auto save = [&](const char* name) {
        if (const char* dir = std::getenv("ZEMBRIN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / name));
        }
    };
    Node& ok = At(dialog, "node_main/btn_ok");
    Node& cancel = At(dialog, "node_main/btn_cancel");
    // Just inside the right end of OK, on its face; and on Cancel's face beside its label.
    const Vec2 okEdge = ok.WorldCenter() + Vec2{124, 0};
    const Vec2 cancelFace = cancel.WorldCenter() + Vec2{-110, 0};
    out.Render(runtime->Canvas());
    save("sample-dialog.png");
    const Rgba okBefore = pixel(okEdge);
    const Rgba cancelBefore = pixel(cancelFace);
    EXPECT_GT(okBefore.g, okBefore.r + 60);         // green
    EXPECT_GT(cancelBefore.b, cancelBefore.g + 60); // violet

    // Only a Down is queued and no Up, so OK is still held when the second picture is drawn.
    runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, ok.WorldCenter()});
    EventTriggerListener::Get(cancel).SetClickEnabled(false);
    EnableBatch::Batch(cancel, false);
    Widgets::Get<UIButtonScale>(cancel)->SetEnabled(false);
    Step(13);
    // The picture comparison needs the finished shrink. At 0.95 the face point 124 from the middle
    // is drawn at about 118, so the pixel at 124 shows what lay about 130.5 out.
    ASSERT_FLOAT_EQ(ok.scale.x, 0.95f);
    out.Render(runtime->Canvas());
    save("sample-dialog-pressed-disabled.png");
    const Rgba okAfter = pixel(okEdge);
    const Rgba cancelAfter = pixel(cancelFace);
    EXPECT_LT(okAfter.g, okAfter.r + 30) << "the pressed button's end should have moved inwards";
    EXPECT_LT(cancelAfter.b + cancelAfter.g + cancelAfter.r, cancelBefore.b + cancelBefore.g + cancelBefore.r);
    EXPECT_LT(cancelAfter.b, cancelBefore.b);
}

} // namespace
} // namespace Zembrin
