// Frame time and the device clock. Game logic reads time from the frame, never from the operating system.
#pragma once

#include <cstdint>
#include <functional>

namespace Zembrin::Engine {

struct FrameTime {
    float deltaTime = 0.0f;       // seconds since the previous frame
    double timeSinceStart = 0.0;  // seconds since the host started, summed from the frames
    uint64_t frameCount = 0;      // frames completed before this one
};

// The device's clocks: its UTC clock in milliseconds since 1970, which the player can set, and a running clock
// that only real time moves (it counts on while the game is in the background and is not moved by setting the
// UTC clock). The headless host and tests pin both and move them by hand.
class DeviceClock {
public:
    using Source = std::function<int64_t()>;
    DeviceClock();
    int64_t UtcMillis() const;
    // Whole seconds, rounded down (a moment before 1970 too).
    int64_t UtcSeconds() const;
    // Milliseconds of real time from an arbitrary start; never goes back.
    int64_t RunningMillis() const;
    // Replaces the UTC source (an empty source restores the system clock); the running clock is the system's.
    void SetSource(Source source);
    // Pins the UTC clock to a fixed time, as a player setting the device's clock does: no real time passes.
    void SetFixed(int64_t utcMillis);
    // Moves the pinned UTC clock by `millis`, again without real time passing.
    void AdvanceFixed(int64_t millis);
    // Simulated real time passes: the pinned UTC clock and the running clock both move on by `millis` (0 or more).
    void Elapse(int64_t millis);
    // A simulated frame of `seconds` passes (Runtime::Step calls it for a pinned clock): both clocks move on by
    // whole milliseconds, the fractions carried over, so that many frames add up exactly.
    void ElapseFrame(double seconds);
    bool IsFixed() const { return useFixed_; }

private:
    Source source_;
    int64_t fixed_ = 0;
    int64_t running_ = 0; // the simulated running clock, while pinned
    double frameMillis_ = 0.0; // simulated frames' time, and the part of it the clocks have moved by
    int64_t frameMillisElapsed_ = 0;
    bool useFixed_ = false;
};

} // namespace Zembrin::Engine
