// The runner's order of an application's life, for an application it started and for one it took on already
// started (as the tests' game frame does): frames, pause and resume, destruction, and nothing run twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "support/TestRuntime.h"

namespace Zembrin::Engine {
namespace {

// Notes every call the runner makes, with the frame time the runtime gave each update.
class NotingApp : public Application {
public:
    std::vector<std::string> calls;
    void OnCreate() override { calls.push_back("create"); }
    void OnStart() override { calls.push_back("start"); }
    void OnUpdate() override { calls.push_back("update " + std::to_string(Runtime::Get().Time().deltaTime)); }
    void OnPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnDestroy() override { calls.push_back("destroy"); }
};

class RunnerTest : public Zembrin::Testing::RuntimeTest {};

TEST_F(RunnerTest, AnAdoptedApplicationGetsFramesPauseAndTheEndButNeverACreationOrStart) {
    NotingApp app;
    Runner runner(*runtime, app);
    runner.Frame(0.1f); // nothing was started
    Runtime other(runtime->Options());
    other.MakeCurrent();
    runner.Adopt();
    EXPECT_EQ(Runtime::TryGet(), runtime.get()) << "the runner's runtime is the current one, as after Create";
    runner.Create();
    runner.Start();
    runner.Frame(0.1f);
    runner.Pause(true);
    runner.Frame(0.1f); // a game in the background gets no frames
    runner.Pause(false);
    runner.Frame(0.05f);
    runner.Destroy();
    runner.Frame(0.1f);
    runner.Destroy();
    runner.Adopt(); // too late: the application has had its life
    runner.Frame(0.1f);
    const std::vector<std::string> expected = {"update " + std::to_string(0.1f), "pause", "resume",
                                               "update " + std::to_string(0.05f), "destroy"};
    EXPECT_EQ(app.calls, expected);
}

TEST_F(RunnerTest, AdoptingAnApplicationTheRunnerCreatedChangesNothing) {
    NotingApp app;
    Runner runner(*runtime, app);
    runner.Create();
    runner.Adopt();
    runner.Frame(0.1f); // created, not started: no frame yet
    runner.Start();
    runner.Frame(0.1f);
    const std::vector<std::string> expected = {"create", "start", "update " + std::to_string(0.1f)};
    EXPECT_EQ(app.calls, expected);
}

} // namespace
} // namespace Zembrin::Engine
