// A stand-in classic game screen for rounds played headless (the benchmark and the simulator): the cards and the
// newest ball without screen objects, the ball's ring run and judged as the real screen runs and judges it, the
// power-up fired when its bar is full, and, when asked for, what the real screen does at a called ball, at a
// clover and at the end of the round.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "classic/ClassicGamePanel.h"
#include "engine/core/Runtime.h"
#include "round/GameBall.h"
#include "round/GameCard.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"

namespace Zembrin::Bench {

class ClassicStandIn : public GamePanel {
public:
    // A ball was called (after the cards heard of it); may be empty.
    std::function<void(int32_t number)> onBall;
    // The round is over; may be empty (nothing follows then).
    std::function<void()> onRoundOver;
    // The puzzle boxes are asked for; may be empty (they never open then).
    std::function<void(bool manual)> onClover;

    std::unique_ptr<GameBall> ball;
    // The screen's own delayed steps not yet run (a power-up about to fire, the puzzle boxes about to open, the
    // summary about to show).
    int32_t pending = 0;

    ClassicStandIn() {
        MyEventHandler::Register(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                                 GameEventHandler::Bind<&ClassicStandIn::OnGameBallCountdown>(this));
    }
    ~ClassicStandIn() override {
        // (A world that reset the event bus before letting the screen go has nothing left to unregister.)
        if (MyEventHandler::IsEventRegistered(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN)) {
            MyEventHandler::Unregister(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                                       GameEventHandler::Bind<&ClassicStandIn::OnGameBallCountdown>(this));
        }
        if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
            runtime->GetScheduler().KillOwner(this);
        }
    }

    void AddCards(const std::vector<std::shared_ptr<GameCard>>& cards) override {
        for (size_t i = 0; i < cards.size(); ++i) {
            cards[i]->Init(nullptr, static_cast<int32_t>(i));
        }
    }
    void CreateBall(int32_t num, bool, float, float) override {
        if (!ball) {
            ball = std::make_unique<GameBall>();
            ball->Init(nullptr);
        }
        ball->FillUI(num);
        ball->StartCountdown();
        if (onBall) {
            onBall(num);
        }
    }
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {
        if (onRoundOver) {
            // After the round-over banner, as the real screen.
            Later(ClassicGamePanel::OVER_PAYOUTS_DELAY, [this] { onRoundOver(); });
        }
    }
    // As the real screen (ClassicGamePanel::UseSkill): a full bar fires the power-up once its fill has run.
    void UpdateSkillProgress(float progress) override {
        if (progress < 1.0f) {
            return;
        }
        Later(ClassicGamePanel::SKILL_BAR_SECONDS, [] { Fire(); });
    }
    void OpenCloverPanel(bool manual) override {
        if (!onClover) {
            return;
        }
        if (manual) {
            onClover(true);
            return;
        }
        // After the clover counter's shake, as the real screen.
        Later(ClassicGamePanel::CLOVER_SHAKE_DELAY + ClassicGamePanel::CLOVER_SHAKE_SECONDS, [this] {
            const auto& isOpen = Singleton<MyGameManager>::Instance().Dialogs.IsPuzzleOpen;
            if (!isOpen || !isOpen()) {
                onClover(false);
            }
        });
    }
    // The screen's judgement of a ring that ran out.
    void OnGameBallCountdown(const EventData& data) {
        if (const int32_t* index = data.empty() ? nullptr : data[0].Get<int32_t>()) {
            Singleton<MyGameManager>::Instance().OnGameBallCountdown(*index);
        }
    }
    void Update() override {
        if (ball && Singleton<MyGameManager>::Instance().GameStatus == ENUM_GAME_STATUS::Playing &&
            !MyGameManager::IsCoveredByAdvert()) {
            ball->Countdown(Engine::Runtime::Get().Time().deltaTime);
        }
    }

private:
    void Later(float seconds, std::function<void()> step) {
        ++pending;
        Engine::Runtime::Get().GetScheduler().DelayedCall(
            seconds,
            [this, step = std::move(step)] {
                --pending;
                step();
            },
            this);
    }
    static void Fire() {
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        const std::string& name = game.CurrentSkill.Name;
        if (name == "skill_icon_free") {
            game.UseFreeDaubSkill({});
        } else if (name == "skill_icon_coin" || name == "skill_icon_ticket") {
            game.AddRewardBySkill({});
        } else if (name == "skill_icon_midcoin" || name == "skill_icon_2coin" || name == "skill_icon_3coin" ||
                   name == "skill_icon_midticket" || name == "skill_icon_2ticket" || name == "skill_icon_3ticket") {
            game.UpdateRewardBySkill({});
        }
    }
};

} // namespace Zembrin::Bench
