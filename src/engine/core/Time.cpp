// The device clock, replaceable for the simulated host.
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <time.h>

namespace Zembrin::Engine {
namespace {

// a + b, held at the ends of the range instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

int64_t SystemRunningMillis() {
#if defined(__linux__)
    // The boot clock keeps counting while the device sleeps, as the time away from the game does.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }
#endif
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

DeviceClock::DeviceClock() = default;

int64_t DeviceClock::UtcMillis() const {
    if (useFixed_) {
        return fixed_;
    }
    if (source_) {
        return source_();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t DeviceClock::UtcSeconds() const {
    const int64_t millis = UtcMillis();
    return millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
}

int64_t DeviceClock::RunningMillis() const {
    return useFixed_ ? running_ : SystemRunningMillis();
}

void DeviceClock::SetSource(Source source) {
    source_ = std::move(source);
    useFixed_ = false;
}

void DeviceClock::SetFixed(int64_t utcMillis) {
    if (!useFixed_) {
        // Pinned from here on, the running clock goes on from where the system's was.
        running_ = SystemRunningMillis();
    }
    fixed_ = utcMillis;
    useFixed_ = true;
}

void DeviceClock::AdvanceFixed(int64_t millis) { fixed_ = SaturatingAdd(fixed_, millis); }

void DeviceClock::ElapseFrame(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    frameMillis_ += seconds * 1000.0;
    const auto due = static_cast<int64_t>(std::llround(frameMillis_));
    Elapse(due - frameMillisElapsed_);
    frameMillisElapsed_ = due;
}

void DeviceClock::Elapse(int64_t millis) {
    if (millis <= 0) {
        return;
    }
    fixed_ = SaturatingAdd(fixed_, millis);
    running_ = SaturatingAdd(running_, millis);
}

} // namespace Zembrin::Engine
