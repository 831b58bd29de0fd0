// The fixture of the 90-ball round's tests: a fresh runtime on the game's assets, a room opened as the room screen
// opens it (with a stand-in for that screen that hands the called balls to the round), cards bought, frames as
// the game runs them at any frame rate, and what the round says: its log, its sounds, its win announcements and
// its analytics events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "ninety/UKCard.h"
#include "ninety/UKRound.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "support/TestRuntime.h"
#include "ui/MyResourceManager.h"

namespace Zembrin::Testing {

// The room screen as the round manager sees it: the called balls go to the round view's rules.
class RoomStandIn : public GamePanel {
public:
    UKRound* round = nullptr;
    std::vector<int32_t> balls;
    // Game seconds since the round's start at which each ball came (filled by the fixture).
    std::vector<float> ballTimes;
    int pauseDialogs = 0;

    void AddCards(const std::vector<std::shared_ptr<GameCard>>&) override {}
    void CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) override {
        balls.push_back(num);
        if (round) {
            round->CreateBall(num, silent, initDuration, moveDuration);
        }
    }
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {}
    void GamePause() override { ++pauseDialogs; }
};

class NinetyTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        Main::BindSeams();
        runtime->MakeCurrent();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            if (kind == Engine::LogKind::Error || kind == Engine::LogKind::Warning) {
                errors.emplace_back(message);
            }
        });
        Singleton<MyConfigManager>::Instance();
        roundLog.clear();
        sounds.clear();
        errors.clear();
        bingos.clear();
        frame = 0;
        panel.round = nullptr;
        panel.balls.clear();
        panel.ballTimes.clear();
        panel.pauseDialogs = 0;
        MyGameManager& game = Game();
        game.RoundObserver = [this](const std::string& line) {
            roundLog.push_back(std::to_string(frame) + " " + line);
        };
        game.SoundObserver = [this](const std::string& name) { sounds.push_back(name); };
        MyEventHandler::Register(ConstData::EVENTS_ON_UK_BINGO, GameEventHandler::Bind<&NinetyTest::OnBingo>(this));
    }
    void TearDown() override {
        MyEventHandler::Unregister(ConstData::EVENTS_ON_UK_BINGO, GameEventHandler::Bind<&NinetyTest::OnBingo>(this));
        round.reset();
        Engine::Log::SetSink({});
        TestReset();
        RuntimeTest::TearDown();
    }
    void OnBingo(const EventData& data) {
        const int32_t* lines = data.size() == 1 ? data[0].Get<int32_t>() : nullptr;
        bingos.push_back(lines ? *lines : -1);
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MyConfigManager& Config() { return Singleton<MyConfigManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static const SceneConfig& Room(int32_t room) { return Config().UKConfig.configs.at(static_cast<size_t>(room - 1)); }

    // The room screen opened as the lobby opens it, and its purchase view entered.
    void OpenRoom(int32_t room, const SceneConfig* config = nullptr) {
        MyGameManager& game = Game();
        game.CurrentSceneId = room;
        round = std::make_unique<UKRound>(room, config ? *config : Room(room));
        panel.round = round.get();
        game.UKGameInit(&panel);
        game.EnterUKBuyCard();
    }
    // Cards bought: a new call order, the cards dealt and laid out, and (as the go animation ends) the start.
    void Buy(int32_t cards, int32_t betIdx, uint32_t seed, bool start = true) {
        runtime->GameRandom().Seed(seed);
        panel.balls.clear();
        panel.ballTimes.clear();
        Game().GenerateUKBalls();
        round->PlayGame(cards, betIdx);
        if (start) {
            Start();
        }
    }
    void Start() {
        Game().GameStart();
        roundClock = 0.0f;
    }
    UKCard& Card(size_t dealt) { return *round->Cards().at(dealt); }

    // The game's frame for the round: the resource loader, the room screen (which runs the round view), then
    // the round manager, as the application runs them.
    struct RoomFrame : Engine::Application {
        NinetyTest* test = nullptr;
        void OnCreate() override {}
        void OnStart() override {}
        void OnUpdate() override {
            if (Singleton<MyResourceManager>::HasInstance()) {
                Singleton<MyResourceManager>::Instance().Update();
            }
            const float dt = Engine::Runtime::Get().Time().deltaTime;
            if (test->round) {
                test->round->Update(dt);
            }
            const size_t before = test->panel.balls.size();
            Singleton<MyGameManager>::Instance().Update();
            test->roundClock += dt;
            if (test->panel.balls.size() > before) {
                test->panel.ballTimes.push_back(test->roundClock);
            }
        }
        void OnPause(bool) override {}
        void OnDestroy() override {}
    };
    void Frame(float dt) {
        app.test = this;
        runtime->Step(dt, &app);
        ++frame;
    }
    void Seconds(float seconds, float fps = 60.0f) {
        const int frames = static_cast<int>(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) {
            Frame(1.0f / fps);
        }
    }
    // Frames until the round is over and its summary is due; false when that takes longer than `limit` seconds.
    bool PlayToEnd(float fps = 60.0f, float limit = 600.0f) {
        const int frames = static_cast<int>(limit * fps);
        for (int i = 0; i < frames && !summaryDue(); ++i) {
            Frame(1.0f / fps);
        }
        return summaryDue();
    }
    std::function<bool()> summaryDue = [this] {
        return std::any_of(roundLog.begin(), roundLog.end(),
                           [](const std::string& line) { return line.ends_with(" summary"); });
    };

    // The analytics events written so far, parsed.
    std::vector<nlohmann::json> Analytics() {
        runtime->Analytics().Flush();
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    bool Logged(const std::string& part) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    int Count(const std::vector<std::string>& list, const std::string& what) const {
        return static_cast<int>(std::count(list.begin(), list.end(), what));
    }

    RoomStandIn panel;
    std::unique_ptr<UKRound> round;
    RoomFrame app;
    int frame = 0;
    float roundClock = 0.0f;
    std::vector<std::string> roundLog;
    std::vector<std::string> sounds;
    std::vector<std::string> errors;
    std::vector<int32_t> bingos;
};

} // namespace Zembrin::Testing
