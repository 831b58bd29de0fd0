// Templates: the JSON form of a node tree, and loading by resource path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Templates.h"

using namespace Zembrin::Engine;

// Drives the template code from both ends: TemplateJson on JSON held in strings, and Templates on
// files under an assets folder. A refusal shows as a null tree, and Read also puts its reason in
// the string passed to it, which the tests search for the node, the field or the limit. Each test
// builds its own loader and trees, so their order does not matter.
TEST(TemplatesTest, ATreeRoundTripsThroughJson) {
    const auto source = nlohmann::json::parse(R"({
      "name": "RewardPanel", "stretch": true,
      "children": [
        {"name": "img_mask", "stretch": true, "image": {"color": "#00000099"}},
        {"name": "node_main", "pos": [0, 40], "size": [600, 500], "scale": [0.9, 0.9], "rotation": 5,
         "alpha": 0.5, "clipChildren": true, "active": false,
         "children": [
           {"name": "btn_close", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [96, 96],
            "image": {"sprite": "Common/btn_close", "fill": 0.25, "fillMethod": "radial", "raycast": true},
            "click": {"pressScale": 0.85, "greyOut": false}},
           {"name": "txt_title", "text": {"text": "Info", "font": "Fonts/bold", "size": 40, "align": "left",
            "color": "#FFE9A8FF", "rich": true}},
           {"name": "anim", "animator": {"ints": {"AnimIndex": 1}, "bools": {"on": true}}}
         ]}
      ]})");
    const auto tree = TemplateJson::FromJson(source);
    const auto again = TemplateJson::FromJson(TemplateJson::ToJson(*tree));
    // The two written forms are compared with each other, not with the source, so a field that
    // ToJson leaves out would be missing from both and go unnoticed. The checks below therefore
    // read single fields from the tree that has been through writing and reading.
    EXPECT_EQ(TemplateJson::ToJson(*tree), TemplateJson::ToJson(*again));

    const Node* main = again->Find("node_main");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_TRUE(main->clipChildren);
    EXPECT_FLOAT_EQ(main->rotation, 5.0f);
    const Node* close = again->Find("node_main/btn_close");
    // An ASSERT, as the lines after it dereference the pointer.
    ASSERT_NE(close, nullptr);
    ASSERT_NE(close->Image(), nullptr);
    EXPECT_EQ(close->Image()->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(close->Image()->fillAmount, 0.25f);
    ASSERT_NE(close->Click(), nullptr);
    EXPECT_FALSE(close->Click()->greyOut);
    const Node* title = again->Find("node_main/txt_title");
    EXPECT_EQ(title->GetText(), "Info");
    EXPECT_EQ(title->Text()->align, TextAlign::Left);
    EXPECT_EQ(again->Find("node_main/anim")->Animator()->ints.at("AnimIndex"), 1);
    // Colour channels must return to the same byte: 0x99 is 153, or 0.6 as a fraction of 255, and
    // has to be written as 99 again.
    EXPECT_EQ(TemplateJson::FormatColor(again->Find("img_mask")->Image()->color), "#00000099");
}

