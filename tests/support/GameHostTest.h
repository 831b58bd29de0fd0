// A test fixture that runs the game itself (Main) in the headless host on the game's assets: started by a player
// who accepted the terms earlier, at a chosen moment of the device clock and a chosen frame rate, up to the lobby;
// presses as a finger makes them, hit-tested by the host; the clock moved with the host's clock command; restarts
// on the same data folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
#include "engine/core/SpriteCache.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/TreeRenderer.h"
#include "round/MyGameManager.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// 2024-03-07 12:00:00 UTC.
inline constexpr int64_t HOST_T0_MILLIS = 1709812800000;
inline constexpr int64_t DAY_MILLIS = 86400000;

class GameHostTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        // The record's times and the game clock's days are local ones: the tests run in one known zone.
        zone.emplace("UTC0");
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

    // Settings of a test for each start of the game (hosts, advert behaviour), on the fresh runtime.
    virtual void Configure() {}

    // Starts the game with the device clock at `utcMillis`, frames of 1/`fps` s, on a canvas `height` high, and
    // frames until the lobby and its top bar are up.
    void Boot(int64_t utcMillis = HOST_T0_MILLIS, float fps = 60.0f, float height = 1280.0f) {
        if (height != runtime->Canvas().Size().y) {
            MakeRuntime(height);
        }
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        Configure();
        frameStep = 1.0f / fps;
        Engine::HeadlessOptions options;
        options.step = 1.0f / fps;
        options.startUtcMillis = utcMillis;
        options.dumpProvider = AutomationDump::Fill;
        game = std::make_unique<Main>();
        host = std::make_unique<Engine::HeadlessHost>(*runtime, *game, options);
        host->Boot();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            (kind == Engine::LogKind::Log ? infos : warnings).emplace_back(message);
        });
        ASSERT_TRUE(Until([] { return Ui().IsPanelExist("LobbyPanel") && Ui().IsPanelExist("TopPanel"); }, 30.0f))
            << "the game reaches the lobby";
        Seconds(1.0f);
    }
    // The game ends as a player leaves it (the record written out).
    void Shutdown() {
        if (host) {
            host->Shutdown();
            host.reset();
        }
        game.reset();
    }
    // The game ends and starts again on the same data folder.
    void Restart(int64_t utcMillis, float fps = 60.0f, float height = 1280.0f) {
        Shutdown();
        Engine::Log::SetSink({});
        TestReset();
        MakeRuntime(height);
        Boot(utcMillis, fps, height);
    }

    // Simulated seconds, in the host's frames.
    void Seconds(float seconds) {
        const float step = 1.0f / fps();
        host->StepFrames(static_cast<uint64_t>(std::llround(seconds / step)));
    }
    float fps() const { return 1.0f / frameStep; }
    template <class F>
    bool Until(F done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * fps()) && !done(); ++i) {
            host->StepFrames(1);
        }
        return done();
    }
    // One line of an automation script run by the host: a tap is hit-tested as a finger's.
    bool Run(const std::string& line) {
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "test");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        bool ok = parsed.Ok();
        for (const Engine::ScriptCommand& command : parsed.commands) {
            ok = host->Execute(command) && ok;
        }
        return ok;
    }
    // Moves the device clock, and the game clock with it, as the host's clock command does.
    void Clock(int64_t seconds) { ASSERT_TRUE(Run("clock " + std::to_string(seconds))) << host->LastError(); }

    template <class T>
    static T* Open(std::string_view className) {
        for (const auto& panel : Ui().openedPanel) {
            if (panel->ClassName() == className && !panel->IsClosed()) {
                return static_cast<T*>(panel.get());
            }
        }
        return nullptr;
    }
    static bool IsOpen(std::string_view className) { return Open<BasePanel>(className) != nullptr; }
    Engine::Node* Find(const std::string& path) const { return runtime->FindPath(path); }
    bool Shown(const std::string& path) const {
        const Engine::Node* node = Find(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        const Engine::Node* node = Find(path);
        return node ? node->GetText() : "(missing " + path + ")";
    }

    // A picture of the screen for a person to look at, written only when ZEMBRIN_SHOT_DIR names a folder: at
    // 720 x 1280 for the 9:16 canvas and 1080 x 2400 for the 9:20 one, the pixels a phone of that shape has.
    // The atlases are drawn from their files at that size; `downloaded` names sprites that exist only decoded
    // (icons from the network).
    void ShotIfAsked(const std::string& file, const std::vector<std::string>& downloaded = {}) {
        const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
        if (!dir) {
            return;
        }
        const bool tall = runtime->CanvasHeight() > 1280.0f;
        Engine::SoftwareRenderer out(tall ? 1080 : 720, tall ? 2400 : 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
        ASSERT_TRUE(out.Ok());
        Engine::SpriteCache icons;
        for (const std::string& name : downloaded) {
            if (auto sprite = runtime->DecodedSprites().Find(name)) {
                icons.Put(sprite);
            }
        }
        out.Tree().UseDecodedSprites(&icons);
        out.Render(runtime->Canvas(), &runtime->Overlay());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / file));
    }

    std::vector<std::string> Warnings(std::string_view containing) const {
        std::vector<std::string> found;
        for (const std::string& line : warnings) {
            if (line.find(containing) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Save().PlayerData(); }
    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }

    std::optional<ScopedTimeZone> zone;
    std::unique_ptr<Main> game;
    std::unique_ptr<Engine::HeadlessHost> host;
    float frameStep = 1.0f / 60.0f;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
};

} // namespace Zembrin::Testing
