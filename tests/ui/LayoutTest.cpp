// The preferred-size layout (summing, growing, settling, resets), the rows and columns it asks to place things
// again, and widgets described by templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Templates.h"
#include "ui/WidgetTestFixture.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/EventTriggerListener.h"
#include "ui/widgets/LayoutGroup.h"
#include "ui/widgets/UIButtonScale.h"
#include "ui/widgets/UIHeightFitnessForIPhoneX.h"
#include "ui/widgets/WidgetTemplates.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Vec2;

// The shared scene for the layout tests. The pill sits in a row because the layout needs a parent
// before it computes anything, and because one test checks that the row places its children again.
// With all three entries shown, the width sum is 10 + 40 + 60 + 30 + 2 * 5 + 10 = 160.
class PreferredLayoutTest : public Testing::WidgetTest {
protected:
    // A 60 x 40 pill in a row, with three entries of widths 40, 60 and 30 (heights 10, 20, 30).
    void SetUp() override {
        WidgetTest::SetUp();
        row = &Box("node_row");
        row->sizeDelta = {600, 100};
        group = &Widgets::Add<LayoutGroup>(*row);
        pill = &Box("node_pill", row);
        pill->sizeDelta = {60, 40};
        const float widths[] = {40, 60, 30};
        for (int i = 0; i < 3; ++i) {
            entries[i] = &Box("entry" + std::to_string(i), pill);
            entries[i]->sizeDelta = {widths[i], 10.0f * static_cast<float>(i + 1)};
        }
    }
    // Adds the layout with paddings that all but match in pairs and a spacing of 5. Everything is
    // set inside the callback, since the first computation happens during Add and has to see the
    // final values. With listAll false the list of entries stays empty.
    EnPreferredLayout& Layout(int type, bool reduce, bool listAll = true) {
        return Widgets::Add<EnPreferredLayout>(*pill, [&](EnPreferredLayout& l) {
            l.layoutType = type;
            l.is_reduce = reduce;
            l.left = 10;
            l.right = 10;
            l.upper = 4;
            l.lower = 6;
            l.spacing = 5;
            if (listAll) {
                for (Node* e : entries) {
                    l.childElts.push_back(e->Handle());
                }
            }
        });
    }
    Node* row = nullptr;
    LayoutGroup* group = nullptr;
    Node* pill = nullptr;
    Node* entries[3] = {};
};

TEST_F(PreferredLayoutTest, AHiddenEntryAddsNoWidthButKeepsItsGap) {
    // Gaps are counted from the listed entries, shown or not. Three entries give two gaps, so only
    // the 60 of the hidden one is missing from 160 and the pill becomes 100 wide.
    entries[1]->SetActive(false);
    EnPreferredLayout& layout = Layout(0, false);
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 40 + 30 + 5 * 2 + 10);
    EXPECT_FLOAT_EQ(layout.preferredWidth, 100);
    EXPECT_FLOAT_EQ(pill->Size().y, 40); // the other axis stays
    // The width from before the first computation is kept, which is what a later reset goes back
    // to.
    EXPECT_FLOAT_EQ(layout.oriWidth, 60);
}

TEST_F(PreferredLayoutTest, HeightsSumWithTheUpperAndLowerPaddings) {
    // Layout type 1 sums along the height: 4 + 60 + 10 + 6 = 80, up from 40. Left and right
    // paddings play no part.
    Layout(1, true);
    EXPECT_FLOAT_EQ(pill->Size().y, 4 + 10 + 20 + 30 + 5 * 2 + 6);
    EXPECT_FLOAT_EQ(pill->Size().x, 60);
}

TEST_F(PreferredLayoutTest, AnotherLayoutTypeSumsNothing) {
    // Type 0 sums widths and type 1 heights. With 2 neither axis is touched, and the preferred
    // width is simply the pill's own 60.
    EnPreferredLayout& layout = Layout(2, true);
    EXPECT_EQ(pill->Size(), (Vec2{60, 40}));
    EXPECT_EQ(layout.preferredWidth, 60);
}

