// The game's art as the templates use it: every sprite a template names exists and draws, every font it names
// is found, every widget it names is known, every button is big enough for a finger on both canvas shapes, and
// every SVG keeps to what the rasteriser draws right.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FontLibrary.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/core/Templates.h"
#include "engine/headless/SoftwareRenderer.h"
#include "ui/widgets/WidgetTemplates.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

// The smallest side of anything a finger taps, in logical pixels of the 720-wide canvas.
constexpr float MIN_TOUCH = 48.0f;

struct Use {
    std::string where; // template and node path
    std::string name;
};

struct TemplateUses {
    std::vector<Use> sprites;
    std::vector<Use> fonts;
    std::vector<Use> widgets;
};

void Collect(const Json& node, const std::string& where, TemplateUses& uses) {
    const std::string here = where + "/" + node.value("name", std::string("?"));
    if (const auto image = node.find("image"); image != node.end()) {
        if (const std::string sprite = image->value("sprite", std::string()); !sprite.empty()) {
            uses.sprites.push_back({here, sprite});
        }
    }
    if (const auto text = node.find("text"); text != node.end()) {
        uses.fonts.push_back({here, text->value("font", std::string("Fonts/default"))});
    }
    if (const auto widgets = node.find("widgets"); widgets != node.end() && widgets->is_object()) {
        for (const auto& [name, settings] : widgets->items()) {
            uses.widgets.push_back({here, name});
        }
    }
    if (const auto children = node.find("children"); children != node.end()) {
        for (const Json& child : *children) {
            Collect(child, here, uses);
        }
    }
}

// The resource paths of every template under assets/Panels ("Panels/Dialog/SampleDialog").
std::vector<std::string> PanelTemplates() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS / "Panels")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            paths.push_back(fs::relative(entry.path(), ASSETS).replace_extension().generic_string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TemplateUses AllUses() {
    TemplateUses uses;
    for (const std::string& path : PanelTemplates()) {
        std::ifstream in(ASSETS / (path + ".json"));
        Collect(Json::parse(in), path, uses);
    }
    return uses;
}

std::vector<fs::path> AllSvgs() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS / "Atlases")) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string SpriteName(const fs::path& svg) {
    return fs::relative(svg, ASSETS / "Atlases").replace_extension().generic_string();
}

TEST(ArtTest, TheTemplatesUseSomeArtAtAll) {
    const TemplateUses uses = AllUses();
    EXPECT_GE(PanelTemplates().size(), 2u);
    EXPECT_GE(uses.sprites.size(), 10u);
}

TEST(ArtTest, EverySpriteATemplateNamesExistsUnderTheAtlasesWithASize) {
    Engine::SpriteLibrary sprites(ASSETS);
    for (const Use& use : AllUses().sprites) {
        SCOPED_TRACE(use.where);
        const auto file = sprites.PathOf(use.name);
        ASSERT_TRUE(file.has_value()) << use.name;
        EXPECT_EQ(fs::relative(*file, ASSETS).begin()->string(), "Atlases") << use.name;
        const auto size = sprites.NativeSize(use.name);
        ASSERT_TRUE(size.has_value()) << use.name;
        EXPECT_GT(size->x, 0.0f);
        EXPECT_GT(size->y, 0.0f);
    }
}

TEST(ArtTest, EveryFontATemplateNamesIsFoundOnThisMachine) {
    Engine::FontLibrary fonts(ASSETS);
    for (const Use& use : AllUses().fonts) {
        SCOPED_TRACE(use.where);
        EXPECT_NE(fonts.Find(use.name), nullptr) << use.name;
    }
}

TEST(ArtTest, EveryWidgetATemplateNamesIsOneTheGameKnows) {
    const auto& known = WidgetTemplates::KnownNames();
    for (const Use& use : AllUses().widgets) {
        EXPECT_NE(std::find(known.begin(), known.end(), use.name), known.end()) << use.name << " on " << use.where;
    }
}

