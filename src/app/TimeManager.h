// The game's one notion of "now" that changing the phone's clock cannot move: the time service's answer plus the
// real time run since, or the device clock until an answer came (or when none ever does).
#pragma once

#include <cstdint>

#include "app/DateTime.h"
#include "app/ElapsedTime.h"

namespace Zembrin {

class TimeManager {
public:
    // The only server times taken: from 2020-01-01 up to 2100-01-01 (UTC), in seconds. Anything else (a time in
    // milliseconds, a negative or absurd number) is a broken answer, not a date to hand the daily counters to.
    static constexpr int64_t EARLIEST_SERVER_TIME = 1'577'836'800;
    static constexpr int64_t LATEST_SERVER_TIME = 4'102'444'800;
    static constexpr bool IsPlausibleServerTime(int64_t seconds) {
        return seconds >= EARLIEST_SERVER_TIME && seconds < LATEST_SERVER_TIME;
    }

    TimeManager() = default;

    // Unix seconds: the server's time plus the whole seconds run since it came, or the device's UTC clock while
    // no server time has been received. The time run counts the frames, or the device's running clock when that
    // went further (the game in the background, a frame that stalled), so the server clock never falls behind.
    int64_t GetServerTime() const;
    // GetServerTime() as the device's local date and time.
    DateTime GetServerDateTime() const;
    // Takes `time` (Unix seconds) as the server's time now. A time outside the plausible window is refused with a
    // warning and changes nothing.
    void SetServerTime(int64_t time);

    // Whether a server time is in use.
    bool HasServerTime() const { return serverTime_ > 0; }

private:
    int64_t serverTime_ = 0;
    ElapsedTime sinceAnswer_; // real time run since serverTime_ was set
};

} // namespace Zembrin
