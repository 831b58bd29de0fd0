// The fixture of the entrances' and the daily tasks' tests: the whole game started in the headless host as a player
// who accepted the terms earlier, up to the lobby with its top bar and its entrances; frames at a chosen rate on the
// host's simulated clock; taps, drags and the back key as automation script lines (hit-tested as a finger's), and
// the game's state to read and, where a test needs a starting point, to set.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/PeripheralsEntrancePanel.h"
#include "minigames/TaskPanel.h"
#include "round/MyGameManager.h"
#include "support/CanvasShot.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// 2024-03-07 12:00:00 UTC.
inline constexpr int64_t SESSION_T0_MILLIS = 1709812800000;

class SessionTest : public RuntimeTest {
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
        zone.reset();
    }

    struct Start {
        float height = 1280.0f; // canvas height: 1280 for 720x1280, 1600 for 1080x2400
        float fps = 60.0f;      // frames a second of the simulated clock
        int64_t utcMillis = SESSION_T0_MILLIS;
        const char* timeZone = "UTC0";
        bool freshData = true; // false: the data folder of the run before (a restart)
        std::vector<std::pair<std::string, std::string>> settings; // set before the game starts
    };
    // Starts the game and frames until the lobby, its top bar and the entrances are up.
    void Boot(const Start& start) {
        Shutdown();
        zone.reset();
        zone.emplace(start.timeZone);
        fps = start.fps;
        TestReset();
        runtime.reset();
        if (start.freshData) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
            std::filesystem::create_directories(dataDir, ec);
        }
        MakeRuntime(start.height);
        for (const auto& [key, value] : start.settings) {
            runtime->GetSettings().Set(key, value);
        }
        problems.clear();
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        Engine::HeadlessOptions options;
        options.step = 1.0f / fps;
        options.startUtcMillis = start.utcMillis;
        options.dumpProvider = AutomationDump::Fill;
        host = std::make_unique<Engine::HeadlessHost>(*runtime, game, options);
        host->Boot();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            if (kind != Engine::LogKind::Log) {
                problems.emplace_back(message);
            }
        });
        ASSERT_TRUE(Until(
            [] {
                const MyUIManager& ui = Singleton<MyUIManager>::Instance();
                return ui.IsPanelExist("LobbyPanel") && ui.IsPanelExist("TopPanel") &&
                       ui.IsPanelExist("PeripheralsEntrancePanel");
            },
            30.0f))
            << "the game reaches the lobby";
        Seconds(1.0f);
    }
    void Boot() { Boot(Start{}); }
    void Shutdown() {
        if (host) {
            host->Shutdown();
            host.reset();
        }
    }

    void Seconds(float seconds) { host->StepFrames(static_cast<uint64_t>(std::ceil(seconds * fps - 1e-3f))); }
    template <class F>
    bool Until(F done, float limit = 10.0f) {
        for (int i = 0; i < static_cast<int>(limit * fps) && !done(); ++i) {
            host->StepFrames(1);
        }
        return done();
    }
    // One automation line; true when it ran (a tap fails on a hidden node or one something else covers).
    bool Try(const std::string& line) {
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "test");
        if (!parsed.Ok()) {
            lastError = parsed.error;
            return false;
        }
        for (const Engine::ScriptCommand& command : parsed.commands) {
            if (!host->Execute(command)) {
                lastError = host->LastError();
                return false;
            }
        }
        return true;
    }
    void Run(const std::string& line) { EXPECT_TRUE(Try(line)) << lastError; }
    void Tap(const std::string& path) { Run("tap " + path); }
    void Back() { Run("key back"); }
    // The rewarded advert on screen, watched to its end and closed as a player does.
    void WatchAdvert() {
        ASSERT_TRUE(Until([this] { return runtime->Ads().IsShowing(); }, 5.0f)) << "an advert shows";
        Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
        Tap("Overlay/btn_close");
        Seconds(0.2f);
    }
    // An interstitial, if one shows within a second, closed once it can be.
    bool SkipInterstitial() {
        if (!Until([this] { return runtime->Ads().IsShowing(); }, 1.0f)) {
            return false;
        }
        Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
        Tap("Overlay/btn_close");
        Seconds(0.2f);
        return true;
    }

    // --- the screens ---
    static std::string EntrancePath(int32_t index) {
        return "Popup/PeripheralsEntrancePanel/node_peripherals_" + std::to_string(index + 1);
    }
    template <class T>
    static T* Open() {
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (auto* found = dynamic_cast<T*>(panel.get()); found && !found->IsClosed()) {
                return found;
            }
        }
        return nullptr;
    }
    static PeripheralsEntrancePanel* Entrances() { return Open<PeripheralsEntrancePanel>(); }
    static TaskPanel* Tasks() { return Open<TaskPanel>(); }
    static bool IsOpen(std::string_view className) {
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (panel->ClassName() == className && !panel->IsClosed()) {
                return true;
            }
        }
        return false;
    }
    Engine::Node* At(const std::string& path) const { return runtime->FindPath(path); }
    bool Shown(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node ? node->GetText() : "(no " + path + ")";
    }
    bool DotShown(int32_t index) const { return Shown(EntrancePath(index) + "/img_dot"); }

    // A classic round of `cards` cards, started from the lobby's buttons as a player starts it, with the
    // auto-daub offer declined; frames until its balls run.
    void PlayClassicRound(int32_t cards) {
        const int32_t taps = cards == 4 ? 2 : cards == 2 ? 1 : 0;
        for (int32_t i = 0; i < taps; ++i) {
            Tap("Background/LobbyPanel/node_classic/item_scene/node_buycard/btn_add");
        }
        Tap("Background/LobbyPanel/node_classic/btn_play");
        ASSERT_TRUE(Until([] { return IsOpen("AutoDaubPanel"); }, 5.0f));
        Seconds(1.0f);
        Tap("Top/AutoDaubPanel/node_main/btn_close");
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }, 10.0f));
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Save().PlayerData(); }

    // A picture of the canvas, kept when ZEMBRIN_SHOT_DIR names a folder.
    void Shot(const std::string& name) { ShotIfAsked(runtime->Canvas(), name); }

    std::optional<ScopedTimeZone> zone;
    Main game;
    std::unique_ptr<Engine::HeadlessHost> host;
    float fps = 60.0f;
    std::string lastError;
    // Every warning and error logged since the boot.
    std::vector<std::string> problems;
};

} // namespace Zembrin::Testing
