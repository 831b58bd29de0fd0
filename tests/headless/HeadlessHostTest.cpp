// The automation host: scripts against a fixture screen, the clock command, where shots and dumps go, and clear
// failures for every command it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>
#include <vector>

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
    std::vector<bool> pauses; // each pause notice, in order
    // Overwritten by each OnUpdate, so after a run it holds the clock as the last frame saw it.
    // The clock test compares it with an exact sum.
    int64_t lastFrameUtc = 0; // the device clock seen by the last frame
    void OnCreate() override {
        Runtime& rt = Runtime::Get();
        Node* normal = rt.Canvas().CreateChild("Normal");
        normal->anchorMin = {0, 0};
        normal->anchorMax = {1, 1};
        normal->sizeDelta = {0, 0};
        // The tests' paths rest on this nesting: the dialog hangs under Normal as TestDialog, so
        // its button is Normal/TestDialog/node_main/btn_ok.
        normal->AddChild(rt.GetTemplates().Instantiate("Panels/TestDialog"));
        // The handler keeps a pointer to this game, so the game must stay at its address for as
        // long as the button can be tapped. The lookup is used unchecked: the fixture template has
        // to contain btn_ok.
        rt.FindPath("Normal/TestDialog/node_main/btn_ok")->Click()->onClick = [this] {
            ++okClicks;
            Runtime::Get().FindPath("Normal/TestDialog/node_main/txt_title")->SetText("Pressed");
        };
    }
    void OnStart() override {}
    void OnUpdate() override {
        ++frames;
        lastFrameUtc = Runtime::Get().Clock().UtcMillis();
        // The key is polled, so this counts the frames in which it is down, not the presses. A key
        // held for three frames would count three.
        if (Runtime::Get().GetInput().GetKey(Keys::BACK)) {
            ++backFrames;
        }
    }
    void OnPause(bool paused) override { pauses.push_back(paused); }
    void OnDestroy() override {}
};

class HeadlessHostTest : public Zembrin::Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_TEST_FIXTURES "/automation"; }

    std::filesystem::path WriteScript(const std::string& text) {
        // The name is fixed because the expected error texts begin with it, as in
        // "test.script:2:". Each call overwrites the script before it.
        const auto file = dataDir / "test.script";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the host opens the file.
        std::ofstream(file) << text;
        return file;
    }
    // Runs a script to its end and returns the host's exit code, 0 for success. The host stays in
    // the member afterwards, because the tests still read LastError from it when the run has
    // failed.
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
    // Declared before the host, which works on this same object: members are destroyed in reverse
    // order, so the host goes first and its game is still there.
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
    // One frame to start, two for the tap, 60 for the one-second wait and one for the back key, 64
    // in all. The comment line, expect and dump take no frame.
    EXPECT_EQ(game.frames, 1 + 2 + 60 + 1);

    std::ifstream in(dataDir / "state.json");
    const auto dump = nlohmann::json::parse(in);
    for (const char* member : {"panels", "nodes", "record", "round", "time"}) {
        EXPECT_TRUE(dump.contains(member)) << member;
    }
    const auto& nodes = dump["nodes"];
    // The dump lists nodes by full path and leaves hidden ones out: btn_hidden exists in the
    // fixture, as its own failure text shows, but must not appear here.
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "Normal/TestDialog/node_main/btn_ok"), nodes.end());
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), "Normal/TestDialog/node_main/btn_hidden"), nodes.end());
}

