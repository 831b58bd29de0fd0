// The runtime: its frame (where in it destroyed nodes go, with what the game's update, the delayed calls and the
// clip notices of the same frame still see of them) and its files (a runtime told to write none keeps its
// preferences and analytics in memory).
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Application.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Statics.h"
#include "support/TestRuntime.h"

namespace Zembrin::Engine {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Runs what the test gives it as the game's update of the next frame.
class ScriptedApp : public Application {
public:
    std::function<void()> next;
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override {
        if (next) {
            std::exchange(next, nullptr)();
        }
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

class RuntimeFrameTest : public Zembrin::Testing::RuntimeTest {
protected:
    void Step() { runtime->Step(FRAME, &app); }
    ScriptedApp app;
};

TEST_F(RuntimeFrameTest, ANodeDestroyedInTheUpdateStaysReadableUntilTheFramesEndWhereverItWasMoved) {
    Node& canvas = runtime->Canvas();
    Node* panel = canvas.CreateChild("panel");
    Node* ball = panel->CreateChild("ball");
    ball->AddClip().animations.push_back(ClipAnimation{"spin", 10.0f, {}});
    ClipPlayer::Play(*ball, "spin", true);
    // A clip of another node ends in the frame of the destruction; its notice destroys one more node.
    Node* flash = canvas.CreateChild("flash");
    flash->AddClip().animations.push_back(ClipAnimation{"once", FRAME * 0.5f, {}});
    Node* spark = canvas.CreateChild("spark");
    const NodeHandle ballHandle = ball->Handle();
    std::vector<std::string> seen;
    flash->Clip()->onComplete = [&](const std::string&) {
        seen.push_back(ballHandle ? "notice sees the ball" : "notice: no ball");
        spark->Destroy();
    };
    Step();
    const float spun = ball->Clip()->time;

    app.next = [&] {
        ball->Destroy();
        ball->SetParent(&runtime->Overlay());
        ClipPlayer::Play(*flash, "once", false);
        runtime->GetScheduler().DelayedCall(0.0f, [&] {
            seen.push_back(ballHandle && ballHandle->IsDestroyed() ? "delayed call sees the ball" : "no ball");
        });
    };
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"delayed call sees the ball", "notice sees the ball"}));
    EXPECT_FALSE(ballHandle) << "gone at the end of the frame, from where it was moved to";
    EXPECT_EQ(canvas.Find("spark"), nullptr);
    EXPECT_EQ(runtime->Overlay().Find("ball"), nullptr);
    EXPECT_GT(spun, 0.0f);
    EXPECT_NE(canvas.Find("panel"), nullptr);
    EXPECT_NE(canvas.Find("flash"), nullptr);
}

TEST(RuntimeTest, ARuntimeThatWritesNoFilesLeavesTheDataFolderAlone) {
    Statics::ResetAll();
    Testing::TempFolder temp;
    const std::filesystem::path dataDir = temp / "data";
    for (const bool writeFiles : {false, true}) {
        SCOPED_TRACE(writeFiles ? "files written" : "no files");
        {
            RuntimeOptions options;
            options.dataDir = dataDir;
            options.loadSettingsFromEnvironment = false;
            options.writeFiles = writeFiles;
            Runtime runtime(options);
            runtime.Prefs().SetInt("answer", 42);
            runtime.Prefs().Save();
            runtime.Analytics().Send("an_event", {{"key", "value"}});
            runtime.Analytics().Flush();
            // Kept for the run, whether or not it goes to disk.
            EXPECT_EQ(runtime.Prefs().GetInt("answer", 0), 42);
            EXPECT_EQ(runtime.Analytics().Sent(), 1u);
            runtime.Prefs().Flush();
        }
        EXPECT_EQ(std::filesystem::exists(dataDir / "prefs.json"), writeFiles);
        EXPECT_EQ(std::filesystem::exists(dataDir / "analytics.jsonl"), writeFiles);
        if (!writeFiles) {
            EXPECT_FALSE(std::filesystem::exists(dataDir)) << "not even the folder is made";
        }
    }
    Statics::ResetAll();
}

} // namespace
} // namespace Zembrin::Engine