TEST(TemplatesTest, ColoursParseWithAndWithoutAlpha) {
    EXPECT_EQ(TemplateJson::ParseColor("#FF0000"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(TemplateJson::FormatColor(TemplateJson::ParseColor("#12345678")), "#12345678");
    // Text that is no colour gives white, not an error.
    EXPECT_EQ(TemplateJson::ParseColor("garbage"), Color::White());
}

TEST(TemplatesTest, LoadsByResourcePathAndNamesTheRootAfterTheFile) {
    Templates templates(ZEMBRIN_TEST_FIXTURES "/automation");
    auto panel = templates.Instantiate("Panels/TestDialog");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "TestDialog");
    EXPECT_NE(panel->Find("node_main/btn_ok"), nullptr);
    // Copies are independent of the cached prototype and of each other.
    auto second = templates.Instantiate("Panels/TestDialog");
    // Were the nodes shared, this would switch off the button in the second panel as well.
    panel->Find("node_main/btn_ok")->SetActive(false);
    EXPECT_TRUE(second->Find("node_main/btn_ok")->ActiveSelf());
}

TEST(TemplatesTest, AMissingOrEscapingPathGivesNone) {
    Templates templates(ZEMBRIN_TEST_FIXTURES "/automation");
    EXPECT_EQ(templates.Get("Panels/DoesNotExist"), nullptr);
    EXPECT_EQ(templates.Instantiate("Panels/DoesNotExist"), nullptr);
    // This path leaves the assets folder and comes back to a file that the test above loads, so
    // the null comes from the way the path is written and not from a missing file.
    EXPECT_EQ(templates.Get("../automation/Panels/TestDialog"), nullptr);
    EXPECT_FALSE(templates.Exists("Panels/DoesNotExist"));
}

// The text of a template whose one child carries `member` (written as JSON members).
static std::string WithChild(const std::string& member) {
    // The member is pasted unescaped into the innermost node, so it must be valid JSON without a
    // trailing comma. That node's path, Root/node_main/btn_close, is the one the refusal has to
    // name.
    return R"({"name": "Root", "children": [{"name": "node_main", "children": [{"name": "btn_close", )" + member +
           "}]}]}";
}

TEST(TemplatesTest, ANumberANodeCannotTakeRefusesTheTemplateNamingTheNodeAndTheField) {
    struct Case {
        const char* member;
        const char* named; // empty: the template is read
    };
    // Values fail for different reasons: 1e300 and -1e39 do not fit a float, 3e9 is above the
    // largest int (2147483647), 2.5 is no whole number, and 1e7 fits a float but is outside the
    // range for a size. The last row shows that 2147483647.0 is accepted as an int although it is
    // written with a decimal point.
    const Case cases[] = {
        {R"("rotation": 1e300)", "rotation is 1e+300"},
        {R"("pos": [0, -1e300])", "pos[1] is -1e+300"},
        {R"("size": [1e7, 10])", "size[0] is 10000000.0"},
        {R"("scale": [1, 1e5])", "scale[1]"},
        {R"("alpha": 1.5)", "alpha is 1.5"},
        {R"("image": {"fill": -0.5})", "fill is -0.5"},
        {R"("image": {"fillOrigin": 4})", "fillOrigin is 4"},
        {R"("text": {"size": 1e10})", "size is 10000000000.0"},
        {R"("text": {"size": 2.5})", "size is 2.5"},
        {R"("click": {"pressScale": 1e300})", "pressScale"},
        {R"("animator": {"ints": {"AnimIndex": 3e9}})", "animator AnimIndex is 3000000000"},
        {R"("animator": {"floats": {"speed": -1e39}})", "animator speed"},
        {R"("rotation": "fast")", "rotation is string, not a number"},
        // The edges of every range are still read.
        {R"("pos": [-1e6, 1e6], "scale": [1000, -1000], "alpha": 0, "image": {"fill": 1, "fillOrigin": 3},
           "text": {"size": 1000}, "animator": {"ints": {"a": -2147483648, "b": 2147483647.0}})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        std::string why;
        const std::unique_ptr<Node> tree = TemplateJson::Read(WithChild(c.member), why);
        if (*c.named == '\0') {
            ASSERT_NE(tree, nullptr) << why;
            // Exact comparison works here because a float holds whole numbers up to 16,777,216
            // without rounding.
            EXPECT_EQ(tree->Find("node_main/btn_close")->anchoredPosition, (Vec2{-1e6f, 1e6f}));
            continue;
        }
        EXPECT_EQ(tree, nullptr);
        // The node's path and the field are looked for separately, so the wording between them may
        // change.
        EXPECT_NE(why.find("node Root/node_main/btn_close: "), std::string::npos) << why;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
    }
}

TEST(TemplatesTest, TreesNestedThousandsDeepAreRefusedBeforeParsing) {
    // 30,000 levels of children, and plain brackets: either would take the stack of any recursive walk.
    std::string children;
    // Each pass opens an object and a list, so 30,000 passes nest 60,000 brackets around the
    // innermost object.
    for (int i = 0; i < 30000; ++i) {
        children += R"({"name": "n", "children": [)";
    }
    children += "{}";
    for (int i = 0; i < 30000; ++i) {
        children += "]}";
    }
    // Both texts close every bracket they open, so only their depth can be the reason for the
    // refusal.
    for (const std::string& text : {children, std::string(100000, '[') + std::string(100000, ']')}) {
        std::string why;
        EXPECT_EQ(TemplateJson::Read(text, why), nullptr);
        EXPECT_NE(why.find("deeper than 64 levels"), std::string::npos) << why;
    }
    // As deep as a template may nest: 21 nodes inside each other (each node is an object inside a list).
    std::string deep;
    for (int i = 0; i < 21; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    // The innermost node is an empty object: a node without a name is still read.
    deep += "{}";
    for (int i = 0; i < 21; ++i) {
        deep += "]}";
    }
    std::string why;
    EXPECT_NE(TemplateJson::Read(deep, why), nullptr) << why;
}

TEST(TemplatesTest, ADirectoryOrAFifoInPlaceOfATemplateIsRefusedWithoutWaiting) {
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("zembrin-templates-" + std::to_string(::getpid()));
    // The directory itself ends in .json, so it sits exactly where the loader looks for the
    // template. This call also creates Panels, which mkfifo needs.
    std::filesystem::create_directories(assets / "Panels" / "Folder.json");
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // here does, so a loader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((assets / "Panels" / "Fifo.json").c_str(), 0600), 0);
    Templates templates(assets);
    EXPECT_EQ(templates.Get("Panels/Folder"), nullptr);
    EXPECT_EQ(templates.Get("Panels/Fifo"), nullptr);
    std::filesystem::remove_all(assets);
}