// Every sprite drawn at its native size over a plain magenta square: a good part of it must differ from the
// magenta (a sprite the rasteriser cannot read draws nothing).
TEST(ArtTest, EverySvgOfTheAtlasesRasterisesIntoAPicture) {
    constexpr Engine::SoftwareRenderer::Rgba MAGENTA{255, 0, 255, 255};
    Engine::SpriteLibrary sprites(ASSETS);
    Engine::SoftwareRenderer out(720, 1280, ASSETS);
    ASSERT_TRUE(out.Ok());
    const auto files = AllSvgs();
    ASSERT_FALSE(files.empty());
    for (const fs::path& svg : files) {
        const std::string name = SpriteName(svg);
        SCOPED_TRACE(name);
        const auto size = sprites.NativeSize(name);
        ASSERT_TRUE(size.has_value());
        // Large pictures are drawn smaller, so they fit the output.
        const float fit = std::min({1.0f, 700.0f / size->x, 1200.0f / size->y});
        const Engine::Vec2 drawn = *size * fit;
        Engine::Node canvas("Canvas");
        canvas.sizeDelta = {720, 1280};
        Engine::Node* back = canvas.CreateChild("back");
        back->sizeDelta = {720, 1280};
        back->AddImage().color = {1, 0, 1, 1};
        Engine::Node* picture = canvas.CreateChild("picture");
        picture->sizeDelta = drawn;
        picture->AddImage().sprite = name;
        out.Render(canvas);
        int changed = 0;
        int total = 0;
        for (int y = 0; y < static_cast<int>(drawn.y); y += 2) {
            for (int x = 0; x < static_cast<int>(drawn.x); x += 2) {
                const int px = 360 - static_cast<int>(drawn.x / 2) + x;
                const int py = 640 - static_cast<int>(drawn.y / 2) + y;
                changed += out.PixelAt(px, py) == MAGENTA ? 0 : 1;
                ++total;
            }
        }
        EXPECT_GT(changed, total / 4) << "drew " << changed << " of " << total << " pixels";
    }
}

// What the rasteriser gets wrong or ignores: gradients measured on the shape's bounding box, filters, masks and
// text elements.
TEST(ArtTest, EverySvgKeepsToWhatTheRasteriserDrawsRight) {
    const std::regex gradient(R"(<(linearGradient|radialGradient)\b[^>]*>)");
    const std::regex banned(R"(<(text|filter|mask|image|foreignObject|pattern)\b|\b(filter|mask)\s*=)");
    for (const fs::path& svg : AllSvgs()) {
        SCOPED_TRACE(SpriteName(svg));
        std::ifstream in(svg);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string document = buffer.str();
        EXPECT_FALSE(std::regex_search(document, banned));
        for (auto it = std::sregex_iterator(document.begin(), document.end(), gradient); it != std::sregex_iterator();
             ++it) {
            EXPECT_NE(it->str().find("gradientUnits=\"userSpaceOnUse\""), std::string::npos) << it->str();
        }
        EXPECT_TRUE(Engine::SpriteLibrary::ParseSvgSize(document).has_value());
    }
}

// Every node that takes taps, in every template, laid out on the 9:16 and the 9:20 canvas.
TEST(ArtTest, EveryButtonOfEveryTemplateIsAtLeastAFingerWideAndHigh) {
    Engine::Templates templates(ASSETS);
    for (const float height : {1280.0f, 1600.0f}) {
        for (const std::string& path : PanelTemplates()) {
            Engine::Node canvas("Canvas");
            canvas.sizeDelta = {720, height};
            Engine::Node* root = canvas.AddChild(templates.Instantiate(path));
            ASSERT_NE(root, nullptr) << path;
            std::vector<Engine::Node*> stack{root};
            while (!stack.empty()) {
                Engine::Node* node = stack.back();
                stack.pop_back();
                for (const auto& child : node->Children()) {
                    stack.push_back(child.get());
                }
                if (!node->Click()) {
                    continue;
                }
                const Engine::Vec2 size = node->Size() * node->WorldScale();
                EXPECT_GE(size.x, MIN_TOUCH) << path << ": " << node->PathFrom(&canvas) << " at height " << height;
                EXPECT_GE(size.y, MIN_TOUCH) << path << ": " << node->PathFrom(&canvas) << " at height " << height;
            }
        }
    }
}

} // namespace
} // namespace Zembrin
