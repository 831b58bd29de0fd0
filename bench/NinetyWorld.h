// A headless 90-ball room for the benchmark and the simulator: a fresh runtime, a stand-in for the room screen
// that hands the called balls to the round view's rules, a 24-card round bought as the room buys it, and the game's
// frame for the round (the round view, then the round manager).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "ninety/UKRound.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"

namespace Zembrin::Bench {

// The room screen as the round manager sees it.
class RoomStandIn : public GamePanel {
public:
    UKRound* round = nullptr;
    void AddCards(const std::vector<std::shared_ptr<GameCard>>&) override {}
    void CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) override {
        round->CreateBall(num, silent, initDuration, moveDuration);
    }
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {}
};

struct RoomFrame : Engine::Application {
    UKRound* round = nullptr;
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override {
        round->Update(Engine::Runtime::Get().Time().deltaTime);
        Singleton<MyGameManager>::Instance().Update();
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

struct NinetyWorld {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    RoomStandIn panel;
    std::unique_ptr<UKRound> round;
    RoomFrame app;

    // Room `room` opened, its purchase view entered; analytics go nowhere (the simulator sends millions).
    explicit NinetyWorld(int32_t room, uint32_t seed, const std::string& tag) {
        Engine::Statics::ResetAll();
        TestReset();
        Main::BindSeams();
        dataDir = std::filesystem::temp_directory_path() / ("zembrin-ninety-" + tag);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeOptions options;
        options.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
        options.dataDir = dataDir;
        options.seed = seed;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        MyConfigManager& config = Singleton<MyConfigManager>::Instance();
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.CurrentSceneId = room;
        round = std::make_unique<UKRound>(room, config.UKConfig.configs.at(static_cast<size_t>(room - 1)));
        panel.round = round.get();
        app.round = round.get();
        game.UKGameInit(&panel);
        game.EnterUKBuyCard();
    }
    ~NinetyWorld() {
        round.reset();
        runtime.reset();
        TestReset();
        Main::BindSeams();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // The purchase: a new call order, `cards` cards dealt and laid out, and the start.
    void Buy(int32_t cards, int32_t betIdx) {
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.EnterUKBuyCard();
        game.GenerateUKBalls();
        round->PlayGame(cards, betIdx);
        game.GameStart();
    }
    void Frame(float dt) { runtime->Step(dt, &app); }
    // Plays the bought round to its end on frames of `dt` seconds; false if it did not end.
    bool PlayToEnd(float dt) {
        for (int i = 0; i < static_cast<int>(900.0f / dt) && !round->IsRoundOver(); ++i) {
            Frame(dt);
        }
        return round->IsRoundOver();
    }
};

} // namespace Zembrin::Bench
