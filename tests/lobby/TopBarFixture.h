// The fixture of the top bar's and the summary's tests: the game's own assets, the panel manager and the
// resources set up, the bar open on the top layer, a recording round screen, a record of the analytics sent and
// of the reward flights asked for, and pictures of the canvas when ZEMBRIN_SHOT_DIR names a folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/MySaveManager.h"
#include "engine/core/Runtime.h"
#include "engine/headless/SoftwareRenderer.h"
#include "lobby/TopPanel.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "support/CanvasShot.h"
#include "ui/UiTestFixture.h"

namespace Zembrin::Testing {

// A round screen that only counts the pause dialogs it is asked for.
class PauseCountingScreen : public GamePanel {
public:
    int pauseDialogs = 0;
    void AddCards(const std::vector<std::shared_ptr<GameCard>>&) override {}
    void CreateBall(int32_t, bool, float, float) override {}
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {}
    void GamePause() override { ++pauseDialogs; }
};

class TopBarTest : public UiTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        UiTest::SetUp();
        Listen();
    }
    void TearDown() override {
        Game().gamePanel = nullptr;
        bar.reset();
        if (HasFailure()) {
            // What the game said is the quickest way to the cause.
            std::lock_guard lock(logMutex);
            for (const auto& [kind, line] : logs) {
                if (kind != Engine::LogKind::Log) {
                    std::cerr << Engine::LogKindName(kind) << ": " << line << "\n";
                }
            }
        }
        UiTest::TearDown();
    }

    // The whole game state again on a canvas of another height (720 wide).
    void Restart(float height) {
        gameFrame.End();
        MakeRuntime(height);
        TestReset();
        Main::BindSeams();
        runtime->MakeCurrent();
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Resources().Init(4, runtime->Assets());
        Ui().Init();
        flights.clear();
        Listen();
    }

    void Listen() {
        MyEventHandler::Register(
            ConstData::EVENTS_ON_START_REWARD_FLY,
            GameEventHandler(this, "record flights", [this](const EventData& data) { flights.push_back(data); }));
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static PlayerData& Player() { return Singleton<MySaveManager>::Instance().PlayerData(); }

    std::shared_ptr<TopPanel> OpenBar() {
        bar = std::make_shared<TopPanel>();
        Ui().NewPanel(UI_CANVAS_TYPE::Top, TopPanel::RES_PATH, bar);
        EXPECT_TRUE(FramesUntil([this] { return bar->Root() != nullptr; })) << "the bar's template did not load";
        Frame();
        return bar;
    }
    TopPanel* TopBar() const { return bar.get(); }
    // A node by its full path ("Top/TopPanel/node_main/btn_quit"), failing the test when it is missing.
    Engine::Node& At(const std::string& path) {
        Engine::Node* node = runtime->Canvas().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? *node : runtime->Canvas();
    }
    bool Shown(const std::string& path) {
        Engine::Node* node = runtime->Canvas().Find(path);
        return node && node->ActiveInHierarchy();
    }
    // A round in progress, its screen counting pause dialogs.
    void PlayingRound() {
        Game().gamePanel = &screen;
        Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
        Game().GameStatus = ENUM_GAME_STATUS::Playing;
    }
    void Tap(Engine::Node& node) {
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, node.WorldCenter()});
        Frame();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, node.WorldCenter()});
        Frame();
    }
    // Frames until `done` holds, at most `seconds` of game time; true when it held.
    template <class F>
    bool FramesUntil(F done, float seconds = 10.0f) {
        return gameFrame.Until(done, seconds);
    }
    // The canvas as a PNG in ZEMBRIN_SHOT_DIR, when it is set.
    void Shot(const std::string& name) { ShotIfAsked(runtime->Canvas(), name); }

    PauseCountingScreen screen;
    std::shared_ptr<TopPanel> bar;
    std::vector<EventData> flights;
};

} // namespace Zembrin::Testing
