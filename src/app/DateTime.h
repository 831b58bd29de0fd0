// A moment as the device's local calendar and clock show it, made from Unix time.
#pragma once

#include <cstdint>

namespace Zembrin {

struct DateTime {
    int64_t UnixSeconds = 0; // whole seconds since 1970-01-01 UTC
    int Year = 1970;
    int Month = 1; // 1..12
    int Day = 1;   // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 4; // 0 = Sunday (1970-01-01 was a Thursday)

    // The local date and time at `unixSeconds` (or `unixMillis`) in the device's time zone.
    static DateTime FromUnixSeconds(int64_t unixSeconds);
    static DateTime FromUnixMillis(int64_t unixMillis);

private:
    // The calendar fields of `seconds`; a moment the C library cannot place keeps the 1970 fields.
    static DateTime FromParts(int64_t seconds, int millisecond);
};

} // namespace Zembrin