TEST_F(PreferredLayoutTest, WithoutReduceItOnlyGrowsUntilAResetAndWithReduceItFollowsTheSum) {
    EnPreferredLayout& layout = Layout(0, false);
    ASSERT_FLOAT_EQ(pill->Size().x, 160);
    // Without the 60-wide entry and its gap the sum falls to 95. With is_reduce off, a sum below
    // the current 160 is ignored.
    layout.RemoveElt(*entries[1]);
    layout.Flush(true);
    EXPECT_FLOAT_EQ(pill->Size().x, 160);
    // The reset is what lets a growing-only layout get smaller: the pill first returns to 60, and
    // the next computation then grows it to 95.
    layout.SetDirty();
    EXPECT_FLOAT_EQ(pill->Size().x, 60); // back to its initial size until computed
    layout.Flush(false);
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 40 + 30 + 5 + 10);

    layout.is_reduce = true;
    // The sum is now 56, which is below even the initial width of 60. With is_reduce on, the
    // initial size is no lower limit.
    entries[0]->sizeDelta.x = 1;
    layout.Flush(true);
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 1 + 30 + 5 + 10);
}

TEST_F(PreferredLayoutTest, ItSettlesAfterThreeComputationsUnlessKeptDirtyAndAResetStartsAgain) {
    EnPreferredLayout& layout = Layout(0, true);
    // Adding the layout already made the first computation. The two frames that follow make the
    // second and third, after which it counts as settled.
    EXPECT_EQ(layout.dirtyCount, 1);
    Step();
    EXPECT_FALSE(layout.setted);
    Step();
    EXPECT_TRUE(layout.setted);
    // The new sum would be 220. A settled layout does not look at its entries again, so a change
    // made from outside needs a reset to show.
    entries[0]->sizeDelta.x = 100;
    Step(3);
    EXPECT_FLOAT_EQ(pill->Size().x, 160); // settled: the change is not seen

    // An entry already in the list is not listed twice, as that would count its width and a gap
    // again. The call still clears the settled state, so the next frame reaches 220.
    layout.AddElt(*entries[0]); // listed already: only resets
    EXPECT_EQ(layout.childElts.size(), 3u);
    EXPECT_FALSE(layout.setted);
    Step();
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 100 + 60 + 30 + 10 + 10);

    // Five frames are more than the three computations that would normally settle it, so the
    // layout must still see the change made after them and reach 240.
    layout.alwaysDirty = true;
    Step(5);
    EXPECT_FALSE(layout.setted);
    entries[2]->sizeDelta.x = 50;
    Step();
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 100 + 60 + 50 + 10 + 10);
}

TEST_F(PreferredLayoutTest, AnEmptyListSumsOnlyThePaddings) {
    EnPreferredLayout& layout = Layout(0, true, false);
    // No entries means no gaps: a plain count minus one would take 5 off and give 15. The pill
    // shrinks from 60 because is_reduce is on.
    EXPECT_FLOAT_EQ(pill->Size().x, 20);
    layout.AddElt(*entries[2]);
    layout.Flush(false);
    EXPECT_FLOAT_EQ(pill->Size().x, 10 + 30 + 10);
}

TEST_F(PreferredLayoutTest, ASwitchedOffLayoutOrOneWithoutParentComputesNothing) {
    EnPreferredLayout& layout = Layout(0, true);
    // Even when switched off, a reset still puts the pill back to 60. Only the computation is
    // skipped, so the width does not return to 160.
    layout.SetEnabled(false);
    layout.SetDirty();
    layout.Flush(true);
    EXPECT_FLOAT_EQ(pill->Size().x, 60);
    // The padding of 500 would show at once if anything were computed. The count of 0 shows that
    // not even the first computation took place.
    Node orphan("orphan");
    EnPreferredLayout& alone = Widgets::Add<EnPreferredLayout>(orphan, [&](EnPreferredLayout& l) {
        l.childElts.push_back(entries[0]->Handle());
        l.left = 500;
    });
    EXPECT_EQ(orphan.Size(), (Vec2{100, 100}));
    EXPECT_EQ(alone.dirtyCount, 0);
}

TEST_F(PreferredLayoutTest, ATextEntryCountsWithItsPreferredWidthAndTheRowIsPlacedAgain) {
    // A fixed measure of 10 per character replaces the estimate, so the expected widths are exact:
    // "12345" is 50 wide.
    EnPreferredLayout::SetTextMeasure([](const Engine::TextComponent& text, float) {
        return Vec2{static_cast<float>(text.text.size()) * 10.0f, 20.0f};
    });
    Node& label = *pill->CreateChild("txt_count");
    label.sizeDelta = {500, 40}; // the node's own width does not count for a text
    label.SetText("12345");
    Node& other = Box("node_after", row);
    other.sizeDelta = {50, 50};
    // The row is placed once by hand before the count is read, so any rise afterwards comes from
    // adding the layout.
    group->Rebuild();
    const int before = group->RebuildCount();
    EnPreferredLayout& layout = Widgets::Add<EnPreferredLayout>(*pill, [&](EnPreferredLayout& l) {
        l.childElts = {label.Handle()};
        l.is_reduce = true;
    });
    // The label is the only entry and the paddings and spacing are left unset, so its text width
    // alone makes the sum. The pill shrinks from 60 to 50, and the row's content is then 100 wide,
    // running from -50 to 50.
    EXPECT_FLOAT_EQ(layout.preferredWidth, 50);
    EXPECT_GT(group->RebuildCount(), before);
    // The row (600 wide, centred) holds the 50-wide pill and the 50-wide node after it.
    EXPECT_FLOAT_EQ(pill->LocalPosition().x, -25);
    EXPECT_FLOAT_EQ(other.LocalPosition().x, 25);
}

