// The called ball's display and its countdown ring.
#include "round/GameBall.h"

#include <string>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"

namespace Zembrin {

namespace {

// Shows one called number and runs the ring that times it. Init finds the parts once, FillUI loads
// a number and leaves the ring hidden, StartCountdown shows the ring and sets the time, and
// repeated Countdown calls drain it. When the time is up, Countdown broadcasts the ball's call
// index, which UKRound compares with its ball count to end the round. A ball can be filled again
// for a later number.
Engine::NodeHandle HandleOf(const Engine::Node* node) {
    return node ? node->Handle() : Engine::NodeHandle();
}

} // namespace

void GameBall::Init(Engine::Node* obj) {
    transform = HandleOf(obj);
    if (!obj) {
        return;
    }
    img_countdown = HandleOf(FindChild("img_bg"));
    img_progress = HandleOf(FindChild("img_bg/img_bar"));
    img_ball = HandleOf(FindChild("img_ball"));
    txt_ball = HandleOf(FindChild("txt_num"));
    txt_letter = HandleOf(obj->Find("txt_letter"));
    if (Engine::Node* text = txt_ball.Get(); text && text->Text()) {
        // The template's own colour is kept here so that FillUI can put it back on each fill.
        txt_color = text->Text()->color;
    }
}

void GameBall::FillUI(int32_t num) {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    // The number, call index and timer are set before the root check, so a ball without a screen
    // object still counts down and announces its end.
    ball_num = num;
    ballIdx = game.currentBallIndex;
    countdown_timer = NOT_STARTED;
    Engine::Node* root = Root();
    if (!root) {
        return;
    }
    if (Engine::Node* ring = img_countdown.Get()) {
        ring->SetActive(false);
    }
    if (Engine::Node* add = root->Find("icon_add")) {
        add->SetActive(game.IsAddBall);
    }
    if (Engine::Node* bar = img_progress.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = 1.0f;
    }
    const bool classic = game.CurrentSceneType() == ENUM_SCENE_TYPE::ClassicGame;
    if (Engine::Node* text = txt_ball.Get()) {
        text->SetText(std::to_string(num));
        if (Engine::TextComponent* component = text->Text()) {
            component->color = txt_color;
            if (classic) {
                // The scene's number font; scenes without one of their own use the first scene's.
                static const char* const FONTS[] = {"Fonts/classicscene_1", "Fonts/classicscene_2",
                                                    "Fonts/classicscene_3"};
                const int32_t scene = game.CurrentSceneId;
                component->font = scene >= 1 && scene <= 3 ? FONTS[scene - 1] : FONTS[0];
            }
        }
    }
    // Integer division rounded up: in a classic scene 15 gives 29 / 15 = 1 and 16 gives 30 / 15 =
    // 2; otherwise 18 gives 35 / 18 = 1 and 19 gives 36 / 18 = 2.
    const int32_t column = classic ? (num + 14) / 15 : (num + 17) / 18;
    if (Engine::Node* ball = img_ball.Get(); ball && ball->Image()) {
        ball->Image()->sprite =
            classic ? "Common/gameball_" + std::to_string(column) : "UKBalls/" + std::to_string(column);
    }
    if (Engine::Node* letter = txt_letter.Get()) {
        letter->SetActive(classic && column >= 1 && column <= 5);
        if (classic && column >= 1 && column <= 5) {
            letter->SetText(std::string(1, "BINGO"[column - 1]));
        }
    }
}

void GameBall::StartCountdown() {
    if (Engine::Node* ring = img_countdown.Get()) {
        ring->SetActive(true);
    }
    countdown_timer = Singleton<MyConfigManager>::Instance().BallsCountdown;
    // A step of zero draws the full ring at once, without waiting for the next frame.
    Countdown(0.0f);
}

void GameBall::Countdown(float delta) {
    // Values below -1 mean that no countdown is running, so the call changes nothing and
    // broadcasts nothing.
    if (countdown_timer < -1.0f) {
        return;
    }
    const float total = Singleton<MyConfigManager>::Instance().BallsCountdown;
    // Time runs at the game's speed: at a factor of 2, a delta of 0.5 takes off 1 second.
    countdown_timer -= Singleton<MyGameManager>::Instance().SpeedFactor() * delta;
    if (countdown_timer <= 0.0f) {
        if (Engine::Node* ring = img_countdown.Get()) {
            ring->SetActive(false);
        }
        countdown_timer = RUN_OUT;
        // The index stored by FillUI is sent, not the game's current one, which may have moved on
        // to a later ball. The timer is already marked as run out when listeners are called.
        countdownData_[0] = EventValue(ballIdx);
        MyEventHandler::Brocast(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN, MyEventHandler::ALL, countdownData_);
        return;
    }
    if (Engine::Node* bar = img_progress.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = countdown_timer / total;
    }
}

} // namespace Zembrin
