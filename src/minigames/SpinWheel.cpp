// The turning disc of the prize wheel.
#include "minigames/SpinWheel.h"

#include <cmath>
#include <utility>

#include "engine/core/Ease.h"

namespace Zembrin {
namespace {

// `degrees` brought into (-360, 0], which looks the same on screen.
double Normalised(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a > 0.0) {
        a -= 360.0;
    }
    // Subtracting 360 from a tiny positive remainder can round to exactly -360, so that end is
    // folded back to 0 to stay within the range.
    return a <= -360.0 ? a + 360.0 : a;
}

int32_t ValidSegment(int32_t segment) {
    const int32_t k = segment % SpinWheel::SEGMENT_COUNT;
    // The remainder keeps the sign of `segment`, so -1 gives -1 and becomes 12 here.
    return k < 0 ? k + SpinWheel::SEGMENT_COUNT : k;
}

} // namespace

SpinWheel::SpinWheel(Engine::Node* disc) : disc_(disc ? disc->Handle() : Engine::NodeHandle()) {
    if (disc) {
        angle_ = Normalised(disc->rotation);
    }
    spinStart_ = angle_;
    Apply();
}

double SpinWheel::RestAngle(int32_t segment) {
    return Normalised(-eachRotate * ValidSegment(segment));
}

void SpinWheel::Idle() {
    state_ = State::Idle;
}

void SpinWheel::Stop() {
    state_ = State::Still;
}

void SpinWheel::Spin(int32_t segment, std::function<void()> onSettle, std::function<void()> onLanded) {
    target_ = ValidSegment(segment);
    // From where the wheel stands (in one turn's range, so a long idle turn counts for nothing), at least ten
    // full turns on to the first angle that shows the segment.
    angle_ = Normalised(angle_);
    spinStart_ = angle_;
    // The clockwise distance from here to the segment's rest angle. From -10 to segment 3 (about
    // -83.08) it is 73.08, so the spin ends at -3683.08, which is -83.08 after ten whole turns.
    double beyond = std::fmod(angle_ - RestAngle(target_), 360.0);
    if (beyond < 0.0) {
        beyond += 360.0;
    }
    spinEnd_ = angle_ - MIN_TURN_DEGREES - beyond;
    elapsed_ = 0.0;
    settled_ = false;
    onSettle_ = std::move(onSettle);
    onLanded_ = std::move(onLanded);
    state_ = State::Spinning;
    Apply();
}

void SpinWheel::RestOn(int32_t segment) {
    target_ = ValidSegment(segment);
    state_ = State::Still;
    angle_ = RestAngle(target_);
    spinStart_ = angle_;
    spinEnd_ = angle_;
    Apply();
}

void SpinWheel::Update(float deltaTime) {
    // Written as a negation so that a NaN frame time is rejected along with zero and negative
    // ones.
    if (!(deltaTime > 0.0f)) {
        return;
    }
    if (state_ == State::Idle) {
        angle_ = Normalised(angle_ - 360.0 * deltaTime / IDLE_SECONDS_PER_TURN);
        Apply();
        return;
    }
    if (state_ != State::Spinning) {
        return;
    }
    elapsed_ += deltaTime;
    const double overshoot = spinEnd_ - OVERSHOOT_DEGREES;
    if (elapsed_ < SPIN_SECONDS) {
        const float t = static_cast<float>(elapsed_ / SPIN_SECONDS);
        angle_ = spinStart_ + (overshoot - spinStart_) * Engine::Evaluate(Engine::Ease::OutQuad, t);
        Apply();
        return;
    }
    // A frame long enough to pass the whole spin still comes through here, so the settle action
    // runs before the landing one.
    if (!settled_) {
        settled_ = true;
        angle_ = overshoot;
        Apply();
        if (onSettle_) {
            std::function<void()> settle = std::move(onSettle_);
            settle();
            if (state_ != State::Spinning) {
                return; // the action stopped or restarted the wheel
            }
        }
    }
    const double settleTime = elapsed_ - SPIN_SECONDS;
    if (settleTime < SETTLE_SECONDS) {
        const float t = static_cast<float>(settleTime / SETTLE_SECONDS);
        angle_ = overshoot + OVERSHOOT_DEGREES * Engine::Evaluate(Engine::Ease::OutQuad, t);
        Apply();
        return;
    }
    // At rest: exactly on the segment, the turns dropped.
    state_ = State::Still;
    angle_ = RestAngle(target_);
    // Shifts the start by the same whole turns dropped from the angle, so TurnedDegrees() still
    // gives the full distance. It needs the new `angle_`, so it must follow that assignment.
    spinStart_ = spinStart_ - spinEnd_ + angle_;
    Apply();
    if (onLanded_) {
        // The state is already Still and the action sits in a local, so it may call Spin(), which
        // replaces `onLanded_`, without destroying the function being run.
        std::function<void()> landed = std::move(onLanded_);
        landed();
    }
}

int32_t SpinWheel::SegmentAtPointer() const {
    // Just short of a full turn this rounds up to 13, which wraps to segment 0: -350 / -27.69 is
    // 12.64.
    return ValidSegment(static_cast<int32_t>(std::lround(-angle_ / eachRotate)));
}

double SpinWheel::OffsetFromSegment() const {
    // Takes the short way round: at -350 the nearest segment is 0, and the raw difference of -350
    // becomes 10.
    double off = std::fmod(angle_ - RestAngle(SegmentAtPointer()), 360.0);
    if (off > 180.0) {
        off -= 360.0;
    } else if (off < -180.0) {
        off += 360.0;
    }
    return off;
}

void SpinWheel::Apply() {
    if (Engine::Node* disc = disc_.Get()) {
        disc->rotation = static_cast<float>(angle_);
    }
}

} // namespace Zembrin
