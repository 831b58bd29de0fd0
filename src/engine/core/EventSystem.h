// Turns pointer events into presses, clicks and drags on nodes. The front-most node that takes presses wins:
// later layers before earlier ones, later siblings before earlier ones, children before their parent.
#pragma once

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Node.h"

namespace Zembrin::Engine {

class EventSystem {
public:
    // Roots to hit-test, back to front (the canvas, then the overlay above it).
    void SetRoots(std::vector<Node*> roots) { roots_ = std::move(roots); }

    // The front-most shown node under `canvasPos` that takes presses (an image or text that is a raycast
    // target, or a node with a click listener or pointer handlers), or null.
    Node* HitTest(Vec2 canvasPos) const;
    // The node that a press on `hit` is delivered to: the nearest of it and its parents with a click listener
    // or pointer handlers, or null.
    static Node* Receiver(Node* hit);
    // The node that drags starting on `receiver` go to: the nearest of it and its parents with drag handlers, so
    // a list scrolls when the finger starts on a button in one of its rows.
    static Node* DragReceiver(Node* receiver);

    // Delivers this frame's pointer events.
    void Process(const Input& input);
    // Forgets the current press (when the tree is rebuilt).
    void Reset();

    // Pixels the finger must move before a press becomes a drag.
    static constexpr float DRAG_THRESHOLD = 10.0f;

private:
    Node* HitTestNode(Node* node, Vec2 canvasPos) const;
    void OnDown(Vec2 pos);
    void OnMove(Vec2 pos);
    void OnUp(Vec2 pos);

    std::vector<Node*> roots_;
    NodeHandle pressed_;   // receiver of the current press
    NodeHandle dragger_;   // the nearest of it and its parents that takes drags (a list under a row's button)
    Vec2 pressStart_{};
    Vec2 lastPos_{};
    bool dragging_ = false;
};

} // namespace Zembrin::Engine
