// Local date and time from Unix time, through the C library's time-zone rules.
#include "app/DateTime.h"

#include <ctime>

namespace Zembrin {

namespace {

// The local date and time at `seconds` and `millis` (0..999) past it.
DateTime FromParts(int64_t seconds, int64_t millis) {
    DateTime result;
    result.UnixSeconds = seconds;
    result.Millisecond = static_cast<int>(millis);
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) {
        return result;
    }
    result.Year = local.tm_year + 1900;
    result.Month = local.tm_mon + 1;
    result.Day = local.tm_mday;
    result.Hour = local.tm_hour;
    result.Minute = local.tm_min;
    result.Second = local.tm_sec;
    result.DayOfWeek = local.tm_wday;
    return result;
}

} // namespace

DateTime DateTime::FromUnixSeconds(int64_t unixSeconds) {
    // Not through milliseconds: every second count is a moment, but a thousand times one beyond 2^63 / 1000
    // overflows.
    return FromParts(unixSeconds, 0);
}

DateTime DateTime::FromUnixMillis(int64_t unixMillis) {
    // Division that rounds towards minus infinity, so a moment before 1970 keeps a millisecond part of 0..999.
    int64_t seconds = unixMillis / 1000;
    int64_t millis = unixMillis % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    return FromParts(seconds, millis);
}

} // namespace Zembrin
