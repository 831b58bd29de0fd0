// The display of one called ball: the ball face with its number and column letter, and the countdown ring that
// runs in game seconds and announces its end once.
#pragma once

#include <cstdint>

#include "app/EventValue.h"
#include "ui/UICommon.h"

namespace Zembrin {

class GameBall : public UICommon {
public:
    static constexpr float NOT_STARTED = -99.0f;
    static constexpr float RUN_OUT = -100.0f;
    static constexpr const char* TEMPLATE = "Items/GameBall";
    // The voice of a called number: this and the number ("Ball/sball_7").
    static constexpr const char* VOICE = "Ball/sball_";

    Engine::NodeHandle img_countdown;
    Engine::NodeHandle img_progress;
    Engine::NodeHandle img_ball;
    Engine::NodeHandle txt_ball;
    Engine::NodeHandle txt_letter;
    Engine::Color txt_color = Engine::Color::White();
    float countdown_timer = NOT_STARTED;
    int32_t ballIdx = 0;
    int32_t ball_num = 0;

    // Wraps the ball's screen object (none: a ball without pictures, whose ring still runs).
    void Init(Engine::Node* obj);
    void FillUI(int32_t num);
    void StartCountdown();
    void Countdown(float delta);
    bool Running() const { return countdown_timer >= -1.0f; }

private:
    // The end-of-ring event's data, kept so that a ring's end allocates nothing.
    EventData countdownData_{EventValue(int32_t{0})};
};

} // namespace Zembrin
