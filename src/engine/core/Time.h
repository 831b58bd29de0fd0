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

// The device's UTC clock in milliseconds since 1970; the headless host and tests replace it.
class DeviceClock {
public:
    using Source = std::function<int64_t()>;
    DeviceClock();
    int64_t UtcMillis() const;
    int64_t UtcSeconds() const { return UtcMillis() / 1000; }
    // Replaces the source (an empty source restores the system clock).
    void SetSource(Source source);
    // Pins the clock to a fixed time; AdvanceFixed moves it on (used by the simulated clock).
    void SetFixed(int64_t utcMillis);
    void AdvanceFixed(int64_t millis);

private:
    Source source_;
    int64_t fixed_ = 0;
    bool useFixed_ = false;
};

} // namespace Zembrin::Engine
