// The three reels of the slot machine.
#include "minigames/SlotsNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Tween.h"

namespace Zembrin {
namespace {

// Two points of the timeline closer than this are the same point.
constexpr double EPSILON = 1e-9;
// While the speed changes, a slice of time is at most this long, so the speed follows its curve closely
// whatever the frame time.
constexpr double RAMP_TICK = 1.0 / 240.0;
// Far more slices than any spin needs: a guard against a timeline that stops advancing.
constexpr int MAX_SLICES_PER_UPDATE = 1000000;

} // namespace

// A reel keeps turning until its target comes by on this strip, so any symbol handed out as a
// target must appear here. Fruit, for one, appears once in the 21 places, so a reel may have to
// take up to 21 steps to meet it, about 2.6 seconds at the slow speed of 8.
const std::array<ENUM_REWARD, SlotsNode::circularLength> SlotsNode::circularList = {
    ENUM_REWARD::Coin,        ENUM_REWARD::Coin,        ENUM_REWARD::Cash,
    ENUM_REWARD::Cash,        ENUM_REWARD::DoubleCoin,  ENUM_REWARD::DoubleCash,
    ENUM_REWARD::TripleCash,  ENUM_REWARD::TripleCoin,  ENUM_REWARD::Add5Cash,
    ENUM_REWARD::Add5Coin,    ENUM_REWARD::Cash,        ENUM_REWARD::Coin,
    ENUM_REWARD::Fruit,       ENUM_REWARD::PhonePuzzle, ENUM_REWARD::ClassicCardTicket,
    ENUM_REWARD::Cash,        ENUM_REWARD::DoubleCoin,  ENUM_REWARD::DoubleCash,
    ENUM_REWARD::PhonePuzzle, ENUM_REWARD::Coin,        ENUM_REWARD::ClassicCardTicket,
};

SlotsNode::SlotsNode(Engine::Node* mask, TargetFunction targets, std::function<void()> onEnd, DrawSource random)
    : targets_(std::move(targets)), onEnd_(std::move(onEnd)), random_(std::move(random)) {
    // Without a mask the handle stays empty; the reels then keep their state and draw nothing.
    transform = mask ? mask->Handle() : Engine::NodeHandle();
    for (const RewardConfig& entry : Singleton<MyConfigManager>::Instance().SlotsRewardPool) {
        elementSprite[entry.Type] = Picture{entry.SpritePath, entry.LocalScale.x};
    }
    // A negative time means that nothing is scheduled; NextEventTime and RunDueEvents both skip
    // such entries.
    slowAt_.fill(-1.0);
    // Must follow the loop over the pool, because building the reels already looks up sprites in
    // elementSprite.
    BuildReels();
}

SlotsNode::~SlotsNode() {
    // The bounce tweens capture this object, so they must be gone before it is. TryGet covers a
    // shutdown in which the runtime has already ended.
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
}

void SlotsNode::BuildReels() {
    Engine::Node* mask = transform.Get();
    for (int32_t c = 0; c < REEL_COUNT; ++c) {
        const size_t i = static_cast<size_t>(c);
        currentIndex[i] = random_.Range(0, circularLength);
        // The reel stands at the end of a round of four: its first step comes with the first frame it moves.
        step_[i] = IMAGES_PER_REEL - 1;
        // Step 3 plus a fraction of 1 puts the reel at position 4: pictures 0 to 3 stand at -212,
        // -106, 0 and 106. The first step then moves picture 0 to the top at once, as no distance
        // is left to cover.
        fraction_[i] = 1.0;
        progress[i] = static_cast<float>(IMAGES_PER_REEL);
        lastCountUp[i] = 0;
        if (mask) {
            Engine::Node* column = FindChild(mask, "node_column_" + std::to_string(c + 1));
            for (int32_t k = 0; k < IMAGES_PER_REEL; ++k) {
                Engine::Node* image = column ? column->Child(static_cast<size_t>(k)) : nullptr;
                circularImageList[i][static_cast<size_t>(k)] = image ? image->Handle() : Engine::NodeHandle();
            }
        }
        for (int32_t k = 0; k < IMAGES_PER_REEL; ++k) {
            // isMove is still empty here, so filling the pictures counts towards no stop.
            TakeNext(c, k);
        }
        Place(c);
    }
}

void SlotsNode::StartSlots() {
    // Ends a bounce left from the spin before; otherwise its tween would go on writing the offset
    // cleared below.
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
    for (int32_t c = 0; c < REEL_COUNT; ++c) {
        const size_t i = static_cast<size_t>(c);
        // The targets are fixed before anything moves, so the caller must have its result ready
        // when it calls StartSlots.
        targetIndex[i] = targets_ ? targets_(c) : ENUM_REWARD::Coin;
        isSlowToTarget[i] = false;
        slowAt_[i] = -1.0;
        bounce_[i] = 0.0f;
        Place(c);
    }
    // The empty list marks the waiting phase: it lets RunDueEvents start the reels once and makes
    // IsStopped answer false. step_ and fraction_ are kept, so the reels go on from where they
    // stand.
    isMove.clear();
    running_ = true;
    moving_ = false;
    clock_ = 0.0;
    endAt_ = -1.0;
    animSpeed = 0.0f;
    // Reel 0 starts looking for its target when the slowing ends: 0.5 + 2 * 0.5 + 1.0 = 2.5
    // seconds after the start.
    slowAt_[0] = SPIN_DELAY + 2.0 * RAMP_SECONDS + HOLD_SECONDS;
}

bool SlotsNode::IsStopped(int32_t col) const {
    const size_t i = static_cast<size_t>(col);
    return i < isMove.size() && isMove[i] == 0;
}

// The result is at least START_SPEED, 3, so Update can divide by it. Halfway through the first
// ramp, at t = 0.25, it is 3 + 17 * 0.5 = 11.5, rounded to 12; halfway through the slowing it is
// 20 - 12 * 0.5 = 14.
int32_t SlotsNode::SpeedAt(double clock) const {
    const double t = clock - SPIN_DELAY;
    if (t < RAMP_SECONDS) {
        return static_cast<int32_t>(
            std::lround(START_SPEED + (TOP_SPEED - START_SPEED) * std::max(t, 0.0) / RAMP_SECONDS));
    }
    if (t < RAMP_SECONDS + HOLD_SECONDS) {
        return TOP_SPEED;
    }
    if (t < 2.0 * RAMP_SECONDS + HOLD_SECONDS) {
        const double u = (t - RAMP_SECONDS - HOLD_SECONDS) / RAMP_SECONDS;
        return static_cast<int32_t>(std::lround(TOP_SPEED - (TOP_SPEED - SLOW_SPEED) * u));
    }
    return SLOW_SPEED;
}

double SlotsNode::NextEventTime() const {
    // Infinity stands for no event ahead, so in Update the minimum with the remaining time falls
    // back to the frame's rest.
    double next = std::numeric_limits<double>::infinity();
    if (!moving_ && isMove.empty()) {
        next = SPIN_DELAY;
    }
    for (double at : slowAt_) {
        if (at >= 0.0) {
            next = std::min(next, at);
        }
    }
    if (endAt_ >= 0.0) {
        next = std::min(next, endAt_);
    }
    return next;
}

void SlotsNode::RunDueEvents() {
    // The list filled here stays filled after the reels stop, so this cannot fire again until
    // StartSlots clears it.
    if (!moving_ && isMove.empty() && clock_ + EPSILON >= SPIN_DELAY) {
        moving_ = true;
        isMove.assign(REEL_COUNT, MOVES_TO_STOP);
        animSpeed = static_cast<float>(START_SPEED);
        if (playSound) {
            playSound("slots_spin");
        }
    }
    for (size_t i = 0; i < slowAt_.size(); ++i) {
        if (slowAt_[i] >= 0.0 && clock_ + EPSILON >= slowAt_[i]) {
            // Clearing the time makes the event fire once; left set, it would lie in the past and
            // hold every later slice at zero length.
            slowAt_[i] = -1.0;
            isSlowToTarget[i] = true;
        }
    }
    if (endAt_ >= 0.0 && clock_ + EPSILON >= endAt_) {
        // The spin is closed before the end action runs, so a StartSlots made inside that action
        // is not overwritten here.
        endAt_ = -1.0;
        running_ = false;
        moving_ = false;
        if (onEnd_) {
            // The end action may start the reels again or close the panel that owns them: nothing runs after it.
            std::function<void()> end = onEnd_;
            end();
        }
    }
}

void SlotsNode::Update(float deltaTime) {
    // Written as a negation so that a frame time that is not a number is turned away along with
    // zero and negative ones.
    if (!running_ || !(deltaTime > 0.0f)) {
        return;
    }
    double remaining = deltaTime;
    std::array<double, REEL_COUNT> toStep{};
    for (int slices = 0; slices < MAX_SLICES_PER_UPDATE; ++slices) {
        // Runs before the check of the remaining time, so an event reached exactly at the end of
        // the frame still fires in this frame.
        RunDueEvents();
        if (!running_ || remaining <= EPSILON) {
            break;
        }
        // The slice ends at the next point where something happens: a reel's step, a point of the timeline, or
        // a change of speed.
        double slice = std::min(remaining, NextEventTime() - clock_);
        int32_t speed = 0;
        if (moving_) {
            speed = SpeedAt(clock_);
            animSpeed = static_cast<float>(speed);
            const double t = clock_ - SPIN_DELAY;
            // Only the two ramps need the short slices. During the hold the speed is constant, and
            // a slice may last a whole step, 1 / 20 = 0.05 seconds.
            if (t < RAMP_SECONDS || (t >= RAMP_SECONDS + HOLD_SECONDS && t < 2.0 * RAMP_SECONDS + HOLD_SECONDS)) {
                slice = std::min(slice, RAMP_TICK);
            }
            for (size_t i = 0; i < isMove.size(); ++i) {
                toStep[i] = (1.0 - fraction_[i]) / speed;
                // A stopped reel must not limit the slice, as its distance to the next step no
                // longer shrinks.
                if (isMove[i] > 0) {
                    slice = std::min(slice, toStep[i]);
                }
            }
        }
        // Keeps the clock from running backwards should rounding leave a difference below zero.
        slice = std::max(slice, 0.0);
        // The clock moves before the reels do, so a reel that stops in this slice schedules the
        // next one from the exact time of its step, not from the end of the frame.
        clock_ += slice;
        remaining -= slice;
        if (moving_) {
            for (size_t i = 0; i < isMove.size(); ++i) {
                if (isMove[i] <= 0) {
                    continue;
                }
                // Cross sets the fraction back to zero, so a rounding rest is dropped at each step
                // and does not build up.
                if (slice + EPSILON >= toStep[i]) {
                    Cross(static_cast<int32_t>(i));
                } else {
                    fraction_[i] += slice * speed;
                }
            }
        }
        if (slices + 1 == MAX_SLICES_PER_UPDATE) {
            Engine::Log::Error("The slot reels stopped advancing; the frame's remaining time is dropped");
        }
    }
    // Positions follow from the final step and fraction alone, so placing once after all slices is
    // enough.
    for (int32_t c = 0; c < REEL_COUNT; ++c) {
        Place(c);
    }
}

void SlotsNode::Cross(int32_t c) {
    const size_t i = static_cast<size_t>(c);
    fraction_[i] = 0.0;
    // The step is counted before TakeNext, because a stop triggered in there reads step_ to place
    // the reel.
    step_[i] += 1;
    if (step_[i] >= IMAGES_PER_REEL) {
        step_[i] = 0;
        lastCountUp[i] = 0;
        TakeNext(c, 0);
    } else if (lastCountUp[i] != step_[i]) {
        lastCountUp[i] = step_[i];
        TakeNext(c, step_[i]);
    }
}

void SlotsNode::TakeNext(int32_t c, int32_t k) {
    const size_t i = static_cast<size_t>(c);
    const ENUM_REWARD symbol = circularList[static_cast<size_t>(currentIndex[i])];
    // currentIndex always points at the symbol that enters next, and wraps from 20 to 0.
    currentIndex[i] = (currentIndex[i] + 1) % circularLength;
    shown_[i][static_cast<size_t>(k)] = symbol;
    ShowSymbol(c, k);
    if (isSlowToTarget[i] && i < isMove.size() && isMove[i] > 0) {
        // The count waits at 3 until the target enters at 212, which makes it 2. From then on any
        // symbol counts: after the next two steps it is 0 and the target has moved from 212 over
        // 106 to 0, the middle row.
        if (symbol == targetIndex[i] || isMove[i] <= MOVES_TO_STOP - 1) {
            isMove[i] -= 1;
            if (isMove[i] == 0) {
                StopReel(c);
            }
        }
    }
}

void SlotsNode::StopReel(int32_t c) {
    const size_t i = static_cast<size_t>(c);
    // The reel stops on the step it has just taken, so the target sits exactly in the middle row.
    fraction_[i] = 0.0;
    progress[i] = static_cast<float>(step_[i]);
    Place(c);
    if (playSound) {
        playSound("slots_stop");
    }
    Bounce(c);
    if (c + 1 < REEL_COUNT) {
        // The reels stop strictly from left to right, since each stop is what schedules the search
        // of the next reel.
        slowAt_[i + 1] = clock_ + STOP_TO_NEXT;
    } else {
        // The 0.32 seconds match the two bounce legs of 0.16, so the last reel can settle before
        // the end action.
        endAt_ = clock_ + LAST_STOP_TO_END;
    }
}

float SlotsNode::ImageY(int32_t col, int32_t k) const {
    const size_t i = static_cast<size_t>(col);
    const double p = step_[i] + fraction_[i];
    // The tolerance lets a position a hair below a whole step count as that step.
    const double whole = std::floor(p + EPSILON);
    double y = elementPos[0] - ROW_HEIGHT * p + static_cast<double>(ROW_HEIGHT) * k;
    // Pictures the round has not reached yet still sit one round, 424 units, lower. At position
    // 1.5 picture 0 is at 53, picture 1 at 159, picture 2 at -159 and picture 3 at -53.
    if (k > whole) {
        y -= ROW_HEIGHT * IMAGES_PER_REEL;
    }
    return static_cast<float>(y);
}

void SlotsNode::Place(int32_t c) {
    const size_t i = static_cast<size_t>(c);
    progress[i] = static_cast<float>(step_[i] + fraction_[i]);
    for (int32_t k = 0; k < IMAGES_PER_REEL; ++k) {
        if (Engine::Node* image = circularImageList[i][static_cast<size_t>(k)].Get()) {
            // The bounce is added only to the drawn position. ImageY leaves it out, so SymbolAt
            // reads the right row while a reel is still bouncing.
            image->anchoredPosition = {0.0f, ImageY(c, k) + bounce_[i]};
        }
    }
}

ENUM_REWARD SlotsNode::SymbolAt(int32_t col, float y) const {
    for (int32_t k = 0; k < IMAGES_PER_REEL; ++k) {
        // Only pictures within one unit of the row match, so a reel between two steps gives None.
        if (std::fabs(ImageY(col, k) - y) < 1.0f) {
            return shown_[static_cast<size_t>(col)][static_cast<size_t>(k)];
        }
    }
    return ENUM_REWARD::None;
}

std::array<ENUM_REWARD, SlotsNode::REEL_COUNT> SlotsNode::MiddleRow() const {
    return {SymbolAt(0, 0.0f), SymbolAt(1, 0.0f), SymbolAt(2, 0.0f)};
}

std::string SlotsNode::GetRewardSprite(ENUM_REWARD type) const {
    auto found = elementSprite.find(type);
    if (found == elementSprite.end()) {
        found = elementSprite.find(ENUM_REWARD::Coin);
    }
    // The empty string is left for a pool that has no coin entry either.
    return found == elementSprite.end() ? std::string() : found->second.sprite;
}

void SlotsNode::ShowSymbol(int32_t c, int32_t k) {
    Engine::Node* image = circularImageList[static_cast<size_t>(c)][static_cast<size_t>(k)].Get();
    if (!image) {
        return;
    }
    const ENUM_REWARD symbol = shown_[static_cast<size_t>(c)][static_cast<size_t>(k)];
    Engine::ImageComponent& picture = image->Image() ? *image->Image() : image->AddImage();
    picture.sprite = GetRewardSprite(symbol);
    picture.raycastTarget = false;
    image->SetSize({SYMBOL_SIZE, SYMBOL_SIZE});
    if (Engine::Node* badge = image->Child(0)) {
        // The picture's first child is the puzzle mark. It has to be switched off again for other
        // symbols, because the same four pictures are reused for the whole strip.
        badge->SetActive(symbol == ENUM_REWARD::PhonePuzzle);
    }
}

void SlotsNode::Bounce(int32_t c) {
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    // Without a first picture there is nothing to see move, so bounce_ stays at zero.
    if (!runtime || !circularImageList[static_cast<size_t>(c)][0]) {
        return;
    }
    const auto set = [this, c](float offset) {
        bounce_[static_cast<size_t>(c)] = offset;
        Place(c);
    };
    runtime->GetScheduler()
        .CreateSequence(this)
        .Append(Engine::Tween::Float(0.0f, -BOUNCE_DISTANCE, BOUNCE_SECONDS, set))
        .Append(Engine::Tween::Float(-BOUNCE_DISTANCE, 0.0f, BOUNCE_SECONDS, set));
}

} // namespace Zembrin
