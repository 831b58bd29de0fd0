// The fixture of the lotto's tests: the game itself (Main) in the headless host on the game's assets, started by a
// player who accepted the terms earlier, at a chosen moment of the device clock and a chosen frame rate, up to the
// lobby; the lotto opened as its entrance opens it; presses as a finger makes them, hit-tested by the host; the
// game clock moved with the host's clock command; restarts on the same data folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/LottoDrawResult.h"
#include "data/LottoTicket.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/LottoDraw.h"
#include "minigames/LottoPanel.h"
#include "round/MyGameManager.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// 2024-03-07 12:00:00 UTC.
inline constexpr int64_t LOTTO_T0_MILLIS = 1709812800000;
inline constexpr int64_t DAY_MILLIS = 86400000;

class LottoTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        // The record's times and the lotto's days are local ones: the tests run in one known zone.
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

    // Starts the game with the device clock at `utcMillis`, frames of 1/`fps` s, on a canvas `height` high, and
    // frames until the lobby and its top bar are up.
    void Boot(int64_t utcMillis = LOTTO_T0_MILLIS, float fps = 60.0f, float height = 1280.0f) {
        if (height != runtime->Canvas().Size().y) {
            MakeRuntime(height);
        }
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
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
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "lotto");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        bool ok = parsed.Ok();
        for (const Engine::ScriptCommand& command : parsed.commands) {
            ok = host->Execute(command) && ok;
        }
        return ok;
    }
    // A finger on a node of the lotto ("btn_submit", "node_numbers/item_3").
    bool Tap(const std::string& path) { return Run("tap Popup/LottoPanel/" + path); }
    bool TapNormal(int32_t n) { return Tap("node_main/Viewport/Content/node_normal/item_" + std::to_string(n)); }
    bool TapSpecial(int32_t s) { return Tap("node_main/Viewport/Content/node_special/item_" + std::to_string(s)); }
    bool TapSlot(int32_t k) { return Tap("node_numbers/item_" + std::to_string(k + 1)); }
    // Moves the device clock, and the game clock with it, as the host's clock command does.
    void Clock(int64_t seconds) { ASSERT_TRUE(Run("clock " + std::to_string(seconds))) << host->LastError(); }

    // Opens the lotto as its entrance does and waits until it is up.
    LottoPanel* OpenLotto() {
        LottoPanel::NewPanel();
        EXPECT_TRUE(Until([] { return Lotto() != nullptr; }, 5.0f)) << "the lotto opens";
        Seconds(0.1f);
        return Lotto();
    }
    // The open lotto, or null.
    static LottoPanel* Lotto() { return Open<LottoPanel>("LottoPanel"); }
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

    // A ticket submitted at `submitted` (local "yyyy-MM-dd HH:mm:ss"), stored as the panel stores one.
    static void StoreTicket(const LottoTicket::Numbers& numbers, const std::string& submitted) {
        Save().LottoNumbers(LottoTicket::Write(numbers, submitted));
        Save().LottoDrawResult("");
        Save().Flush();
    }
    // A draw of that ticket that started and was not paid.
    static void StoreDraw(const LottoDrawResult& draw) {
        Save().LottoDrawResult(draw.Write());
        Save().Flush();
    }
    // The six balls of the draw on the screen, in order (empty texts for balls not out yet).
    std::vector<int32_t> DrawnBalls() const {
        std::vector<int32_t> balls;
        for (int k = 1; k <= 6; ++k) {
            const Engine::Node* ball = Find("Popup/LottoPanel/node_lottery_draw/ball_" + std::to_string(k) + "/txt_number");
            balls.push_back(ball ? std::stoi(ball->GetText()) : -1);
        }
        return balls;
    }
    // How long the six balls take to roll out (the draw's own pace).
    static float DrawSeconds() {
        return 6.0f * (LottoPanel::BALL_WAIT_SECONDS + LottoPanel::BALL_GROW_SECONDS + LottoPanel::BALL_REST_SECONDS +
                       LottoPanel::BALL_ROLL_SECONDS);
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
