// The fixture of the 90-ball screens' tests: the game started in the headless host as a player starts it (terms
// accepted, the loading screen, the lobby), stepped by the game's own frame at a chosen frame rate, and driven as
// a player drives it: taps and drags hit-tested by the host, the back key, the lobby's mode switch and room list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "ninety/UKBuyCardPanel.h"
#include "ninety/UKMainPanel.h"
#include "ninety/UKPlayGamePanel.h"
#include "ninety/UKRound.h"
#include "round/MyGameManager.h"
#include "support/CanvasShot.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

class RoomScreenTest : public RuntimeTest {
protected:
    static constexpr const char* BUY = "Normal/UKMain/UKBuyCard/content/";
    static constexpr const char* PLAY = "Normal/UKMain/UKPlayGame/";
    static constexpr const char* LOBBY = "Background/LobbyPanel/";

    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    void TearDown() override {
        Shutdown();
        TestReset();
        RuntimeTest::TearDown();
    }
    void Shutdown() {
        if (host) {
            host->Shutdown();
            host.reset();
        }
        game.reset();
        Engine::Log::SetSink({});
    }

    // Starts the game (the terms accepted earlier) on a canvas of that height at that frame rate, and frames
    // until the lobby and its top bar are up.
    void Boot(float framesPerSecond = 60.0f, float canvasHeight = 1280.0f) {
        fps = framesPerSecond;
        if (canvasHeight != runtime->Canvas().Size().y) {
            MakeRuntime(canvasHeight);
        }
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        game = std::make_unique<Main>();
        Engine::HeadlessOptions options;
        options.step = 1.0f / fps;
        options.startUtcMillis = START_UTC_MILLIS;
        options.dumpProvider = AutomationDump::Fill;
        host = std::make_unique<Engine::HeadlessHost>(*runtime, *game, options);
        host->Boot();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            if (kind != Engine::LogKind::Log) {
                problems.emplace_back(message);
            }
        });
        roundLog.clear();
        problems.clear();
        Game().RoundObserver = [this](const std::string& line) { roundLog.push_back(line); };
        ASSERT_TRUE(Until([] { return Ui().IsPanelExist("LobbyPanel") && Ui().IsPanelExist("TopPanel"); }, 30.0f))
            << "the game reaches the lobby";
        // The lobby's balloon floats above every screen after 20 idle seconds, and a round needs no touch: the
        // day's balloons are used up, so that it never takes a press meant for a round's dialog.
        Save().BalloonAppearTimes(1000);
        Seconds(1.0f);
    }
    // The game ends and starts again on the same data folder.
    void Restart(float canvasHeight = 1280.0f) {
        Shutdown();
        TestReset();
        MakeRuntime(canvasHeight);
        Boot(fps, canvasHeight);
    }

    void Seconds(float seconds) { host->StepFrames(static_cast<uint64_t>(std::lround(seconds * fps))); }
    void Frames(uint64_t count) { host->StepFrames(count); }
    // Frames until `done` holds, at most `limit` simulated seconds; false when it never did.
    bool Until(const std::function<bool()>& done, float limit = 10.0f) {
        for (int i = 0; i < static_cast<int>(limit * fps) && !done(); ++i) {
            host->StepFrames(1);
        }
        return done();
    }
    // One line of an automation script, run by the host: a tap is hit-tested as a finger's.
    bool Run(const std::string& line) {
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "test");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        bool ok = parsed.Ok();
        for (const Engine::ScriptCommand& command : parsed.commands) {
            const bool done = host->Execute(command);
            EXPECT_TRUE(done) << line << ": " << host->LastError();
            ok = ok && done;
        }
        return ok;
    }
    bool Tap(const std::string& path) { return Run("tap " + path); }
    void Back() { Run("key back"); }

    Engine::Node* At(const std::string& path) const { return runtime->FindPath(path); }
    bool Shown(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node ? node->GetText() : "(no " + path + ")";
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Singleton<MySaveManager>::Instance().PlayerData(); }
    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }
    static MyConfigManager& Config() { return Singleton<MyConfigManager>::Instance(); }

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
    static UKMainPanel* Room() { return Open<UKMainPanel>(); }
    static UKRound& Round() { return Room()->playGamePanel->Round(); }

    // From the lobby: the 90-ball mode, the room list moved to `room` by its arrows, the Play button, and the room
    // screen up with its purchase view.
    void EnterRoom(int32_t room) {
        if (Game().IsClassicMode) {
            ASSERT_TRUE(Tap(std::string(LOBBY) + "node_mode/node_switch/btn_uk"));
        }
        Seconds(0.3f);
        for (int i = 0; i < 3; ++i) {
            Tap(std::string(LOBBY) + "btn_left");
        }
        for (int32_t i = 1; i < room; ++i) {
            ASSERT_TRUE(Tap(std::string(LOBBY) + "btn_right"));
        }
        ASSERT_TRUE(Tap(std::string(LOBBY) + "node_uk/btn_play"));
        ASSERT_TRUE(Until([] { return Room() && Room()->Loaded(); })) << "the room screen loads its templates";
        Seconds(0.5f);
        ASSERT_EQ(Room()->roomId, room);
    }
    // A press on card button `button` (1 to 4) of the purchase view.
    bool PressCards(int32_t button) { return Tap(std::string(BUY) + "buy_card/area/card_" + std::to_string(button)); }
    // Presses card button `button` and frames until the round is in play.
    void Buy(int32_t button) {
        ASSERT_TRUE(PressCards(button));
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }, 5.0f)) << "the round starts";
    }
    // Frames until the summary is open (at most a round's length).
    bool UntilSummary(float limit = 240.0f) {
        return Until([] { return Ui().IsPanelExist("PayoutsPanel"); }, limit);
    }
    // Watches an interstitial that shows to its end and closes it, as a player does.
    void SitOutAdvert() {
        if (!runtime->Ads().IsShowing()) {
            return;
        }
        Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
        Tap("Overlay/btn_close");
        Seconds(0.5f);
    }
    int CountLog(const std::string& part) const {
        return static_cast<int>(std::count_if(roundLog.begin(), roundLog.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    // A picture of the canvas, kept when ZEMBRIN_SHOT_DIR names a folder.
    void Shot(const std::string& name) { ShotIfAsked(runtime->Canvas(), name); }

    float fps = 60.0f;
    std::unique_ptr<Main> game;
    std::unique_ptr<Engine::HeadlessHost> host;
    std::vector<std::string> problems;
    std::vector<std::string> roundLog;
};

} // namespace Zembrin::Testing
