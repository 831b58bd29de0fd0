// Drives a runtime's frames as a host would while a test waits for something the network delivers.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Runtime.h"

namespace Zembrin::Testing {

// Steps frames (a short sleep between them, as a real frame would take) until `done` holds; the 20 s bound only
// keeps a broken build from hanging. Returns how many frames ran.
inline int StepUntil(Engine::Runtime& runtime, const std::function<bool()>& done, float deltaTime = 1.0f / 60.0f,
                     Engine::Application* app = nullptr) {
    using namespace std::chrono_literals;
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        runtime.Step(deltaTime, app);
        ++frames;
        if (!done()) {
            std::this_thread::sleep_for(2ms);
        }
    }
    return frames;
}

// Keeps stepping frames for `duration`, so a request that should not happen has the time to show up.
inline void StepFor(Engine::Runtime& runtime, std::chrono::milliseconds duration, float deltaTime = 1.0f / 60.0f) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        runtime.Step(deltaTime, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace Zembrin::Testing