// Each script must end with a non-zero code and an error that contains the expected text. The
// texts are fragments, so a case spells out only the part it is about; those starting with
// "test.script:2" also prove that the count moves past a first line that was accepted.
TEST_F(HeadlessHostTest, FailuresNameTheLineAndTheNode) {
    struct Case {
        const char* script;
        const char* expected;
    };
    // The bounds are tried just past their edge. A day is 86400 seconds, so 86400.5 is refused;
    // the clock's year is 366 days of 86400 seconds, 31622400, so 31622401 is one second too many.
    // Negative, missing and nan values fail earlier, as not being a number of seconds at all.
    const Case cases[] = {
        {"wait 0.1\ntap Normal/TestDialog/btn_missing\n", "test.script:2: tap Normal/TestDialog/btn_missing: node "
                                                          "Normal/TestDialog/btn_missing does not exist"},
        {"tap Normal/TestDialog/btn_under\n", "test.script:1: tap Normal/TestDialog/btn_under: the press is taken by "
                                              "Normal/TestDialog/img_mask"},
        {"expect Normal/TestDialog/node_main/btn_hidden\n", "is hidden"},
        {"jump Normal\n", "test.script:1: unknown command \"jump\""},
        {"wait soon\n", "test.script:1: wait needs"},
        // A day of frames at most, a year of clock: "wait 1e7" would run for hours.
        {"wait 1\nwait 1e7\n", "test.script:2: wait is at most 86400 seconds (a day)"},
        {"wait 86400.5\n", "wait is at most 86400 seconds"},
        {"drag Normal/TestDialog/node_main/btn_ok 10 0 100000\n", "a drag is at most 86400 seconds"},
        {"clock 31622401\n", "test.script:1: clock is at most 31622400 seconds (a year)"},
        {"clock pause 1e300\n", "clock is at most 31622400 seconds"},
        {"clock -5\n", "clock needs one number of seconds"},
        {"clock pause\n", "clock needs one number of seconds"},
        {"clock later 5\n", "clock needs one number of seconds"},
        {"clock nan\n", "clock needs one number of seconds"},
        // An occurrence index that does not fit an int names no node.
        {"tap Normal/TestDialog#99999999999/node_main/btn_ok\n",
         "test.script:1: the occurrence index in \"TestDialog#99999999999\" is not a number from 1 to 2147483647"},
        {"expect Normal/TestDialog#0\n", "the occurrence index in \"TestDialog#0\""},
        // Nothing is written outside the screenshot folder.
        {"shot ../outside.png\n", "test.script:1: shot ../outside.png: the file ../outside.png must stay inside"},
        {"dump sub/../../outside.json\n", "must stay inside the screenshot folder"},
        {"dump /tmp/zembrin-outside.json\n", "must be a name inside the screenshot folder, not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Assigning over the member clears the counters but keeps the object at the same address.
        // The new runtime that follows matters as well: booting adds a Normal node, and a second
        // one beside the first would make the paths ambiguous.
        game = FixtureGame();
        MakeRuntime();
        EXPECT_NE(Run(c.script), 0);
        EXPECT_NE(host->LastError().find(c.expected), std::string::npos) << host->LastError();
    }
}

TEST_F(HeadlessHostTest, AScriptStopsAtTheFrameBudget) {
    HeadlessOptions options;
    options.script = WriteScript("wait 10\ntap Normal/TestDialog/node_main/btn_ok\n");
    // The wait alone asks for 600 frames, so the budget of 30 runs out inside it and the tap on
    // the second line is not reached. Running out of budget ends the script with code 0, not as a
    // failure.
    options.frames = 30;
    HeadlessHost limited(*runtime, game, options);
    EXPECT_EQ(limited.Run(), 0);
    EXPECT_EQ(limited.FramesRun(), 30u);
    EXPECT_EQ(game.okClicks, 0);
}

TEST_F(HeadlessHostTest, ShotWritesAPngOfTheCanvas) {
    EXPECT_EQ(Run("tap Normal/TestDialog/node_main/btn_ok\nshot screen.png\n"), 0) << host->LastError();
    std::ifstream in(dataDir / "screen.png", std::ios::binary);
    // Zero-filled, so if the file is missing or too short the comparison below fails instead of
    // reading leftover memory. A PNG starts with one non-text byte and then the letters PNG, hence
    // the offset of 1.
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
    // The tree is drawn directly, without a script or an image file, so single pixels can be read
    // back. At 720 by 1280 one canvas unit is one pixel, which the conversion below relies on.
    SoftwareRenderer renderer(720, 1280, AssetDir());
    renderer.Render(runtime->Canvas(), &runtime->Overlay());
    // Canvas (x, y) with y up from the centre to pixel (360 + x, 640 - y).
    auto pixel = [&](const char* path, Vec2 offset = {}) {
        const Vec2 c = runtime->FindPath(path)->WorldCenter() + offset;
        return renderer.PixelAt(static_cast<int>(360 + c.x), static_cast<int>(640 - c.y));
    };
    const auto ok = pixel("Normal/TestDialog/node_main/btn_ok", {-90, 0}); // beside its label
    EXPECT_NEAR(ok.g, 0xB3, 6) << "the OK button is green";
    EXPECT_NEAR(ok.r, 0x2D, 6);
    const auto free = pixel("Normal/TestDialog/btn_free");
    EXPECT_NEAR(free.g, 0xB3, 6) << "outside the mask a button shows at full colour";
    const auto under = pixel("Normal/TestDialog/btn_under");
    // Half of 0xE1 is 112, and with 10 to spare the blue must stay below 122. The next check sets
    // the lower side: the blue must still exceed the red, so a mask drawn fully opaque in black or
    // grey would fail.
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
    // With y growing upwards, the top edge is box.y + box.h. If this corner lay at (-360, 640), a
    // button centre at (0, -100) would be dumped as (360, 740): x minus the left edge, and the top
    // edge minus y.
    const Vec2 topLeft = runtime->Canvas().LocalToWorld().Apply({box.x, box.y + box.h});
    EXPECT_EQ(dump["centres"][path][0].get<long>(), std::lround(centre.x - topLeft.x));
    EXPECT_EQ(dump["centres"][path][1].get<long>(), std::lround(topLeft.y - centre.y));
    // Together these two bounds catch a flipped y axis, which would put the point above the canvas
    // or below its bottom edge.
    EXPECT_GT(dump["centres"][path][1].get<long>(), 0);
    EXPECT_LT(dump["centres"][path][1].get<long>(), std::lround(runtime->CanvasHeight()));
    EXPECT_FALSE(dump["centres"].contains("Normal/TestDialog/node_main/btn_hidden"));
    EXPECT_FALSE(dump["dragCentres"].contains(path));
    // A node that takes drags (a list) is listed with the point a drag starts from.
    runtime->FindPath(path)->AddPointer().onDrag = [](Vec2, Vec2) {};
    // No frame is stepped after the handler is added: the dump must read the tree as it stands at
    // the call.
    const auto withDrag = host->Dump();
    ASSERT_TRUE(withDrag["dragCentres"].contains(path));
    EXPECT_EQ(withDrag["dragCentres"][path], dump["centres"][path]);
    host->Shutdown();
}

TEST_F(HeadlessHostTest, AnIndexThatDoesNotFitFindsNoNodeAndAFittingOneStillDoes) {
    host = std::make_unique<HeadlessHost>(*runtime, game, HeadlessOptions{});
    host->Boot();
    EXPECT_NE(runtime->FindPath("Normal/TestDialog#1/node_main/btn_ok"), nullptr);
    // 4294967297 is 2^32 + 1, so cut to 32 bits it would become 1 and wrongly find the dialog. The
    // second index does not fit 64 bits either, and 0 is below the first occurrence, which is 1.
    for (const char* path :
         {"Normal/TestDialog#4294967297", "Normal/TestDialog#99999999999999999999", "Normal/TestDialog#0"}) {
        EXPECT_EQ(runtime->FindPath(path), nullptr) << path;
    }
    host->Shutdown();
}

TEST_F(HeadlessHostTest, TheClockCommandMovesTheDeviceClockWithoutTheFramesBetween) {
    HeadlessOptions options;
    // A fixed start makes the final clock value exact, whatever the time of the machine running
    // the test.
    options.startUtcMillis = 1'700'000'000'000;
    options.script = WriteScript("wait 10\nclock 3600\nclock pause 86400\nclock 0.25\n");
    host = std::make_unique<HeadlessHost>(*runtime, game, options);
    ASSERT_EQ(host->Run(), 0) << host->LastError();
    // One frame to start, 600 for the wait, and one after each clock.
    EXPECT_EQ(game.frames, 1 + 600 + 3);
    // 604 frames of 16.67 ms are 10066.67 ms, rounded once to 10067. Rounding every frame to 17 ms
    // would give 10268, the drift this test is there to catch.
    const int64_t framesMillis = static_cast<int64_t>(std::llround(604 * 1000.0 / 60.0));
    EXPECT_EQ(game.lastFrameUtc, 1'700'000'000'000 + framesMillis + 3'600'000 + 86'400'000 + 250)
        << "the frames move the clock by their own length, without drifting from rounding each one";
    EXPECT_EQ(game.pauses, (std::vector<bool>{true, false})) << "only the pause form sends the game away";
}

TEST_F(HeadlessHostTest, TheRunningClockMovesWithTheFramesAndTheClockCommandButNotWhenTheClockIsSet) {
    host = std::make_unique<HeadlessHost>(*runtime, game, HeadlessOptions{});
    host->Boot();
    const int64_t running = runtime->Clock().RunningMillis();
    host->StepFrames(60);
    // Sixty frames must give exactly one second, though one frame is not a whole number of
    // milliseconds.
    EXPECT_EQ(runtime->Clock().RunningMillis() - running, 1000);
    ScriptCommand clock;
    clock.kind = ScriptCommand::Kind::Clock;
    clock.clockMillis = 7'200'000;
    clock.inBackground = true;
    ASSERT_TRUE(host->Execute(clock)) << host->LastError();
    // The background form adds its two hours to the running clock as well, and the one frame after
    // it adds 16.67 ms, seen as 17.
    EXPECT_EQ(runtime->Clock().RunningMillis() - running, 1000 + 7'200'000 + 17);
    runtime->Clock().SetFixed(0); // the player sets the device's clock: no time passes
    EXPECT_EQ(runtime->Clock().RunningMillis() - running, 1000 + 7'200'000 + 17);
    // A hand-made command is held to the script's bounds as well.
    clock.clockMillis = 400LL * 86'400'000;
    // 400 days is beyond the 366-day bound. This command never went through the script parser, so
    // the refusal has to come from Execute itself.
    EXPECT_FALSE(host->Execute(clock));
    EXPECT_NE(host->LastError().find("a year"), std::string::npos) << host->LastError();
    ScriptCommand wait;
    wait.kind = ScriptCommand::Kind::Wait;
    wait.seconds = 1e7f;
    EXPECT_FALSE(host->Execute(wait));
    EXPECT_NE(host->LastError().find("a day"), std::string::npos) << host->LastError();
    host->Shutdown();
}

TEST_F(HeadlessHostTest, WithoutAScreenshotFolderShotsAndDumpsGoIntoTheDataFolder) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The process id keeps the name apart from files that another run may have left in the current
    // folder, which would upset the checks that nothing was written there.
    const std::string name = "zembrin-relative-" + std::to_string(::getpid());
    HeadlessOptions options;
    // The screenshot folder is left unset on purpose. The dump also names a subfolder, shots, that
    // the test does not create.
    options.script = WriteScript("shot " + name + ".png\ndump shots/" + name + ".json\n");
    host = std::make_unique<HeadlessHost>(*runtime, game, options);
    ASSERT_EQ(host->Run(), 0) << host->LastError();
    EXPECT_TRUE(std::filesystem::exists(runtime->DataDir() / (name + ".png")));
    EXPECT_TRUE(std::filesystem::exists(runtime->DataDir() / "shots" / (name + ".json")));
    EXPECT_FALSE(std::filesystem::exists(here / (name + ".png"))) << "never into the current folder";
    EXPECT_FALSE(std::filesystem::exists(here / "shots" / (name + ".json")));
}

TEST_F(HeadlessHostTest, AFileTheScriptMayNotWriteStopsItBeforeAnythingRuns) {
    // The tap on the first line is valid and would count a click if it ran. A count of 0 therefore
    // shows that the bad path on the second line was found before any command was executed.
    EXPECT_NE(Run("tap Normal/TestDialog/node_main/btn_ok\nshot ../escape.png\n"), 0);
    EXPECT_EQ(game.okClicks, 0) << "refused before the first command";
    EXPECT_NE(host->LastError().find("test.script:2:"), std::string::npos) << host->LastError();
    EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "escape.png"));
}
