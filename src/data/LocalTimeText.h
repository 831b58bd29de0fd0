// Texts of a moment in the device's local time, as the player's record keeps its dates and time stamps.
#pragma once

#include <cstdint>
#include <string>

namespace Zembrin {

// "yyyyMMdd" of the local calendar date at `unixSeconds`.
std::string LocalDateText(int64_t unixSeconds);
// "yyyy-MM-dd HH:mm:ss" of the local time at `unixSeconds`.
std::string LocalDateTimeText(int64_t unixSeconds);

} // namespace Zembrin