TEST_F(PreferredLayoutTest, TheEstimatedTextWidthGrowsWithTheTextAndItsSize) {
    Engine::TextComponent text;
    text.text = "1000";
    text.fontSize = 30;
    const float four = EnPreferredLayout::MeasureText(text, 0).x;
    text.text = "100000";
    const float six = EnPreferredLayout::MeasureText(text, 0).x;
    // Six characters against four give exactly 1.5, so the estimate is proportional to the length,
    // with no fixed share per text.
    EXPECT_NEAR(six / four, 1.5f, 1e-4f);
    // Each digit takes 0.636 of the font size: 4 * 0.636 * 30 is about 76.3.
    EXPECT_NEAR(four, 4 * 0.636f * 30, 0.5f);
    // A font with "bold" in its path gives a wider estimate for the same six digits.
    text.font = "Fonts/bold";
    EXPECT_GT(EnPreferredLayout::MeasureText(text, 0).x, six);
    // Rich text tags must add no width, so the tagged and the plain text have to measure the same.
    text.text = "<color=#ff0000>100000</color>";
    text.richText = true;
    const Vec2 rich = EnPreferredLayout::MeasureText(text, 0);
    text.text = "100000";
    EXPECT_FLOAT_EQ(rich.x, EnPreferredLayout::MeasureText(text, 0).x);
    // The limit leaves room for 6 / 2.5 = 2.4 digits, so two fit on a line and six digits take
    // three lines.
    const Vec2 wrapped = EnPreferredLayout::MeasureText(text, rich.x / 2.5f);
    EXPECT_FLOAT_EQ(wrapped.y, 3 * rich.y);
}

class LayoutGroupTest : public Testing::WidgetTest {};

