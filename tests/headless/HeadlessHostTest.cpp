// The automation host: scripts against a fixture screen, and clear failures.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/headless/SoftwareRenderer.h"
#include "support/TestRuntime.h"

using namespace Zembrin::Engine;

namespace {

// A tiny game: one dialog, a counter per button, and a note of every back-key frame.
class FixtureGame : public Application {
public:
    int okClicks = 0;
    int backFrames = 0;
    int frames = 0;
    void OnCreate() override {
        Runtime& rt = Runtime::Get();
        Node* normal = rt.Canvas().CreateChild("Normal");
        normal->anchorMin = {0, 0};
        normal->anchorMax = {1, 1};
        normal->sizeDelta = {0, 0};
        normal->AddChild(rt.GetTemplates().Instantiate("Panels/TestDialog"));
        rt.FindPath("Normal/TestDialog/node_main/btn_ok")->Click()->onClick = [this] {
            ++okClicks;
            Runtime::Get().FindPath("Normal/TestDialog/node_main/txt_title")->SetText("Pressed");
        };
    }
    void OnStart() override {}
    void OnUpdate() override {
        ++frames;
        if (Runtime::Get().GetInput().GetKey(Keys::BACK)) {
            ++backFrames;
        }
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

class HeadlessHostTest : public Zembrin::Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_TEST_FIXTURES "/automation"; }

    std::filesystem::path WriteScript(const std::string& text) {
        const auto file = dataDir / "test.script";
        std::ofstream(file) << text;
        return file;
    }
    int Run(const std::string& script, HeadlessHost** out = nullptr) {
        HeadlessOptions options;
        options.script = WriteScript(script);
        options.screenshotDir = dataDir;
        host = std::make_unique<HeadlessHost>(*runtime, game, options);
        if (out) {
            *out = host.get();
        }
        return host->Run();
    }
    FixtureGame game;
    std::unique_ptr<HeadlessHost> host;
};

} // namespace

TEST_F(HeadlessHostTest, AScriptTapsWaitsPressesBackAndDumps) {
    const int code = Run("# a comment\n"
                         "expect Normal/TestDialog/node_main/btn_ok\n"
                         "tap Normal/TestDialog/node_main/btn_ok\n"
                         "wait 1\n"
                         "key back\n"
                         "dump state.json\n");
    EXPECT_EQ(code, 0) << host->LastError();
    EXPECT_EQ(game.okClicks, 1);
    EXPECT_EQ(game.backFrames, 1) << "one press of the back key is the key held for one frame";
    EXPECT_EQ(game.frames, 1 + 2 + 60 + 1);

    std::ifstream in(dataDir / "state.json");
    const auto dump = nlohmann::json::parse(in);
    for (const char* member : {"panels", "nodes", "record", "round", "time"}) {
        EXPECT_TRUE(dump.contains(member)) << member;
    }
    const auto& nodes = dump["nodes"];
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "Normal/TestDialog/node_main/btn_ok"), nodes.end());
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), "Normal/TestDialog/node_main/btn_hidden"), nodes.end());
}

TEST_F(HeadlessHostTest, FailuresNameTheLineAndTheNode) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"wait 0.1\ntap Normal/TestDialog/btn_missing\n", "test.script:2: tap Normal/TestDialog/btn_missing: node "
                                                           "Normal/TestDialog/btn_missing does not exist"},
        {"tap Normal/TestDialog/btn_under\n", "test.script:1: tap Normal/TestDialog/btn_under: the press is taken by "
                                               "Normal/TestDialog/img_mask"},
        {"expect Normal/TestDialog/node_main/btn_hidden\n", "is hidden"},
        {"jump Normal\n", "test.script:1: unknown command \"jump\""},
        {"wait soon\n", "test.script:1: wait needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        game = FixtureGame();
        MakeRuntime();
        EXPECT_NE(Run(c.script), 0);
        EXPECT_NE(host->LastError().find(c.expected), std::string::npos) << host->LastError();
    }
}

TEST_F(HeadlessHostTest, AScriptStopsAtTheFrameBudget) {
    HeadlessOptions options;
    options.script = WriteScript("wait 10\ntap Normal/TestDialog/node_main/btn_ok\n");
    options.frames = 30;
    HeadlessHost limited(*runtime, game, options);
    EXPECT_EQ(limited.Run(), 0);
    EXPECT_EQ(limited.FramesRun(), 30u);
    EXPECT_EQ(game.okClicks, 0);
}

TEST_F(HeadlessHostTest, ShotWritesAPngOfTheCanvas) {
    EXPECT_EQ(Run("tap Normal/TestDialog/node_main/btn_ok\nshot screen.png\n"), 0) << host->LastError();
    std::ifstream in(dataDir / "screen.png", std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(HeadlessHostTest, TheSoftwareRenderOfTheFixtureDialogHasItsColoursWhereTheNodesAre) {
    HeadlessOptions options;
    options.frames = 1;
    HeadlessHost headless(*runtime, game, options);
    headless.Boot();
    headless.StepFrames(1);
    SoftwareRenderer renderer(720, 1280, AssetDir());
    renderer.Render(runtime->Canvas(), &runtime->Overlay());
    // Canvas (x, y) with y up from the centre to pixel (360 + x, 640 - y).
    auto pixel = [&](const char* path, Vec2 offset = {}) {
        const Vec2 c = runtime->FindPath(path)->WorldCenter() + offset;
        return renderer.PixelAt(static_cast<int>(360 + c.x), static_cast<int>(640 - c.y));
    };
    const auto ok = pixel("Normal/TestDialog/node_main/btn_ok", {-90, 0});  // beside its label
    EXPECT_NEAR(ok.g, 0xB3, 6) << "the OK button is green";
    EXPECT_NEAR(ok.r, 0x2D, 6);
    const auto free = pixel("Normal/TestDialog/btn_free");
    EXPECT_NEAR(free.g, 0xB3, 6) << "outside the mask a button shows at full colour";
    const auto under = pixel("Normal/TestDialog/btn_under");
    EXPECT_LT(under.b, 0xE1 / 2 + 10) << "the blue button under the mask is darkened by it";
    EXPECT_GT(under.b, under.r) << "but still shows through";
    const auto corner = renderer.PixelAt(5, 5);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "nothing is drawn where no node is";
}

TEST_F(HeadlessHostTest, TheDumpGivesWhereATapOnEachClickableNodeLands) {
    host = std::make_unique<HeadlessHost>(*runtime, game, HeadlessOptions{});
    host->Boot();
    const auto dump = host->Dump();
    const char* path = "Normal/TestDialog/node_main/btn_ok";
    ASSERT_TRUE(dump["centres"].contains(path));
    const Node* button = runtime->FindPath(path);
    ASSERT_NE(button, nullptr);
    // Counted from the canvas's top-left corner, y down: the canvas is 720 wide and y grows upwards inside it.
    const Vec2 centre = button->WorldCenter();
    const Rect box = runtime->Canvas().LocalRect();
    const Vec2 topLeft = runtime->Canvas().LocalToWorld().Apply({box.x, box.y + box.h});
    EXPECT_EQ(dump["centres"][path][0].get<long>(), std::lround(centre.x - topLeft.x));
    EXPECT_EQ(dump["centres"][path][1].get<long>(), std::lround(topLeft.y - centre.y));
    EXPECT_GT(dump["centres"][path][1].get<long>(), 0);
    EXPECT_LT(dump["centres"][path][1].get<long>(), std::lround(runtime->CanvasHeight()));
    EXPECT_FALSE(dump["centres"].contains("Normal/TestDialog/node_main/btn_hidden"));
    host->Shutdown();
}
