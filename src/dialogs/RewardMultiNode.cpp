// The multiplier reel of the reward dialog, the slot machine and the prize wheel.
#include "dialogs/RewardMultiNode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Ease.h"
#include "engine/core/Log.h"

namespace Zembrin {
namespace {

// Turns elapsed time into the position of six looping texts, held in `progress` as steps from 0 to
// 6. Update cuts a frame at each whole step; the crossing gives one text the next strip value, and
// that is also where a spin decides to stop. Placement depends on progress and the knock's offset
// alone. A spin runs through the speed curve, the wait for the target, three more steps and the
// knock, then the end action.
constexpr float REEL_HALF_WIDTH = 360.0f;
// Texts fade out over the last stretch before either edge, so values slide in and out rather than pop.
constexpr float EDGE_FADE = 90.0f;

// Goes to the nearer end of the range: 0 gives 1, 7 gives 5. Each value from 1 to 5 is on the
// strip at least twice, so a slowing spin meets its target within 14 entries.
int32_t ValidTarget(int32_t multi) {
    if (multi < 1 || multi > 5) {
        // A value the strip does not hold would spin for ever.
        Engine::Log::Warning("RewardMultiNode: multiplier " + std::to_string(multi) + " is not on the reel; using " +
                             std::to_string(std::clamp(multi, 1, 5)));
        return std::clamp(multi, 1, 5);
    }
    return multi;
}

} // namespace

// A null node or a missing text leaves an empty handle, which placement skips; the values are
// still drawn, so the reel can spin and stop without anything to show.
RewardMultiNode::RewardMultiNode(Engine::Node* node, int32_t multi, std::function<void()> endCallback)
    : targetMulti(ValidTarget(multi)), node_(node ? node->Handle() : Engine::NodeHandle{}),
      endCallback_(std::move(endCallback)) {
    Engine::Node* mask = node ? node->Find("node_mask") : nullptr;
    if (!mask) {
        Engine::Log::Warning("RewardMultiNode: no node_mask under the reel");
    }
    for (int32_t k = 0; k < TEXT_COUNT; ++k) {
        Engine::Node* text = mask && static_cast<size_t>(k) < mask->Children().size()
                                 ? mask->Children()[static_cast<size_t>(k)].get()
                                 : nullptr;
        texts_[static_cast<size_t>(k)] = text ? text->Handle() : Engine::NodeHandle{};
        // From START_INDEX on, texts 0 to 5 get 3, 4, 5, 1, 4, 2, and index 8 is next. The reel is
        // not spinning yet, so these draws cannot count towards a stop.
        TakeNextValue(k);
    }
    WarmUp();
    PlaceTexts(0.0f);
}

// Each entering value is compared with the current targetMulti, so a new target works mid-spin
// until the old one has come in; after that the stop is fixed.
void RewardMultiNode::UpdateParams(int32_t multi, std::function<void()> endCallback) {
    targetMulti = ValidTarget(multi);
    endCallback_ = std::move(endCallback);
}

void RewardMultiNode::WarmUp() {
    warmup = true;
    animSpeed = WARMUP_SPEED;
}

// Leaves progress, currentIndex and lastCountUp alone, so the spin goes on from the idle position
// without a jump. Clearing stopped_ takes back the previous result.
void RewardMultiNode::StartSlots() {
    isSlowToTarget = false;
    warmup = false;
    isMove = MOVE_STEPS;
    animSpeed = SPIN_START_SPEED;
    spinElapsed_ = 0.0f;
    stopped_ = false;
    centerValue_ = 0;
    bouncing_ = false;
    bounceElapsed_ = 0.0f;
}

float RewardMultiNode::SpinSpeed(float elapsed) const {
    if (elapsed < SPIN_RISE_SECONDS) {
        // Whole steps: 3, 4, ... 20.
        return SPIN_START_SPEED + std::floor((SPIN_TOP_SPEED - SPIN_START_SPEED) * elapsed / SPIN_RISE_SECONDS);
    }
    if (elapsed < SPIN_FALL_START) {
        return SPIN_TOP_SPEED;
    }
    // Capped at 1, so after 3 s the reel keeps going at 2 steps per second until the target turns
    // up. OutSine drops the speed quickly at first: at 2 s, t is 0.5 and the speed about 7.3.
    const float t = std::min(1.0f, (elapsed - SPIN_FALL_START) / SPIN_FALL_SECONDS);
    return SPIN_TOP_SPEED + (SPIN_END_SPEED - SPIN_TOP_SPEED) * Engine::Evaluate(Engine::Ease::OutSine, t);
}

void RewardMultiNode::Update(float deltaTime) {
    if (bouncing_) {
        bounceElapsed_ += std::max(0.0f, deltaTime);
        const float t = bounceElapsed_;
        float offset = 0.0f;
        if (t < BOUNCE_OUT_SECONDS) {
            offset = BOUNCE_DISTANCE * t / BOUNCE_OUT_SECONDS;
        } else if (t < BOUNCE_OUT_SECONDS + BOUNCE_BACK_SECONDS) {
            offset = BOUNCE_DISTANCE * (1.0f - (t - BOUNCE_OUT_SECONDS) / BOUNCE_BACK_SECONDS);
        }
        if (t < BOUNCE_OUT_SECONDS + BOUNCE_BACK_SECONDS) {
            PlaceTexts(offset);
            return;
        }
        // Cleared before the end action runs, so that a StartSlots called from it is not undone
        // here.
        bouncing_ = false;
        PlaceTexts(0.0f);
        // A copy: the end action may hand the reel a new one.
        std::function<void()> end = endCallback_;
        if (end) {
            end();
        }
        return;
    }
    if (!(warmup || isMove > 0)) {
        return;
    }
    // The frame is played step by step: each crossing of a whole step is handled on its own, at the speed of
    // that moment, so a long frame takes the same values and the same stop as many short ones.
    double left = std::max(0.0f, deltaTime);
    int guard = 100000;
    while (left > 0.0 && (warmup || isMove > 0) && --guard > 0) {
        // True on the very first frame, as progress starts at 6: text 0 wraps to the left edge
        // before any time is used.
        if (progress >= static_cast<float>(TEXT_COUNT)) {
            CrossStep();
            continue;
        }
        const float speed = warmup ? animSpeed : SpinSpeed(spinElapsed_);
        if (!warmup) {
            animSpeed = speed;
        }
        if (speed <= 0.0f) {
            break;
        }
        const float next = std::floor(progress) + 1.0f;
        // At progress 2.5 and speed 5 the next whole step is 0.1 s away: a 0.03 s frame only moves
        // to 2.65, while a 0.25 s frame crosses 3 and plays on with 0.15 s.
        const double toNext = static_cast<double>(next - progress) / speed;
        if (toNext <= left) {
            // Set to the whole number rather than added up, so a stop leaves the middle text at x
            // = 0 without rounding drift.
            progress = next;
            left -= toNext;
            if (!warmup) {
                spinElapsed_ += static_cast<float>(toNext);
            }
            CrossStep();
        } else {
            progress += static_cast<float>(left) * speed;
            if (!warmup) {
                spinElapsed_ += static_cast<float>(left);
            }
            left = 0.0;
        }
    }
    PlaceTexts(0.0f);
}

void RewardMultiNode::CrossStep() {
    // Updated before the value is taken, because TakeNextValue reads it to judge the value
    // entering at this same crossing.
    if (!warmup) {
        isSlowToTarget = spinElapsed_ >= SLOW_TO_TARGET_AFTER;
    }
    const int32_t whole = static_cast<int32_t>(std::floor(progress));
    if (whole >= TEXT_COUNT) {
        progress -= static_cast<float>(whole);
        lastCountUp = 0;
        TakeNextValue(0);
    } else if (whole > lastCountUp) {
        lastCountUp = whole;
        TakeNextValue(whole);
    }
}

void RewardMultiNode::TakeNextValue(int32_t k) {
    const int32_t value = CIRCULAR_LIST[static_cast<size_t>(currentIndex)];
    currentIndex = (currentIndex + 1) % circularLength;
    values_[static_cast<size_t>(k)] = value;
    if (Engine::Node* text = texts_[static_cast<size_t>(k)].Get()) {
        text->SetText("x" + std::to_string(value));
    }
    const bool slowing = !warmup && isMove > 0 && isSlowToTarget;
    if (onValueEntered) {
        onValueEntered(value, slowing);
    }
    if (!slowing) {
        return;
    }
    // Only the target can take isMove from 4 to 3; then each entry lowers it whatever its value.
    // With target 1, the entries 1, 1, 2, 1 count 3, 2, 1, 0, and the first of them rests in the
    // middle.
    if (value == targetMulti || isMove <= MOVE_STEPS - 1) {
        --isMove;
    }
    if (isMove == 0) {
        // Three steps after the target came in at the left edge, it rests on the middle anchor.
        stopped_ = true;
        // Uses the same formula as PlaceTexts, so both must change together. At progress 1, text 4
        // lies at -360 + 120 - 480 + 720 = 0.
        const int32_t whole = static_cast<int32_t>(std::floor(progress));
        for (int32_t i = 0; i < TEXT_COUNT; ++i) {
            float x = ANCHOR_LEFT + ANCHOR_GAP * progress - ANCHOR_GAP * static_cast<float>(i);
            if (i > whole) {
                x += 2.0f * REEL_HALF_WIDTH;
            }
            if (std::fabs(x) < 1.0f) {
                centerValue_ = values_[static_cast<size_t>(i)];
            }
        }
        bouncing_ = true;
        bounceElapsed_ = 0.0f;
    }
}

void RewardMultiNode::PlaceTexts(float offset) {
    const float p = progress >= static_cast<float>(TEXT_COUNT) ? progress - static_cast<float>(TEXT_COUNT) : progress;
    const int32_t whole = static_cast<int32_t>(std::floor(progress));
    for (int32_t k = 0; k < TEXT_COUNT; ++k) {
        Engine::Node* text = texts_[static_cast<size_t>(k)].Get();
        if (!text) {
            continue;
        }
        float x = ANCHOR_LEFT + ANCHOR_GAP * (progress >= static_cast<float>(TEXT_COUNT) ? 6.0f : p) -
                  ANCHOR_GAP * static_cast<float>(k);
        // Texts that have not entered in this lap still belong to the previous one, 720 units
        // further right. At progress 2.5, text 2 is at -300 and text 3 at -420 + 720 = 300.
        if (k > whole) {
            x += 2.0f * REEL_HALF_WIDTH;
        }
        x += offset;
        text->anchoredPosition.x = x;
        // Fully opaque up to 270 from the middle, half at 315, gone at 360, which hides the jump
        // from the right edge to the left.
        text->alpha = std::clamp((REEL_HALF_WIDTH - std::fabs(x)) / EDGE_FADE, 0.0f, 1.0f);
    }
}

} // namespace Zembrin
