// Per-day keys from the device's local date.
#include "app/TimeTool.h"

#include <cstdint>

#include "app/DateTime.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

// Turns Unix seconds into a local date and joins its parts onto the suffix; the one-argument form
// passes the device clock, not TimeManager's server time, so changing the phone's clock changes
// the key.
std::string TimeTool::CreateDayTimeUniqueId(std::string_view suffix) {
    return CreateDayTimeUniqueId(suffix, Engine::Runtime::Get().Clock().UtcSeconds());
}

std::string TimeTool::CreateDayTimeUniqueId(std::string_view suffix, int64_t unixSeconds) {
    const DateTime local = DateTime::FromUnixSeconds(unixSeconds);
    return std::string(suffix) + "_" + std::to_string(local.Year) + "_" + std::to_string(local.Month) + "_" +
           std::to_string(local.Day);
}

} // namespace Zembrin
