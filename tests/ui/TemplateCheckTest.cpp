// The template check: every resource the game code names exists in the assets, and every node the game looks up
// is there. A missing template or node does not crash the game: the panel never opens, or a button silently does
// nothing. So the check is a test.
//
// Resource paths are written in the code as whole string literals ("Panels/Dialog/RewardPanel"), so reading the
// sources finds every one, including those on paths no test runs. Node paths are not: they are built at run time
// ("img_ball_" + number, "#k" copies), and most are looked up below a node found earlier, so only running the code
// says where a look-up lands. Those are recorded by the panel manager during a run of the game on the real assets
// and compared with what was there.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "app/Main.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/core/Templates.h"
#include "ui/UiTestFixture.h"

namespace Zembrin {
namespace {

const std::filesystem::path SOURCE_DIR = std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR).parent_path() / "src";
const std::filesystem::path ASSET_DIR = ZEMBRIN_DEFAULT_ASSET_DIR;
// The folders of the game's code, from the floors table (the engine names no game resource).
std::vector<std::string> GameFolders() {
    std::vector<std::string> folders;
    std::string text = ZEMBRIN_GAME_FOLDERS;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        if (end > start) {
            folders.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}
const char* const TEMPLATE_FOLDERS[] = {"Panels", "Scenes", "Items"};

// The contents of the string literals of a C++ source, comments skipped.
std::vector<std::string> StringLiterals(const std::string& code) {
    std::vector<std::string> literals;
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            i = code.find('\n', i);
            i = i == std::string::npos ? code.size() : i;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            const size_t end = code.find("*/", i + 2);
            i = end == std::string::npos ? code.size() : end + 2;
        } else if (c == '"' && i > 0 && code[i - 1] == 'R') {
            // A raw literal: R"delimiter( ... )delimiter"
            const size_t open = code.find('(', i);
            const std::string close = ")" + code.substr(i + 1, open - i - 1) + "\"";
            const size_t end = code.find(close, open);
            literals.push_back(code.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"') {
            std::string text;
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\' && i + 1 < code.size()) {
                    ++i;
                }
                text += code[i];
            }
            literals.push_back(std::move(text));
            ++i;
        } else if (c == '\'' && !(i > 0 && isWord(code[i - 1]))) {
            // A character literal (a quote after a digit is a digit separator).
            for (++i; i < code.size() && code[i] != '\''; ++i) {
                if (code[i] == '\\') {
                    ++i;
                }
            }
            ++i;
        } else {
            ++i;
        }
    }
    return literals;
}

struct NamedResource {
    std::string path;
    std::filesystem::path source;
};

std::vector<NamedResource> ResourcesNamedInTheCode() {
    static const std::regex RESOURCE(R"(^(Panels|Scenes|Items|Atlases|Fonts|Audio)/[A-Za-z0-9_./\-]+$)");
    std::vector<NamedResource> named;
    const std::vector<std::string> folders = GameFolders();
    EXPECT_GT(folders.size(), 10u) << "the floors table lists the game's folders";
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(SOURCE_DIR / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const auto extension = it->path().extension();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            std::ifstream in(it->path());
            const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::string& literal : StringLiterals(code)) {
                if (std::regex_match(literal, RESOURCE)) {
                    named.push_back({std::move(literal), it->path()});
                }
            }
        }
    }
    return named;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(TemplateCheckReader, FindsLiteralsAndSkipsComments) {
    const std::string code = "// \"Panels/InAComment\"\n/* \"Panels/Block\" */ auto a = \"Panels/A\"; char q = '\"';\n"
                             "int n = 1'000; auto b = R\"x(Panels/\"B\")x\"; auto c = \"esc\\\"aped\";";
    EXPECT_EQ(StringLiterals(code), (std::vector<std::string>{"Panels/A", "Panels/\"B\"", "esc\"aped"}));
}

