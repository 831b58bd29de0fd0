// The server time and the device clock that stands in for it.
#include "app/TimeManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

int64_t TimeManager::GetServerTime() const {
    if (serverTime_ > 0) {
        // Inside the plausible window plus at most two centuries: no sum here comes near the 64-bit range.
        return serverTime_ + sinceAnswer_.Millis() / 1000;
    }
    return Engine::Runtime::Get().Clock().UtcSeconds();
}

DateTime TimeManager::GetServerDateTime() const {
    return DateTime::FromUnixSeconds(GetServerTime());
}

void TimeManager::SetServerTime(int64_t time) {
    if (!IsPlausibleServerTime(time)) {
        Engine::Log::Warning("server clock: " + std::to_string(time) +
                             " is not a time in seconds between 2020 and 2100; the clock stays as it was");
        return;
    }
    serverTime_ = time;
    sinceAnswer_.Restart();
}

} // namespace Zembrin
