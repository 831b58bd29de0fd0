// The application object's network, clock and log steps: the server clock asked at creation, the log files
// written every frame, and the last flush with the handler detached at shutdown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "app/LogUtil.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "data/DataStorage.h"
#include "data/HttpRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedAnswers.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Boots the game through a runner and checks its network and log work from outside, frame by
// frame. A test that needs the clock must store the local server's origin in the settings before
// Boot, because the request is already pending when Boot returns. After that each test steps the
// frames itself, then calls Destroy while the runtime still exists.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MainServicesTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void Boot() {
        runner = std::make_unique<Engine::Runner>(*runtime, game);
        runner->Create();
        Engine::Log::SetEcho(false);
        runner->Start();
    }
    // Runs frames until `done`, as the host would; the bound only keeps a broken build from hanging.
    template <class Done>
    void FramesUntil(Done done) {
        // Running out of time does not fail here, so the caller must check its condition again
        // afterwards.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            runner->Frame(1.0f / 60);
            // The pause gives the answer real time to arrive; game time still advances by a full
            // 1/60 s per turn.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Testing::LocalHttpServer server{Testing::AnswersInTurn({{200, "1700000000"}})};
    Main game;
    // Declared after game, so it is destroyed before the object it was built on.
    std::unique_ptr<Engine::Runner> runner;
};

TEST_F(MainServicesTest, CreationHandsTheRuntimeToTheRunnerAndAsksTheServerClock) {
    runtime->GetSettings().Set(DataStorage::TIME_HOST_SETTING, server.Origin());
    Boot();
    EXPECT_EQ(HttpRequest::Host(), runtime.get());
    EXPECT_EQ(runtime->Http().Pending(), 1u) << "asked at creation";
    FramesUntil([] { return Singleton<TimeManager>::Instance().HasServerTime(); });
    ASSERT_TRUE(Singleton<TimeManager>::Instance().HasServerTime());
    const int64_t now = Singleton<TimeManager>::Instance().GetServerTime();
    EXPECT_GE(now, 1'700'000'000);
    // The clock may run on after the answer; 30 seconds of slack exceeds the 20 that FramesUntil
    // can spend.
    EXPECT_LT(now, 1'700'000'000 + 30);
    EXPECT_EQ(server.RequestCount(), 1u);
    runner->Destroy();
}

TEST_F(MainServicesTest, EveryFramesMessagesReachTheLogFileAndShutdownFlushesThenDetaches) {
    Boot();
    const std::filesystem::path file = dataDir / "logfile0.txt";
    Engine::Log::Info("first frame's message");
    runner->Frame(1.0f / 60);
    EXPECT_NE(ReadFile(file).find("\tLog: first frame's message\n"), std::string::npos);

    // No frame follows this message, so only Destroy can bring it to the file.
    Engine::Log::Warning("said just before quitting");
    runner->Destroy();
    EXPECT_NE(ReadFile(file).find("\tWarning: said just before quitting\n"), std::string::npos);
    Engine::Log::Info("after the game is gone");
    EXPECT_EQ(LogUtil::CachedCount(), 0u) << "the handler is detached";
    EXPECT_EQ(ReadFile(file).find("after the game is gone"), std::string::npos);
}

} // namespace
} // namespace Zembrin
