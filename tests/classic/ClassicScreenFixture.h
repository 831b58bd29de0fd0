// The fixture of the classic screen's tests: a fresh runtime on the game's assets with the resource loader, the
// panel layers, the texts and the sandbox adverts, a round opened as the lobby opens it, the game's own frame,
// taps that go through hit-testing, and pictures of the canvas.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "classic/ClassicGamePanel.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "round/MyGameManager.h"
#include "round/RoundDialogs.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "support/CanvasShot.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

class ClassicScreenTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        RuntimeTest::SetUp();
        Start(1280.0f);
    }
    void TearDown() override {
        Stop();
        Engine::Log::SetSink({});
        RuntimeTest::TearDown();
    }
    // A fresh game on a canvas of that height.
    void Start(float height) {
        TestReset();
        Main::BindSeams();
        MakeRuntime(height);
        runtime->MakeCurrent();
        Engine::Log::SetSink(
            [this](Engine::LogKind, std::string_view message, std::string_view) { logs.emplace_back(message); });
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        Singleton<MyUIManager>::Instance().Init();
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        Singleton<MyConfigManager>::Instance();
        Singleton<MyAdManager>::Instance().Init();
        messages.clear();
        logs.clear();
        Game().Dialogs.ShowMessage = [this](const RoundDialogs::Message& message) { messages.push_back(message); };
    }
    // The game's end, as the host ends it.
    void Stop() { gameFrame.End(); }
    void RuntimeMade() override {
        gameFrame.Begin(*runtime);
        // Every time the summary comes to be open counts as one opening.
        gameFrame.observe = [this] {
            const bool open = Singleton<MyUIManager>::Instance().IsPanelExist("PayoutsPanel");
            payoutsOpenings += open && !payoutsOpen ? 1 : 0;
            payoutsOpen = open;
        };
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }

    // Opens the screen for a round of `cards` cards as the lobby does once it has charged the round.
    ClassicGamePanel& Open(int32_t cards, uint32_t seed = 7) {
        runtime->GameRandom().Seed(seed);
        const auto& options = Singleton<MyConfigManager>::Instance().ClassicTicketsType;
        Game().ClassicTicketsType =
            static_cast<int32_t>(std::find(options.begin(), options.end(), cards) - options.begin());
        Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
        ClassicGamePanel::NewPanel();
        Frame(2);
        ClassicGamePanel* screen = Find<ClassicGamePanel>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    template <class T>
    T* Find() const {
        for (const auto& panel : Ui().openedPanel) {
            if (auto* found = dynamic_cast<T*>(panel.get()); found && !found->IsClosed()) {
                return found;
            }
        }
        return nullptr;
    }

    void Frame(int count = 1) { gameFrame.Frames(count); }
    int payoutsOpenings = 0;
    bool payoutsOpen = false;
    void Seconds(float seconds) { gameFrame.Seconds(seconds); }
    // Frames until `done` holds; false when it did not within `limit` simulated seconds.
    bool PumpUntil(const std::function<bool()>& done, float limit = 10.0f) { return gameFrame.Until(done, limit); }

    // The node at a path from the canvas ("Top/AddBall/node_main/btn_add"), or null.
    Engine::Node* At(const std::string& path) const { return runtime->Canvas().Find(path); }
    // A finger's tap on the node's centre: it must be shown and be what a press there reaches.
    void Tap(const std::string& path) {
        Engine::Node* node = At(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path;
        const Engine::Vec2 at = node->WorldCenter();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
        Frame();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        Frame();
    }
    bool Shown(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node ? node->GetText() : "(none)";
    }

    // The offer before the round, declined; the round then starts by itself.
    void Decline() {
        ASSERT_TRUE(PumpUntil([] { return Singleton<MyUIManager>::Instance().IsPanelExist("AutoDaubPanel"); }));
        Seconds(0.5f);
        Tap("Top/AutoDaubPanel/node_main/btn_close");
    }
    void WaitForPlay() {
        ASSERT_TRUE(PumpUntil([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }));
    }
    // Watches the rewarded advert on screen to its end and closes it.
    void WatchAdvert() {
        ASSERT_TRUE(PumpUntil([this] { return runtime->Ads().IsShowing(); }));
        Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
        runtime->Ads().Close();
        Frame(2);
    }
    // True once the payouts dialog has been asked for (the summary is the end of a round).
    int PayoutsOpened() const { return payoutsOpenings; }
    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // A picture of the canvas, kept when ZEMBRIN_SHOT_DIR names a folder.
    void Shot(const std::string& name) { ShotIfAsked(runtime->Canvas(), name); }

    GameFrame gameFrame;
    std::vector<std::string> logs;
    std::vector<RoundDialogs::Message> messages;
};

} // namespace Zembrin::Testing
