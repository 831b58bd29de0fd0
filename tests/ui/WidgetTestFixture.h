// The fixture of the widget tests: a fresh runtime with a canvas, the game's frame stepped by hand, and a finger.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/TestReset.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"

namespace Zembrin::Testing {

class WidgetTest : public RuntimeTest {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        Zembrin::TestReset();
        RuntimeTest::SetUp();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Zembrin::TestReset();
    }

    Engine::Node& Canvas() { return runtime->Canvas(); }
    // A 200 x 100 node under `parent` (the canvas when null) with a plain picture that takes presses.
    Engine::Node& Box(const std::string& name, Engine::Node* parent = nullptr) {
        Engine::Node* node = (parent ? parent : &Canvas())->CreateChild(name);
        node->sizeDelta = {200, 100};
        node->AddImage();
        return *node;
    }
    void Step(int frames = 1) { gameFrame.Frames(frames); }
    void Press(const Engine::Node& node) {
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, node.WorldCenter()});
        Step();
    }
    void Release(const Engine::Node& node) {
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, node.WorldCenter()});
        Step();
    }
    void Tap(const Engine::Node& node) {
        Press(node);
        Release(node);
    }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    GameFrame gameFrame;
};

} // namespace Zembrin::Testing
