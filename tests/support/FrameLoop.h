// Drives the game's frames as a host would while a test waits for something the network delivers.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "support/GameFrame.h"

namespace Zembrin::Testing {

// Steps frames of `deltaTime` (the frame's rate when not given; a short sleep between them, as a real frame would
// take) until `done` holds; the 20 s bound only keeps a broken build from hanging. Returns how many frames ran.
inline int StepUntil(GameFrame& frame, const std::function<bool()>& done,
                     std::optional<float> deltaTime = std::nullopt) {
    using namespace std::chrono_literals;
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        frame.FrameOf(deltaTime.value_or(frame.FrameTime()));
        ++frames;
        if (!done()) {
            std::this_thread::sleep_for(2ms);
        }
    }
    return frames;
}

// Keeps stepping frames for `duration`, so a request that should not happen has the time to show up.
inline void StepFor(GameFrame& frame, std::chrono::milliseconds duration,
                    std::optional<float> deltaTime = std::nullopt) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        frame.FrameOf(deltaTime.value_or(frame.FrameTime()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace Zembrin::Testing
