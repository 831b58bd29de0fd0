// The game's one notion of "now" that changing the phone's clock cannot move: the time service's answer plus the
// seconds the engine has run since, or the device clock until an answer came (or when none ever does).
#pragma once

#include <cstdint>

#include "app/DateTime.h"

namespace Zembrin {

class TimeManager {
public:
    TimeManager() = default;

    // Unix seconds: the server's time plus the whole seconds run since it came, or the device's UTC clock while
    // no server time has been received.
    int64_t GetServerTime() const;
    // GetServerTime() as the device's local date and time.
    DateTime GetServerDateTime() const;
    // Takes `time` (Unix seconds) as the server's time now, at the engine's current running time.
    void SetServerTime(int64_t time);

    // Whether a server time is in use (a time of 0 or less counts as none).
    bool HasServerTime() const { return serverTime_ > 0; }

private:
    int64_t serverTime_ = 0;
    double startTime_ = 0.0; // the engine's seconds since start when serverTime_ was set
};

} // namespace Zembrin
