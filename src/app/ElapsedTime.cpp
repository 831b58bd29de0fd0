// Elapsed time from the frames and from the device's running clock, whichever went further.
#include "app/ElapsedTime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace Zembrin {

void ElapsedTime::Restart() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    frameSeconds_ = runtime.Time().timeSinceStart;
    runningMillis_ = runtime.Clock().RunningMillis();
    started_ = true;
}

int64_t ElapsedTime::Millis() const {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    const double frames = std::floor((runtime.Time().timeSinceStart - (started_ ? frameSeconds_ : 0.0)) * 1000.0);
    const double limit = static_cast<double>(MAX_MILLIS);
    const int64_t byFrames = frames >= limit ? MAX_MILLIS : frames > 0.0 ? static_cast<int64_t>(frames) : 0;
    int64_t byRunningClock = 0;
    if (started_) {
        // Both readings come from the same never-falling clock; a difference beyond the cap is held there.
        const int64_t now = runtime.Clock().RunningMillis();
        int64_t difference = 0;
        if (__builtin_sub_overflow(now, runningMillis_, &difference)) {
            difference = now > runningMillis_ ? MAX_MILLIS : 0;
        }
        byRunningClock = std::clamp<int64_t>(difference, 0, MAX_MILLIS);
    }
    return std::max(byFrames, byRunningClock);
}

} // namespace Zembrin
