// The game program's command line, run as a player or a tool runs it: each mistake exits with 2 and says what
// is wrong, a script that asks too much stops at once with its line, shots without a folder land in the data
// folder, and without a display neither the game nor scripts/play.sh spins in a window nobody sees.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Variables that would let a child find a display, or pick SDL's invisible window by name.
const std::vector<std::string> DISPLAY_VARIABLES = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { dir = Testing::MakeTempDir("command-line"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }
    static Testing::ProgramRun Game(const std::vector<std::string>& args, std::chrono::milliseconds limit = 60s) {
        return Testing::RunProgram(Testing::GameProgram(), args, DISPLAY_VARIABLES, limit);
    }

    fs::path dir;
};

TEST_F(CommandLineTest, EachMistakeExitsWithTwoAndSaysWhatIsWrong) {
    fs::create_directories(dir / "a-folder");
    const std::string data = (dir / "data").string();
    const std::string script = Write("ok.script", "wait 0.1\n").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "1", "--screen", "8193x1280"}, "--screen takes at most 8192 pixels on a side"},
        {{"--headless", "--frames", "1", "--screen", "720x100000"}, "--screen takes at most 8192 pixels on a side"},
        {{"--headless", "--frames", "1", "--screen", "99999999999x1"}, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--frames", "1", "--screen", "100x1000"}, "at most 4 times as tall as it is wide"},
        {{"--headless", "--frames", "1", "--asset-dir", (dir / "missing").string()}, "is not a folder"},
        {{"--headless", "--frames", "1", "--asset-dir", script}, "is not a folder"},
        {{"--headless", "--script", (dir / "missing.script").string()}, "is not a file that can be read"},
        {{"--headless", "--script", (dir / "a-folder").string()}, "is not a file that can be read"},
        {{"--headless", "--frames", "1", "--fps", "9"}, "--fps needs a whole number from 10 to 240"},
        {{"--headless", "--frames", "1", "--fps", "241"}, "--fps needs a whole number from 10 to 240"},
        {{"--headless", "--frames", "1", "--fps", "30.5"}, "--fps needs a whole number from 10 to 240"},
        {{"--fps", "30"}, "--script, --frames and --fps need --headless"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data});
        std::string line;
        for (const std::string& arg : args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        const Testing::ProgramRun run = Game(args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The largest screen and a readable script still run.
    const Testing::ProgramRun run =
        Game({"--headless", "--screen", "8192x8192", "--data-dir", data, "--script", script});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(CommandLineTest, AScriptThatAsksTooMuchStopsAtOnceWithItsLine) {
    // Before the one-day bound, "wait 1e7" ran 600 million frames.
    const fs::path script = Write("long.script", "wait 1\nwait 1e7\n");
    const Testing::ProgramRun run =
        Game({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()}, 30s);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("long.script:2: wait is at most 86400 seconds"), std::string::npos) << run.output;
}

TEST_F(CommandLineTest, TheFrameRateSetsHowLongEachSimulatedFrameIs) {
    // A second of the script is ten frames at 10 frames a second, sixty at the default rate: within a budget of
    // twelve frames only the slow run reaches its dump.
    const fs::path script = Write("second.script", "wait 1\ndump second.json\n");
    for (const bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "--fps 10" : "default rate");
        const fs::path data = dir / (slow ? "slow" : "default");
        std::vector<std::string> args = {"--headless",    "--data-dir", data.string(), "--script",
                                         script.string(), "--frames",   "12"};
        if (slow) {
            args.insert(args.end(), {"--fps", "10"});
        }
        const Testing::ProgramRun run = Game(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(fs::exists(data / "second.json"), slow) << run.output;
    }
}

TEST_F(CommandLineTest, WithoutAScreenshotFolderShotsAndDumpsLandInTheDataFolder) {
    const fs::path data = dir / "data";
    const fs::path script = Write("look.script", "wait 0.2\nshot look.png\ndump look.json\n");
    const Testing::ProgramRun run = Game({"--headless", "--data-dir", data.string(), "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(data / "look.png"));
    EXPECT_TRUE(fs::exists(data / "look.json"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "look.png")) << "never into the folder the game was started in";
    EXPECT_FALSE(fs::exists(fs::current_path() / "look.json"));

    // With a folder, a name that leaves it is refused before the game starts.
    const fs::path escape = Write("escape.script", "shot ../escape.png\n");
    const Testing::ProgramRun refused = Game({"--headless", "--data-dir", data.string(), "--script", escape.string(),
                                              "--screenshot-dir", (dir / "shots").string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("must stay inside the screenshot folder"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
}

TEST_F(CommandLineTest, WithoutADisplayTheWindowIsNotOpenedAndThePlayScriptSaysSo) {
    const Testing::ProgramRun window = Game({"--data-dir", (dir / "data").string()}, 30s);
    ASSERT_FALSE(window.timedOut) << "the game drew into a window nobody sees";
    EXPECT_EQ(window.exitCode, 1) << window.output;
    EXPECT_NE(window.output.find("there is no display"), std::string::npos) << window.output;

    const fs::path play = fs::path(ZEMBRIN_TEST_FIXTURES) / ".." / ".." / "scripts" / "play.sh";
    const Testing::ProgramRun script = Testing::RunProgram(play.string(), {}, DISPLAY_VARIABLES, 30s);
    ASSERT_FALSE(script.timedOut);
    EXPECT_NE(script.exitCode, 0);
    EXPECT_NE(script.output.find("there is no display"), std::string::npos) << script.output;
}

} // namespace
} // namespace Zembrin
