// The turning disc of the prize wheel: the slow idle turn, and a spin that brings a chosen segment under the
// pointer after at least ten full turns, an overshoot of 15 degrees and a settle back. During a spin the angle is
// worked out from the time since the spin began, never added up frame by frame, so any frame time, one very long
// frame included, ends on exactly the same angle. It runs with or without a node (tests drive it directly).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"

namespace Zembrin {

class SpinWheel {
public:
    static constexpr int32_t SEGMENT_COUNT = 13;
    // The angle of one segment (360 / 13). Segment k sits that many degrees times k counter-clockwise from the
    // pointer when the wheel stands at 0, so the wheel at -eachRotate * k shows it under the pointer.
    static constexpr double eachRotate = 360.0 / SEGMENT_COUNT;
    // A spin turns clockwise at least this far before its overshoot, slowing all the way (quadratic ease-out),
    // overshoots by OVERSHOOT_DEGREES and settles back over SETTLE_SECONDS.
    static constexpr double MIN_TURN_DEGREES = 3600.0;
    static constexpr double OVERSHOOT_DEGREES = 15.0;
    static constexpr float SPIN_SECONDS = 4.0f;
    static constexpr float SETTLE_SECONDS = 0.33f;
    // The idle turn: one full clockwise turn in this time.
    static constexpr float IDLE_SECONDS_PER_TURN = 30.0f;

    // `disc` is the node that turns (null: the wheel turns without a picture).
    explicit SpinWheel(Engine::Node* disc);

    // The slow turn of the wheel at rest, from where it stands.
    void Idle();
    // Holds the wheel where it stands.
    void Stop();
    // Turns the wheel onto `segment` (0..12; another value is taken modulo 13). `onSettle` runs when the
    // overshoot is reached and the wheel starts back, `onLanded` once it rests on the segment; each runs once.
    void Spin(int32_t segment, std::function<void()> onSettle, std::function<void()> onLanded);
    // Puts the wheel at rest on `segment` at once (a prize shown again at the next visit).
    void RestOn(int32_t segment);
    // Advances the wheel by the frame time.
    void Update(float deltaTime);

    bool IsSpinning() const { return state_ == State::Spinning; }
    bool IsIdling() const { return state_ == State::Idle; }
    // The wheel's rotation in degrees, counter-clockwise (the node's rotation).
    double Angle() const { return angle_; }
    // The segment nearest the pointer at the current angle.
    int32_t SegmentAtPointer() const;
    // How far off the middle of that segment the pointer is, in degrees (0 at rest after a spin).
    double OffsetFromSegment() const;
    // Clockwise degrees turned since the current or last spin began.
    double TurnedDegrees() const { return spinStart_ - angle_; }
    // The segment the current or last spin is for (-1 before any).
    int32_t Target() const { return target_; }

    // The angle of the wheel at rest on `segment`, in (-360, 0].
    static double RestAngle(int32_t segment);

private:
    enum class State { Still, Idle, Spinning };
    void Apply();

    Engine::NodeHandle disc_;
    State state_ = State::Still;
    double angle_ = 0.0;
    int32_t target_ = -1;
    double spinStart_ = 0.0;
    double spinEnd_ = 0.0; // the angle at rest, before the normalisation that follows the landing
    double elapsed_ = 0.0;
    bool settled_ = false;
    std::function<void()> onSettle_;
    std::function<void()> onLanded_;
};

} // namespace Zembrin
