// The multiplier reel ("x1" to "x5") of the reward dialog, the slot machine and the prize wheel: six value texts
// slide from left to right across seven anchors, a new value entering at the left edge once per step, and a spin
// slows down until its target rests in the middle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Node.h"

namespace Zembrin {

class RewardMultiNode {
public:
    // The strip the values are taken from, in order, wrapping round.
    static constexpr std::array<int32_t, 14> CIRCULAR_LIST = {1, 2, 3, 4, 5, 1, 4, 2, 5, 2, 3, 1, 1, 2};
    static constexpr int32_t START_INDEX = 2;
    // The anchors run from -360 to +360, 120 apart; six texts cover six of the seven gaps.
    static constexpr float ANCHOR_LEFT = -360.0f;
    static constexpr float ANCHOR_GAP = 120.0f;
    static constexpr int32_t TEXT_COUNT = 6;
    static constexpr float WARMUP_SPEED = 0.66f; // steps per second while idling
    // A spin: the speed rises in whole steps from 3 to 20 over 0.5 s, holds until 1 s, then falls to 2 over 2 s;
    // from 1.7 s on the reel looks for its target.
    static constexpr float SPIN_START_SPEED = 3.0f;
    static constexpr float SPIN_TOP_SPEED = 20.0f;
    static constexpr float SPIN_END_SPEED = 2.0f;
    static constexpr float SPIN_RISE_SECONDS = 0.5f;
    static constexpr float SPIN_FALL_START = 1.0f;
    static constexpr float SPIN_FALL_SECONDS = 2.0f;
    static constexpr float SLOW_TO_TARGET_AFTER = 1.7f;
    // Steps left when a spin starts: the target's entry and the three after it, so the target stops three
    // anchors in from the left edge, in the middle.
    static constexpr int32_t MOVE_STEPS = 4;
    // The little knock at the stop: 15 units right over 0.12 s, back over 0.16 s.
    static constexpr float BOUNCE_DISTANCE = 15.0f;
    static constexpr float BOUNCE_OUT_SECONDS = 0.12f;
    static constexpr float BOUNCE_BACK_SECONDS = 0.16f;

    // `node` holds the texts as the children of its "node_mask"; the reel starts idling.
    RewardMultiNode(Engine::Node* node, int32_t multi, std::function<void()> endCallback);
    // Sets the value the reel lands on (1 to 5) and what runs once it has stopped.
    void UpdateParams(int32_t multi, std::function<void()> endCallback);
    // Idle scrolling at WARMUP_SPEED.
    void WarmUp();
    // Spins and lands on the target; the end action runs once the stop's knock is over.
    void StartSlots();
    // Advances the reel by the frame time; the owning panel calls it every frame. A long frame is played one
    // whole step at a time, so no stop rule is ever skipped.
    void Update(float deltaTime);

    // The value shown in the middle once the reel has stopped (0 while it moves or idles).
    int32_t StoppedValue() const { return stopped_ ? centerValue_ : 0; }
    bool IsSpinning() const { return isMove > 0 || bouncing_; }
    // Called with every value entering at the left edge, and whether the spin was slowing then (for checks).
    std::function<void(int32_t value, bool slowing)> onValueEntered;

    // The reel's state, named as the game's design names it.
    int32_t circularLength = static_cast<int32_t>(CIRCULAR_LIST.size());
    int32_t currentIndex = START_INDEX;
    float progress = static_cast<float>(TEXT_COUNT);
    int32_t lastCountUp = 0;
    float animSpeed = WARMUP_SPEED;
    int32_t targetMulti = 1;
    int32_t isMove = -1;
    bool isSlowToTarget = false;
    bool warmup = true;

private:
    float SpinSpeed(float elapsed) const;
    // The next value of the strip into text `k`; may stop the reel.
    void TakeNextValue(int32_t k);
    // The crossing of a whole step: text 0 wraps at 6, text k enters when floor(progress) first reaches k.
    void CrossStep();
    void PlaceTexts(float offset);

    Engine::NodeHandle node_;
    std::array<Engine::NodeHandle, TEXT_COUNT> texts_{};
    std::array<int32_t, TEXT_COUNT> values_{};
    std::function<void()> endCallback_;
    float spinElapsed_ = 0.0f;
    bool stopped_ = false;
    int32_t centerValue_ = 0;
    bool bouncing_ = false;
    float bounceElapsed_ = 0.0f;
};

} // namespace Zembrin
