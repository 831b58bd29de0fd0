// The server time and the device clock that stands in for it.
#include "app/TimeManager.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace Zembrin {

int64_t TimeManager::GetServerTime() const {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    if (serverTime_ > 0) {
        const double elapsed = std::floor(runtime.Time().timeSinceStart - startTime_);
        return serverTime_ + static_cast<int32_t>(elapsed);
    }
    return runtime.Clock().UtcSeconds();
}

DateTime TimeManager::GetServerDateTime() const {
    return DateTime::FromUnixSeconds(GetServerTime());
}

void TimeManager::SetServerTime(int64_t time) {
    serverTime_ = time;
    startTime_ = Engine::Runtime::Get().Time().timeSinceStart;
}

} // namespace Zembrin
