// Shared set-up of the scroll view tests: a fresh runtime, nodes for a viewport and its content, frames that
// deliver queued pointer events and then update the views, and checks that a position is a real number.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "support/TestRuntime.h"

namespace Zembrin::Testing {

inline constexpr float FRAME = 1.0f / 60.0f;

inline bool Finite(Engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

class ScrollTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_TEST_FIXTURES "/scroll"; }

    // A viewport of `viewportSize` at the canvas centre with a content child of `contentSize`.
    void MakeNodes(Engine::Vec2 viewportSize, Engine::Vec2 contentSize) {
        viewport = runtime->Canvas().CreateChild("viewport");
        viewport->sizeDelta = viewportSize;
        viewport->clipChildren = true;
        content = viewport->CreateChild("content");
        content->sizeDelta = contentSize;
    }

    // Every view the frames update, in this order, after the runtime delivered the frame's input.
    void Drive(std::function<void(float)> update) { updates.push_back(std::move(update)); }

    void Frame(float dt = FRAME) {
        runtime->Step(dt, nullptr);
        for (auto& update : updates) {
            update(dt);
        }
    }
    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            Frame(dt);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / FRAME))); }

    // Pointer events for the next frame.
    void Down(Engine::Vec2 pos) { Queue(Engine::PointerEvent::Kind::Down, pos); }
    void Move(Engine::Vec2 pos) { Queue(Engine::PointerEvent::Kind::Move, pos); }
    void Up(Engine::Vec2 pos) { Queue(Engine::PointerEvent::Kind::Up, pos); }
    void Queue(Engine::PointerEvent::Kind kind, Engine::Vec2 pos) { runtime->GetInput().QueuePointer({kind, pos}); }

    // A drag from the viewport's centre by `step` per frame for `frames` frames; the finger lifts in the frame of
    // the last movement, or, with `liftLater`, one still frame after it (as a finger does).
    Engine::Vec2 Drag(Engine::Vec2 step, int frames, bool liftLater = false) {
        Engine::Vec2 pos = viewport->WorldCenter();
        Down(pos);
        Frame();
        for (int i = 0; i < frames; ++i) {
            pos += step;
            Move(pos);
            if (i + 1 == frames && !liftLater) {
                Up(pos);
            }
            Frame();
        }
        if (liftLater) {
            Up(pos);
            Frame();
        }
        return pos;
    }

    Engine::Node* viewport = nullptr;
    Engine::Node* content = nullptr;
    std::vector<std::function<void(float)>> updates;
};

} // namespace Zembrin::Testing
