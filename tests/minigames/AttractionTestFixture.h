// The fixture of the side attractions' tests that play the whole game: the headless host runs the game's own frame
// (Main) at a chosen frame rate on the game's assets, from the terms accepted earlier through loading to the lobby;
// taps go through hit-testing as the automation script's do (a tap fails when something else takes the press),
// and presses can also land at a point whatever takes them, as a hurried finger's do.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/MySaveManager.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/headless/SoftwareRenderer.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "support/TestRuntime.h"
#include "ui/BasePanel.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

class AttractionTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    void TearDown() override {
        Shutdown();
        Engine::Log::SetSink({});
        TestReset();
        RuntimeTest::TearDown();
    }

    // Starts the game as a player who accepted the terms earlier, `days` after the tests' day, at `fps` frames a
    // second on a canvas `height` tall, and frames until the lobby and its top bar are up.
    void Boot(float fps = 60.0f, float height = 1280.0f, int days = 0) {
        Shutdown();
        MakeRuntime(height);
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        Engine::HeadlessOptions options;
        options.step = 1.0f / fps;
        options.startUtcMillis = START_UTC_MILLIS + static_cast<int64_t>(days) * 86400000;
        step = options.step;
        game = std::make_unique<Main>();
        host = std::make_unique<Engine::HeadlessHost>(*runtime, *game, options);
        host->Boot();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.emplace_back(message);
            if (kind != Engine::LogKind::Log) {
                warnings.emplace_back(message);
            }
        });
        ASSERT_TRUE(Until([] { return Ui().IsPanelExist("LobbyPanel") && Ui().IsPanelExist("TopPanel"); }, 30.0f))
            << "the game reaches the lobby";
        Seconds(1.0f);
    }
    // The game ends as when the player closes it (the record goes to disk); the data folder stays.
    void Shutdown() {
        if (host) {
            host->Shutdown();
            host.reset();
            game.reset();
            renderer.reset();
            TestReset();
        }
    }

    // A player new to the game: the game ends and its data folder is emptied.
    void NewPlayer() {
        Shutdown();
        runtime.reset();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }

    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Save().PlayerData(); }
    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }

    void Frames(uint64_t count = 1) { host->StepFrames(count); }
    void Seconds(float seconds) { host->StepFrames(static_cast<uint64_t>(std::llround(seconds / step))); }
    template <class F>
    bool Until(F done, float limit = 10.0f) {
        for (int i = 0; i < static_cast<int>(limit / step) && !done(); ++i) {
            host->StepFrames(1);
        }
        return done();
    }

    // One line of an automation script, run by the host.
    bool Run(const std::string& line) {
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "test");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        bool ok = parsed.Ok();
        for (const Engine::ScriptCommand& command : parsed.commands) {
            const bool done = host->Execute(command);
            EXPECT_TRUE(done) << host->LastError();
            ok = ok && done;
        }
        return ok;
    }
    // A finger's tap on the shown node, hit-tested: it fails when the node is hidden or something else takes it.
    bool Tap(const std::string& path) { return Run("tap " + path); }
    void Back() { Run("key back"); }
    // Presses at these canvas points one after the other within one frame, whatever each reaches.
    void PressAll(const std::vector<Engine::Vec2>& points) {
        for (const Engine::Vec2& at : points) {
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        }
        Frames(2);
    }
    Engine::Vec2 CentreOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->WorldCenter() : Engine::Vec2{};
    }

    Engine::Node* At(const std::string& path) const { return runtime->FindPath(path); }
    bool Shown(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node ? node->GetText() : "(none)";
    }
    // The open panel of that class, or null.
    template <class T>
    static T* Open() {
        for (const auto& panel : Ui().openedPanel) {
            if (auto* found = dynamic_cast<T*>(panel.get()); found && !found->IsClosed()) {
                return found;
            }
        }
        return nullptr;
    }
    static bool IsOpen(std::string_view className) {
        for (const auto& panel : Ui().openedPanel) {
            if (panel->ClassName() == className && !panel->IsClosed()) {
                return true;
            }
        }
        return false;
    }

    // Opens a screen as `opener` does and frames until it is up.
    template <class T>
    T* OpenWith(const std::function<void()>& opener) {
        opener();
        EXPECT_TRUE(Until([] { return Open<T>() != nullptr && Open<T>()->Root() != nullptr; }, 5.0f));
        Seconds(0.5f);
        return Open<T>();
    }

    // A one-card classic round started from the lobby's Play button, its auto-daub offer declined, running.
    void StartRound() {
        ASSERT_TRUE(Tap("Background/LobbyPanel/node_classic/btn_play"));
        ASSERT_TRUE(Until([] { return IsOpen("AutoDaubPanel"); }, 5.0f));
        Seconds(0.5f);
        ASSERT_TRUE(Tap("Top/AutoDaubPanel/node_main/btn_close"));
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }, 10.0f));
    }

    // Adverts: a rewarded one on screen is watched to its end and closed with the overlay's button.
    void WatchAdvert() {
        ASSERT_TRUE(Until([this] { return runtime->Ads().IsShowing(); }, 2.0f)) << "an advert shows";
        Seconds(runtime->Ads().CountdownLeft() + 0.2f);
        Tap("Overlay/btn_close");
        Frames(2);
    }
    // An interstitial that follows a visit, sat through and closed.
    void DismissInterstitial() {
        if (runtime->Ads().IsShowing()) {
            Seconds(runtime->Ads().CountdownLeft() + 0.2f);
            Tap("Overlay/btn_close");
            Frames(2);
        }
    }
    // From now on no advert can be had: the one loaded is used up, and no other loads.
    void NoMoreAdverts() {
        runtime->GetSettings().Set("ads.available", "false");
        if (runtime->Ads().IsRewardedAvailable()) {
            runtime->Ads().ShowRewarded();
            runtime->Ads().Close();
        }
        Seconds(1.0f);
        ASSERT_FALSE(runtime->Ads().IsRewardedAvailable());
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : logs) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A picture of the canvas, kept under ZEMBRIN_SHOT_DIR when that names a folder.
    Engine::SoftwareRenderer& Picture(const std::string& name) {
        if (!renderer || rendererHeight != static_cast<int>(runtime->Canvas().sizeDelta.y)) {
            rendererHeight = static_cast<int>(runtime->Canvas().sizeDelta.y);
            renderer = std::make_unique<Engine::SoftwareRenderer>(720, rendererHeight, ZEMBRIN_DEFAULT_ASSET_DIR);
        }
        renderer->Render(runtime->Canvas());
        if (const char* dir = std::getenv("ZEMBRIN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(renderer->SavePng(std::filesystem::path(dir) / name));
        }
        return *renderer;
    }

    std::unique_ptr<Main> game;
    std::unique_ptr<Engine::HeadlessHost> host;
    float step = 1.0f / 60.0f;
    std::vector<std::string> logs;
    std::vector<std::string> warnings;
    std::unique_ptr<Engine::SoftwareRenderer> renderer;
    int rendererHeight = 0;
};

} // namespace Zembrin::Testing
