// The fixture of the start-up tests: the whole game in the headless host, on an asset folder of links to the game's
// assets in which every template and atlas of the loading list that the game does not have yet is a stand-in
// (tests/fixtures/loading), so the loading logic is tested on its own. Steps can be made to fail by taking their
// asset away, and put back for a retry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "lobby/LoadingPanel.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// The steps of the list the game's own assets lack (so the stand-ins take their place here).
inline std::vector<std::string> MissingFromTheGame() {
    std::vector<std::string> missing;
    for (const auto& step : LoadingPanel::Steps()) {
        const std::filesystem::path game = ZEMBRIN_DEFAULT_ASSET_DIR;
        if (step.second == LoadingPanel::StepKind::Template &&
            !std::filesystem::is_regular_file(game / (step.first + ".json"))) {
            missing.push_back(step.first);
        } else if (step.second == LoadingPanel::StepKind::Atlas &&
                   !std::filesystem::is_directory(game / "Atlases" / step.first)) {
            missing.push_back("Atlases/" + step.first);
        }
    }
    return missing;
}

class LoadingTest : public RuntimeTest {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    // A fixed start, so the day and the clock of every run are the same.
    static constexpr int64_t START_MILLIS = 1'700'000'000'000;

    void SetUp() override {
        mergedDir = MakeTempDir("loading-assets");
        BuildAssetFolder();
        RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    void TearDown() override {
        host.reset();
        TestReset();
        RuntimeTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(mergedDir, ec);
    }
    std::filesystem::path AssetDir() const override { return mergedDir; }

    // Starts the game as the host does.
    void Start() {
        game = std::make_unique<Main>();
        Engine::HeadlessOptions options;
        options.startUtcMillis = START_MILLIS;
        options.spritePixelsAtLoad = true; // the sprites drawn as the window's loading draws them
        host = std::make_unique<Engine::HeadlessHost>(*runtime, *game, options);
        host->Boot();
        CaptureLog(); // after the game attached its own log files
    }
    // Ends the game and starts it again on the same data folder, as the next start of the app.
    void Restart(float canvasHeight = 1280.0f) {
        host.reset();
        game.reset();
        TestReset();
        MakeRuntime(canvasHeight);
        Start();
    }

    void Frames(int count) { host->StepFrames(static_cast<uint64_t>(count)); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }
    double Now() const { return runtime->Time().timeSinceStart; }
    // Steps frames until `done` holds, at most `limit` simulated seconds; true when it held.
    template <class F>
    bool FramesUntil(F done, float limit = 10.0f) {
        for (int i = 0; i < static_cast<int>(limit / FRAME); ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    bool Tap(const std::string& path) {
        Engine::ScriptCommand command;
        command.kind = Engine::ScriptCommand::Kind::Tap;
        command.path = path;
        command.text = "tap " + path;
        const bool ok = host->Execute(command);
        EXPECT_TRUE(ok) << host->LastError();
        return ok;
    }

    // The open (or admitted next frame) panel of that class, or null.
    template <class T>
    std::shared_ptr<T> Find(std::string_view className) const {
        const MyUIManager& ui = Singleton<MyUIManager>::Instance();
        for (const auto* list : {&ui.openedPanel, &ui.waitPanel}) {
            for (const auto& panel : *list) {
                if (panel->ClassName() == className && !panel->IsClosed()) {
                    return std::dynamic_pointer_cast<T>(panel);
                }
            }
        }
        return nullptr;
    }
    std::shared_ptr<LoadingPanel> Loading() const { return Find<LoadingPanel>("LoadingPanel"); }
    // Whether the panel was asked to open: it is there, or its stand-in said that it is not built yet.
    bool Asked(std::string_view className) {
        const MyUIManager& ui = Singleton<MyUIManager>::Instance();
        for (const auto* list : {&ui.openedPanel, &ui.waitPanel}) {
            for (const auto& panel : *list) {
                if (panel->ClassName() == className) {
                    return true;
                }
            }
        }
        return Logged(std::string(className) + " is not built yet");
    }
    bool Logged(const std::string& part) {
        std::lock_guard lock(logMutex);
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::string LogLineWith(const std::string& part) {
        std::lock_guard lock(logMutex);
        for (const std::string& line : logs) {
            if (line.find(part) != std::string::npos) {
                return line;
            }
        }
        return {};
    }

    // The asset file or folder a step's key names in the test's asset folder.
    std::filesystem::path StepFile(const LoadingPanel::Step& step) const {
        return step.second == LoadingPanel::StepKind::Atlas ? mergedDir / "Atlases" / step.first
                                                            : mergedDir / (step.first + ".json");
    }
    // Takes a step's asset away (its load then fails and never reports), or puts it back.
    void Remove(const LoadingPanel::Step& step) { std::filesystem::remove_all(StepFile(step)); }
    void PutBack(const LoadingPanel::Step& step) {
        const std::filesystem::path target = StepFile(step);
        const std::filesystem::path source = step.second == LoadingPanel::StepKind::Atlas
                                                 ? std::filesystem::path(GAME_ASSETS) / "Atlases" / step.first
                                                 : std::filesystem::path(GAME_ASSETS) / (step.first + ".json");
        Link(std::filesystem::exists(source) ? source : StandIn(step.second), target);
    }
    static const LoadingPanel::Step& StepOf(std::string_view key) {
        const auto& steps = LoadingPanel::Steps();
        return *std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == key; });
    }

    inline static const char* const GAME_ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

    std::filesystem::path mergedDir;
    std::unique_ptr<Main> game;
    std::unique_ptr<Engine::HeadlessHost> host;
    std::mutex logMutex;
    std::vector<std::string> logs;

private:
    void CaptureLog() {
        Engine::Log::SetSink([this](Engine::LogKind, std::string_view message, std::string_view) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(message);
        });
    }
    static std::filesystem::path StandIn(LoadingPanel::StepKind kind) {
        const std::filesystem::path fixtures = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "loading";
        return kind == LoadingPanel::StepKind::Atlas ? fixtures / "Atlases" / "Stub" : fixtures / "Panels/Stub.json";
    }
    // A link to every file (so a step can be taken away without touching the game's folder).
    static void Link(const std::filesystem::path& source, const std::filesystem::path& target) {
        std::filesystem::create_directories(target.parent_path());
        if (std::filesystem::is_directory(source)) {
            std::filesystem::create_directories(target);
            for (const auto& entry : std::filesystem::directory_iterator(source)) {
                Link(entry.path(), target / entry.path().filename());
            }
        } else {
            std::filesystem::create_symlink(source, target);
        }
    }
    void BuildAssetFolder() {
        Link(GAME_ASSETS, mergedDir);
        for (const auto& step : LoadingPanel::Steps()) {
            if (step.second != LoadingPanel::StepKind::None && !std::filesystem::exists(StepFile(step))) {
                PutBack(step);
            }
        }
    }
};

} // namespace Zembrin::Testing
