// Time run since a moment, as the game's clocks count it: the frames' time, or the device's running clock when
// that went further. Frames stand still while the game is in the background and a long frame counts short, but
// the time away is real: the server clock and the game clock must not fall behind by it.
#pragma once

#include <cstdint>

namespace Zembrin {

class ElapsedTime {
public:
    // No time runs for longer than this (two hundred years): every sum with it stays far inside 64 bits.
    static constexpr int64_t MAX_MILLIS = 200LL * 366 * 86'400'000;

    // Starts counting from now.
    void Restart();
    // Milliseconds since Restart (or since the runtime started, before any Restart), from 0 to MAX_MILLIS.
    int64_t Millis() const;

private:
    double frameSeconds_ = 0.0; // the engine's seconds since start at Restart
    int64_t runningMillis_ = 0; // the device's running clock at Restart
    bool started_ = false;
};

} // namespace Zembrin
