// A headless 90-ball room for the benchmarks and the simulator: a stand-in for the room screen that hands the called
// balls to the round view's rules, a round bought as the room buys it and the round view's part of the frame
// (NinetyRoom, in any runtime that is up), and a world of its own around it: a fresh runtime that writes no files,
// the game's frame for the round (the round view, then the round manager) and whole rounds played and tallied.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "ninety/UKCard.h"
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

// The round view of one room in a runtime that is already up: the room's table entry, the stand-in room screen,
// the purchase as the room makes it and the round view's part of each frame (before the round manager's).
struct NinetyRoom {
    RoomStandIn panel;
    std::unique_ptr<UKRound> round;

    // Room `room` opened and its purchase view entered.
    explicit NinetyRoom(int32_t room) {
        MyConfigManager& config = Singleton<MyConfigManager>::Instance();
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.CurrentSceneId = room;
        round = std::make_unique<UKRound>(room, config.UKConfig.configs.at(static_cast<size_t>(room - 1)));
        panel.round = round.get();
        game.UKGameInit(&panel);
        game.EnterUKBuyCard();
    }
    // The purchase: a new call order, `cards` cards dealt and laid out, and the start.
    void Buy(int32_t cards, int32_t betIdx) {
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        game.EnterUKBuyCard();
        game.GenerateUKBalls();
        round->PlayGame(cards, betIdx);
        game.GameStart();
    }
    void Update(float dt) { round->Update(dt); }
};

struct RoomFrame : Engine::Application {
    NinetyRoom* room = nullptr;
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override {
        room->Update(Engine::Runtime::Get().Time().deltaTime);
        Singleton<MyGameManager>::Instance().Update();
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}
};

// What rounds of a room paid: the cards by final outcome (no line, Line 1, Line 2, House, Jackpot) and the ticket
// prizes against the tickets staked.
struct RoomTally {
    int64_t rounds = 0;
    double cards = 0;
    double staked = 0;
    double paid = 0;
    std::vector<double> outcomes = std::vector<double>(5, 0.0);
};

struct NinetyWorld {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<NinetyRoom> room;
    UKRound* round = nullptr;
    RoomFrame app;

    // Room `room` opened, its purchase view entered; analytics go nowhere (the simulator sends millions).
    explicit NinetyWorld(int32_t roomId, uint32_t seed, const std::string& tag) {
        Engine::Statics::ResetAll();
        TestReset();
        Main::BindSeams();
        // Nothing is written there: the preferences and the analytics stay in memory.
        dataDir = std::filesystem::temp_directory_path() / ("zembrin-ninety-" + tag);
        Engine::RuntimeOptions options;
        options.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
        options.dataDir = dataDir;
        options.seed = seed;
        options.loadSettingsFromEnvironment = false;
        options.writeFiles = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        room = std::make_unique<NinetyRoom>(roomId);
        round = room->round.get();
        app.room = room.get();
    }
    ~NinetyWorld() {
        round = nullptr;
        room.reset();
        runtime.reset();
        TestReset();
        Main::BindSeams();
    }
    void Buy(int32_t cards, int32_t betIdx) { room->Buy(cards, betIdx); }
    void Frame(float dt) { runtime->Step(dt, &app); }
    // Plays the bought round to its end on frames of `dt` seconds; false if it did not end.
    bool PlayToEnd(float dt) {
        for (int i = 0; i < static_cast<int>(900.0f / dt) && !round->IsRoundOver(); ++i) {
            Frame(dt);
        }
        return round->IsRoundOver();
    }
    // Plays `rounds` rounds of `cards` cards at bet index `betIdx`, each to its end on two-second frames (no two
    // balls in one frame, every ring and display over within a few), into `tally`; false when one did not end.
    bool PlayRounds(int64_t rounds, int32_t cards, int32_t betIdx, RoomTally& tally) {
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        for (int64_t r = 0; r < rounds; ++r) {
            Buy(cards, betIdx);
            if (!PlayToEnd(2.0f)) {
                return false;
            }
            for (const auto& card : round->Cards()) {
                tally.outcomes[static_cast<size_t>(card->bingoLines)] += 1.0;
            }
            tally.rounds += 1;
            tally.cards += cards;
            tally.staked += static_cast<double>(round->bet) * cards;
            tally.paid += game.UKResultTickets;
        }
        return true;
    }
};

} // namespace Zembrin::Bench
