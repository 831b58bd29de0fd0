// The device clock, replaceable for the simulated host.
#include "engine/core/Time.h"

#include <chrono>

namespace Zembrin::Engine {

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

void DeviceClock::SetSource(Source source) {
    source_ = std::move(source);
    useFixed_ = false;
}

void DeviceClock::SetFixed(int64_t utcMillis) {
    fixed_ = utcMillis;
    useFixed_ = true;
}

void DeviceClock::AdvanceFixed(int64_t millis) { fixed_ += millis; }

} // namespace Zembrin::Engine