TEST_F(LayoutGroupTest, ShownChildrenArePlacedOneAfterTheOtherInsideThePaddings) {
    struct Case {
        const char* what;
        LayoutGroup::Axis axis;
        LayoutGroup::Align align;
        // Expected centres, counted from the middle of the node. For the row from the start, the
        // content begins at -200 + 20 = -180, so the first centre is -130. The child ends at -80,
        // and after the gap of 10 the second runs from -70 to -10, with its centre at -40.
        Vec2 first;
        Vec2 second;
    };
    // A 400 x 300 node; children 100 x 50 and 60 x 30 (a hidden one between them); spacing 10; paddings left 20,
    // right 0, top 30, bottom 10. A row's children sit 10 below the middle (the top padding is the larger).
    const Case cases[] = {
        {"row from the start", LayoutGroup::Axis::Horizontal, LayoutGroup::Align::Start, {-130, -10}, {-40, -10}},
        {"row centred", LayoutGroup::Axis::Horizontal, LayoutGroup::Align::Center, {-25, -10}, {65, -10}},
        {"row at the end", LayoutGroup::Axis::Horizontal, LayoutGroup::Align::End, {80, -10}, {170, -10}},
        {"column from the top", LayoutGroup::Axis::Vertical, LayoutGroup::Align::Start, {10, 95}, {10, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& node = Box("node_list");
        node.sizeDelta = {400, 300};
        Node& a = Box("a", &node);
        a.sizeDelta = {100, 50};
        // The hidden child takes neither room nor a gap here, unlike a hidden entry of the
        // preferred-size layout, which keeps its gap.
        Box("hidden", &node).SetActive(false);
        Node& b = Box("b", &node);
        b.sizeDelta = {60, 30};
        b.pivot = {0, 0}; // placed by its centre all the same
        Widgets::Add<LayoutGroup>(node, [&](LayoutGroup& g) {
            g.axis = c.axis;
            g.childAlignment = c.align;
            g.spacing = 10;
            g.left = 20;
            g.top = 30;
            g.bottom = 10;
        });
        Step();
        EXPECT_EQ(a.WorldCenter(), c.first);
        EXPECT_EQ(b.WorldCenter(), c.second);
        node.Destroy();
        Step();
    }
}

// --- widgets described by templates ---

class WidgetTemplatesTest : public Testing::WidgetTest {};

TEST_F(WidgetTemplatesTest, TheWidgetsOfATemplatesNodesAreAddedToTheCopyWithTheirSettings) {
    // The height fitter changes nothing on ordinary shapes, so the canvas has to be a tall one for
    // its Offset to show.
    MakeRuntime(1600.0f);
    const nlohmann::json json = nlohmann::json::parse(R"({
        "name": "Dialog",
        "widgets": {"UIHeightFitnessForIPhoneX": {"Offset": 30}},
        "children": [
            {"name": "btn_ok", "click": {},
             "widgets": {"EventTriggerListener": {}, "UIButtonScale": {"pressed": [0.9, 0.8], "tweenTarget": "img"}},
             "children": [{"name": "img"}]},
            {"name": "node_pill", "size": [10, 10],
             "widgets": {"EnPreferredLayout": {"childElts": ["txt"], "layoutType": 0, "left": 7, "right": 3},
                         "EnableBatch": {"m_bEnabled": false, "enabled": false}},
             "children": [{"name": "txt", "size": [5, 5]}]}
        ]})");
    // The order matters: the nodes are built and attached to the canvas first, and only then get
    // their widgets. Settings such as "img" and "txt" refer to child nodes that must exist, and
    // the layout computes only under a parent.
    std::unique_ptr<Node> copy = Engine::TemplateJson::FromJson(json);
    Node& root = *Canvas().AddChild(std::move(copy));
    WidgetTemplates::ApplyJson(root, json);

    EXPECT_EQ(root.sizeDelta.y, 100 + 30);
    Node& ok = *root.Find("btn_ok");
    ASSERT_NE(Widgets::Get<EventTriggerListener>(ok), nullptr);
    UIButtonScale* scale = Widgets::Get<UIButtonScale>(ok);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->pressed, (Vec2{0.9f, 0.8f}));
    // The name is looked up from the node that carries the widget, so "img" means the child of
    // btn_ok and not one of the root.
    EXPECT_EQ(scale->tweenTarget.Get(), root.Find("btn_ok/img"));
    EXPECT_FLOAT_EQ(root.Find("node_pill")->Size().x, 7 + 5 + 3);
    EnableBatch* batch = Widgets::Get<EnableBatch>(*root.Find("node_pill"));
    ASSERT_NE(batch, nullptr);
    // These are two separate settings: m_bEnabled is a field of this widget, while "enabled"
    // switches the widget itself.
    EXPECT_FALSE(batch->m_bEnabled);
    EXPECT_FALSE(batch->Enabled());
}

TEST_F(WidgetTemplatesTest, UnknownOrUnreadableWidgetsAreRefusedAndTheOthersStillAdded) {
    Node& node = Box("node");
    // Each refusal has its own cause: an unknown widget, an unknown axis name, a text in place of
    // a number, and a number too large for a float. The JSON object keeps its keys sorted, so the
    // refused names come back in alphabetical order and not as written.
    const auto refused = WidgetTemplates::AddWidgets(node, nlohmann::json::parse(R"({
        "Sparkle": {}, "LayoutGroup": {"axis": "diagonal"}, "UIPosFitnessForIPhoneX": {"Offset": "far"},
        "UIHeightFitnessForIPhoneX": {"Offset": 1e300}, "EventTriggerListener": {}})"));
    EXPECT_EQ(refused, (std::vector<std::string>{"LayoutGroup", "Sparkle", "UIHeightFitnessForIPhoneX",
                                                 "UIPosFitnessForIPhoneX"}));
    EXPECT_NE(Widgets::Get<EventTriggerListener>(node), nullptr);
    // A widget with an unreadable setting is left off entirely rather than added with its
    // defaults.
    EXPECT_EQ(Widgets::Get<LayoutGroup>(node), nullptr);
}

TEST_F(WidgetTemplatesTest, AChildThatDoesNotMatchTheTemplateGetsNoWidgets) {
    const nlohmann::json json = nlohmann::json::parse(
        R"({"name": "Root", "children": [{"name": "btn_a", "widgets": {"EventTriggerListener": {}}}]})");
    Node& root = Box("Root");
    Node& other = Box("btn_b", &root);
    // Nodes and template children are matched by name too: btn_b stands in the same position as
    // btn_a but must not receive its listener.
    WidgetTemplates::ApplyJson(root, json);
    EXPECT_EQ(Widgets::Get<EventTriggerListener>(other), nullptr);
}

} // namespace
} // namespace Zembrin
