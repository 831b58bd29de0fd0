// The standard scroll view of a node that carries a scroll rect: the content (a direct child, named by the rect)
// follows the finger on the rect's axes, gives way past the ends, glides on after a release with a speed that
// falls by `decelerationRate` per second, and is pulled back inside when let go past an end. The node itself is
// the viewport. The page scroller sits on it.
//
// Normalized positions run from 0 to 1 on each axis: horizontal 0 = the left end shown, vertical 0 = the bottom
// end shown. The owning panel calls Update every frame. Main thread only.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin {

class ScrollRectView {
public:
    // Speeds below this many pixels per second end a glide.
    static constexpr float STOP_SPEED = 1.0f;

    // Adds a scroll rect to `node` when it has none and installs the drag handlers on it.
    explicit ScrollRectView(Engine::Node& node);
    ~ScrollRectView();
    ScrollRectView(const ScrollRectView&) = delete;
    ScrollRectView& operator=(const ScrollRectView&) = delete;

    // --- settings ---
    float decelerationRate = 0.135f; // share of the glide speed left after one second
    float elasticity = 0.1f;         // about how many seconds the pull back inside takes
    bool inertia = true;             // false: the content stops where the finger lets go

    // Listeners told after the view's own handling of a drag's begin and end (the page scroller).
    std::function<void()> onBeginDrag;
    std::function<void()> onEndDrag;

    // One frame: the drag speed, the glide and the pull back inside.
    void Update(float deltaTime);

    Engine::Node* ViewNode() const { return node_.Get(); }
    Engine::Node* Content() const;
    Engine::Vec2 NormalizedPosition() const;
    // Moves the content so that the position on `axis` (0 horizontal, 1 vertical) is `value`; nothing when the
    // content is not longer than the view on that axis.
    void SetNormalizedPosition(int axis, float value);
    float NormalizedPosition(int axis) const;
    // The content's speed in pixels per second.
    Engine::Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool Dragging() const { return dragging_; }

private:
    struct Bounds {
        Engine::Vec2 min;
        Engine::Vec2 max;
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content lies past the view's ends on each axis (0 inside), for a content moved by `delta`.
    Engine::Vec2 Overshoot(Engine::Vec2 delta) const;
    bool AxisOn(int axis) const;
    void OnBeginDrag(Engine::Vec2 pos);
    void OnDrag(Engine::Vec2 delta);
    void OnEndDrag();

    Engine::NodeHandle node_;
    Engine::Vec2 velocity_{};
    Engine::Vec2 dragStartContent_{};
    Engine::Vec2 dragPointer_{};
    Engine::Vec2 previousContent_{};
    Engine::Vec2 springVelocity_{};
    bool dragging_ = false;
};

} // namespace Zembrin
