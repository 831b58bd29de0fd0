// The fixture of the lobby's tests: a fresh runtime on the game's assets, a new player's record, the game clock
// at a fixed moment, the lobby opened with recorders in place of the screens it opens, and the game's own frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/LocalTimeText.h"
#include "data/MySaveManager.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "lobby/LobbyPanel.h"
#include "round/MyGameManager.h"
#include "services/MyAdManager.h"
#include "support/GameFrame.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// 2024-03-07 12:00:00 UTC: the game clock at the start of every test.
inline constexpr int64_t LOBBY_T0 = 1709812800;

// What the lobby asked of the screens it opens.
struct LobbyCalls {
    int classicGames = 0;
    int promotions = 0;
    std::vector<LobbyPanel::Dialogs::Action> cardByAds; // the success action of each offer
    struct Tips {
        std::string title, content, leftBtn, rightBtn;
        bool isSingle = false;
    };
    std::vector<Tips> tips;
    struct Reward {
        ENUM_REWARD type = ENUM_REWARD::None;
        float count = 0;
        bool ads = false, multiAds = false;
        int32_t multi = 0;
        bool hasClose = false;
        LobbyPanel::Dialogs::Action success;
        std::string puzzle;
    };
    std::vector<Reward> rewards;
    std::vector<LobbyPanel::Dialogs::Action> offers; // RewardPanel1's success actions
    struct Received {
        ENUM_REWARD type = ENUM_REWARD::None;
        float count = 0;
        std::string puzzle;
    };
    std::vector<Received> received;
};

class LobbyTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        zone.emplace("UTC");
        RuntimeTest::SetUp();
        Start();
    }
    void TearDown() override {
        Stop();
        Engine::Log::SetSink({});
        RuntimeTest::TearDown();
        zone.reset();
    }

    // A start of the game up to the lobby: managers, the stored record (or a new one), the game clock.
    void Start(float canvasHeight = 1280.0f, int64_t now = LOBBY_T0) {
        TestReset();
        Main::BindSeams();
        if (canvasHeight != runtime->Canvas().Size().y) {
            MakeRuntime(canvasHeight);
        }
        runtime->MakeCurrent();
        gameFrame.Begin(*runtime); // the runtime may have stayed; the game is a new one
        Engine::Log::SetSink([](Engine::LogKind, std::string_view m, std::string_view) {
            if (std::getenv("LOBBY_LOGS")) {
                std::fprintf(stderr, "%s\n", std::string(m).c_str());
            }
        });
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        Singleton<MyUIManager>::Instance().Init();
        Singleton<MyConfigManager>::Instance();
        Save().SetServerClock([this] { return Game().CurrentDateTime.UnixSeconds; });
        Save().LoadFromJson(runtime->Prefs().GetString("PLAYERPREFS_LOCAL_DATA"));
        Game().SetCurrentDateTime(now * 1000);
    }
    // The game's end, as the host ends it: the managers cleared, the record on disk.
    void Stop() {
        gameFrame.End();
        TestReset();
    }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    // The game ends and starts again on the same data folder.
    void Restart(int64_t now) {
        Stop();
        MakeRuntime();
        Start(1280.0f, now);
    }

    // Opens the lobby with recorders in place of the screens it opens.
    LobbyPanel& OpenLobby() {
        lobby = nullptr;
        LobbyPanel::NewPanel();
        // The template loads off the main thread; the panel is admitted at the frame after it was built.
        Until([this] {
            for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
                if (auto found = std::dynamic_pointer_cast<LobbyPanel>(panel)) {
                    lobby = found;
                }
            }
            return lobby != nullptr;
        });
        EXPECT_NE(lobby, nullptr);
        Record(*lobby);
        return *lobby;
    }
    void Record(LobbyPanel& panel) {
        LobbyPanel::Dialogs& d = panel.dialogs;
        d.ClassicGame = [this] { ++calls.classicGames; };
        d.Promotion = [this] { ++calls.promotions; };
        d.CardByAds = [this](LobbyPanel::Dialogs::Action success) { calls.cardByAds.push_back(std::move(success)); };
        d.Tips = [this](const std::string& title, const std::string& content, const std::string& left,
                        const std::string& right, LobbyPanel::Dialogs::Action, LobbyPanel::Dialogs::Action,
                        bool single) {
            calls.tips.push_back({title, content, left, right, single});
        };
        d.Reward = [this](ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi,
                          LobbyPanel::Dialogs::Action close, LobbyPanel::Dialogs::Action success, int32_t,
                          const std::string& puzzle) {
            calls.rewards.push_back({type, count, ads, multiAds, multi, static_cast<bool>(close), success, puzzle});
        };
        d.Reward1 = [this](LobbyPanel::Dialogs::Action, LobbyPanel::Dialogs::Action success,
                           LobbyPanel::Dialogs::Action) { calls.offers.push_back(std::move(success)); };
        d.Reward2 = [this](ENUM_REWARD type, float count, int32_t, const std::string& puzzle) {
            calls.received.push_back({type, count, puzzle});
        };
    }

    void Frame(int count = 1) { gameFrame.Frames(count); }
    // Simulated seconds, in frames of the rate.
    void Seconds(float seconds) { gameFrame.Seconds(seconds); }
    // Frames until `done` holds, at most `limit` simulated seconds; false when it never did.
    template <class F>
    bool Until(F done, float limit = 10.0f) {
        return gameFrame.Until(done, limit);
    }
    // A press and release at the centre of a node, as a finger does.
    void Tap(Engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const Engine::Vec2 at = node->WorldCenter();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
        Frame();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        Frame();
    }
    Engine::Node* Find(const std::string& path) const { return lobby ? lobby->Root()->Find(path) : nullptr; }
    std::string TextOf(const std::string& path) const {
        Engine::Node* node = Find(path);
        return node ? node->GetText() : "(missing " + path + ")";
    }
    std::string SpriteOf(const std::string& path) const {
        Engine::Node* node = Find(path);
        return node && node->Image() ? node->Image()->sprite : "(none)";
    }
    bool Shown(const std::string& path) const {
        Engine::Node* node = Find(path);
        return node && node->ActiveInHierarchy();
    }
    // A local record time `secondsAgo` before the game clock.
    static std::string Ago(int64_t secondsAgo) {
        return LocalDateTimeText(Game().CurrentDateTime.UnixSeconds - secondsAgo);
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Singleton<MySaveManager>::Instance().PlayerData(); }
    Engine::PrefStore& Prefs() { return runtime->Prefs(); }

    std::optional<ScopedTimeZone> zone;
    GameFrame gameFrame;
    std::shared_ptr<LobbyPanel> lobby;
    LobbyCalls calls;
};

} // namespace Zembrin::Testing