TEST(TemplateCheck, EveryResourceTheGameCodeNamesExists) {
    const std::vector<NamedResource> named = ResourcesNamedInTheCode();
    std::set<std::string> paths;
    for (const NamedResource& resource : named) {
        paths.insert(resource.path);
    }
    // The two the game starts with, so a reader that finds nothing fails here.
    EXPECT_TRUE(paths.count("Scenes/MainScene"));
    EXPECT_TRUE(paths.count("Panels/PrivacyPanel"));

    Engine::SpriteCache sprites;
    Engine::FileAssetStore store(ASSET_DIR, sprites);
    for (const NamedResource& resource : named) {
        SCOPED_TRACE(resource.path + " named in " + resource.source.string());
        const std::string& path = resource.path;
        std::vector<std::string> problems;
        if (StartsWith(path, "Atlases/")) {
            EXPECT_TRUE(std::filesystem::is_directory(ASSET_DIR / path));
        } else if (StartsWith(path, "Fonts/")) {
            EXPECT_NE(store.LoadNow(path, Engine::AssetKind::Font, &problems), nullptr)
                << testing::PrintToString(problems);
        } else if (StartsWith(path, "Audio/")) {
            EXPECT_TRUE(std::filesystem::is_regular_file(ASSET_DIR / (path + ".wav")));
        } else {
            EXPECT_NE(store.LoadNow(path, Engine::AssetKind::Template, &problems), nullptr)
                << testing::PrintToString(problems);
        }
    }
}

// Walks a template's tree for the sprites and fonts it names.
void CollectNames(const Engine::Node& node, std::set<std::string>& sprites, std::set<std::string>& fonts) {
    if (const auto* image = node.Image(); image && !image->sprite.empty()) {
        sprites.insert(image->sprite);
    }
    if (const auto* text = node.Text()) {
        fonts.insert(text->font);
    }
    for (const auto& child : node.Children()) {
        CollectNames(*child, sprites, fonts);
    }
}

TEST(TemplateCheck, EveryTemplateReadsAndEverySpriteAndFontItNamesExists) {
    Engine::SpriteCache cache;
    Engine::FileAssetStore store(ASSET_DIR, cache);
    Engine::SpriteLibrary spriteLibrary(ASSET_DIR);
    Engine::FontLibrary fontLibrary(ASSET_DIR);
    int templates = 0;
    for (const char* folder : TEMPLATE_FOLDERS) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(ASSET_DIR / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".json") {
                continue;
            }
            const std::string path =
                std::filesystem::relative(it->path(), ASSET_DIR).replace_extension().generic_string();
            SCOPED_TRACE(path);
            ++templates;
            std::vector<std::string> problems;
            const auto asset = store.LoadNow(path, Engine::AssetKind::Template, &problems);
            ASSERT_NE(asset, nullptr) << testing::PrintToString(problems);
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            std::set<std::string> sprites, fonts;
            CollectNames(*asset->prototype, sprites, fonts);
            for (const std::string& sprite : sprites) {
                EXPECT_TRUE(spriteLibrary.PathOf(sprite).has_value()) << "sprite " << sprite;
            }
            for (const std::string& font : fonts) {
                EXPECT_NE(fontLibrary.Find(font), nullptr) << "font " << font;
            }
        }
    }
    EXPECT_GE(templates, 2);
}

// The game booted on the real assets, with every node look-up recorded.
class TemplateCheckRun : public Testing::UiTest {
protected:
    std::filesystem::path AssetDir() const override { return ASSET_DIR; }
    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Ui().RecordLookups(true);
    }
};

TEST_F(TemplateCheckRun, EveryNodeTheGameLooksUpIsThere) {
    Main game;
    Engine::Runner runner(*runtime, game);
    runner.Create();
    runner.Start();
    for (int i = 0; i < 30; ++i) {
        runner.Frame(1.0f / 60.0f);
    }
    const std::vector<NodeLookup> lookups = Ui().RecordedLookups();
    runner.Destroy();
    EXPECT_GE(lookups.size(), 7u) << "at least the seven layers";
    for (const NodeLookup& lookup : lookups) {
        EXPECT_TRUE(lookup.found) << "no node \"" << lookup.path << "\" under \"" << lookup.under << "\"";
    }
}

} // namespace
} // namespace Zembrin
