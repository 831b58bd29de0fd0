// Templates: the JSON form of a node tree, and loading by resource path.
#include <gtest/gtest.h>

#include "engine/core/Templates.h"

using namespace Zembrin::Engine;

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
    EXPECT_EQ(TemplateJson::ToJson(*tree), TemplateJson::ToJson(*again));

    const Node* main = again->Find("node_main");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_TRUE(main->clipChildren);
    EXPECT_FLOAT_EQ(main->rotation, 5.0f);
    const Node* close = again->Find("node_main/btn_close");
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
    EXPECT_EQ(TemplateJson::FormatColor(again->Find("img_mask")->Image()->color), "#00000099");
}

TEST(TemplatesTest, ColoursParseWithAndWithoutAlpha) {
    EXPECT_EQ(TemplateJson::ParseColor("#FF0000"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(TemplateJson::FormatColor(TemplateJson::ParseColor("#12345678")), "#12345678");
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
    panel->Find("node_main/btn_ok")->SetActive(false);
    EXPECT_TRUE(second->Find("node_main/btn_ok")->ActiveSelf());
}

TEST(TemplatesTest, AMissingOrEscapingPathGivesNone) {
    Templates templates(ZEMBRIN_TEST_FIXTURES "/automation");
    EXPECT_EQ(templates.Get("Panels/DoesNotExist"), nullptr);
    EXPECT_EQ(templates.Instantiate("Panels/DoesNotExist"), nullptr);
    EXPECT_EQ(templates.Get("../automation/Panels/TestDialog"), nullptr);
    EXPECT_FALSE(templates.Exists("Panels/DoesNotExist"));
}
