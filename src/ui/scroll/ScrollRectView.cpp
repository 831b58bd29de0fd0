// The standard scroll view: following the finger, the glide, and the pull back inside the ends.
#include "ui/scroll/ScrollRectView.h"

#include <algorithm>
#include <cmath>

namespace Zembrin {

using Engine::Node;
using Engine::Vec2;

namespace {

// How quickly the measured drag speed follows the finger (per second).
constexpr float VELOCITY_FOLLOW = 10.0f;
// Pixels per second under which a pull back that is within half a pixel of the end settles on it.
constexpr float SETTLE_SPEED = 20.0f;

// Returns a reference so that the code for both axes can write through it; the const overload
// below also takes temporaries.
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A pull `over` pixels past an end shows as less and less: at most half the view's length.
float Rubber(float over, float viewLength) {
    // For a view 800 long the limit is 400: a pull of 100 shows as 80 and one of 400 as 200. The
    // floor of 1 avoids dividing zero by zero for a view without length.
    const float limit = std::max(1.0f, viewLength * 0.5f);
    return over * limit / (std::fabs(over) + limit);
}

// One step of a critically damped spring from `current` to `target` in about `smoothTime` seconds.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * dt;
    // This approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame
    // cannot make the spring blow up. With smoothTime 0.1 and dt 0.02, x is 0.4 and decay about
    // 0.67; from rest, a distance of 100 shrinks to about 94.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    // The speed is handed back through the reference and has to be passed in again on the next
    // frame, or each step would start from rest.
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

} // namespace

// The scroll rect is added first because Content() finds the content through it. The handlers
// capture this object, so the destructor has to empty them if the node is still there.
ScrollRectView::ScrollRectView(Node& node) : node_(node.Handle()) {
    if (!node.Scroll()) {
        node.AddScroll();
    }
    Engine::PointerHandlers& pointer = node.AddPointer();
    pointer.onBeginDrag = [this](Vec2 pos) { OnBeginDrag(pos); };
    pointer.onDrag = [this](Vec2, Vec2 delta) { OnDrag(delta); };
    pointer.onEndDrag = [this](Vec2) { OnEndDrag(); };
    if (Node* content = Content()) {
        previousContent_ = content->anchoredPosition;
    }
}

ScrollRectView::~ScrollRectView() {
    if (Node* node = node_.Get(); node && node->Pointer()) {
        *node->Pointer() = {};
    }
}

// The content is looked up again on each call and is null when the node or its scroll rect is
// gone, so callers check the result before using it.
Node* ScrollRectView::Content() const {
    const Node* node = node_.Get();
    if (!node || !node->Scroll()) {
        return nullptr;
    }
    return node->Find(node->Scroll()->content);
}

bool ScrollRectView::AxisOn(int axis) const {
    const Node* node = node_.Get();
    if (!node || !node->Scroll()) {
        return false;
    }
    return axis == 0 ? node->Scroll()->horizontal : node->Scroll()->vertical;
}

ScrollRectView::Bounds ScrollRectView::ViewBounds() const {
    const Node* node = node_.Get();
    if (!node) {
        return {};
    }
    const Engine::Rect r = node->LocalRect();
    return {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
}

ScrollRectView::Bounds ScrollRectView::ContentBounds() const {
    const Node* content = Content();
    if (!content) {
        return {};
    }
    // Puts the content's rectangle into the viewport's space, where it can be compared with
    // ViewBounds. At position 50 and scale 2, a rectangle from -100 to 100 spans -150 to 250.
    const Vec2 pos = content->LocalPosition();
    const Engine::Rect r = content->LocalRect();
    const Vec2 s = content->scale;
    const Vec2 min{pos.x + r.x * s.x, pos.y + r.y * s.y};
    return {min, {min.x + r.w * s.x, min.y + r.h * s.y}};
}

// The sign tells the direction, and subtracting the result from the position puts the content back
// on the end. With a view from 0 to 800 and content 2400 long, the start edge may lie from -1600
// to 0: at 50 the result is 50, at -1700 it is -100.
Vec2 ScrollRectView::Overshoot(Vec2 delta) const {
    const Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    content.min += delta;
    content.max += delta;
    Vec2 over{};
    for (int axis = 0; axis < 2; ++axis) {
        const float length = At(content.max, axis) - At(content.min, axis);
        const float viewMin = At(view.min, axis);
        const float viewMax = At(view.max, axis);
        float lo = viewMax - length;
        float hi = viewMin;
        // Here lo would be greater than hi, which std::clamp does not allow, so both take the one
        // resting position.
        if (length < viewMax - viewMin) {
            // Content shorter than the view rests at the start: the left edge, or the top edge.
            lo = hi = axis == 0 ? viewMin : viewMax - length;
        }
        const float min = At(content.min, axis);
        At(over, axis) = min - std::clamp(min, lo, hi);
    }
    return over;
}

float ScrollRectView::NormalizedPosition(int axis) const {
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden = (At(content.max, axis) - At(content.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other. Written this way, the test also catches a length that is not a number.
    if (!(hidden > 0.0f)) {
        return At(view.min, axis) > At(content.min, axis) ? 1.0f : 0.0f;
    }
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

Vec2 ScrollRectView::NormalizedPosition() const {
    return {NormalizedPosition(0), NormalizedPosition(1)};
}

void ScrollRectView::SetNormalizedPosition(int axis, float value) {
    Node* content = Content();
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    const float hidden = (At(bounds.max, axis) - At(bounds.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    if (!content || !(hidden > 0.0f)) {
        return;
    }
    // The inverse of NormalizedPosition: with the view starting at 0 and 1600 pixels hidden, 0.5
    // puts the content's start at -800. The value is not clamped, so one outside 0 to 1 places the
    // content past an end.
    const float wantedMin = At(view.min, axis) - value * hidden;
    // Shifting by the difference works whatever the content's anchor and pivot are.
    At(content->anchoredPosition, axis) += wantedMin - At(bounds.min, axis);
    // Keeps the jump from being measured as finger speed if a drag is under way. The velocity
    // itself is left alone; a caller that wants the content to rest also calls StopMovement.
    At(previousContent_, axis) = At(content->anchoredPosition, axis);
}

void ScrollRectView::OnBeginDrag(Vec2) {
    Node* content = Content();
    if (!content) {
        return;
    }
    dragging_ = true;
    // Touching the content stops a running glide. If there is no content the drag never starts,
    // and the drag and end handlers then do nothing either.
    velocity_ = {};
    dragPointer_ = {};
    dragStartContent_ = content->anchoredPosition;
    previousContent_ = content->anchoredPosition;
    if (onBeginDrag) {
        onBeginDrag();
    }
}

void ScrollRectView::OnDrag(Vec2 delta) {
    Node* content = Content();
    if (!dragging_ || !content) {
        return;
    }
    dragPointer_ += delta;
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) {
            continue;
        }
        // The position is worked out from the drag's start and the whole finger path, not from the
        // last shown position. Otherwise the give past an end would be applied again on every
        // move, and the content would not return with the finger.
        const float wanted = At(dragStartContent_, axis) + At(dragPointer_, axis);
        Vec2 move{};
        At(move, axis) = wanted - At(content->anchoredPosition, axis);
        const float over = At(Overshoot(move), axis);
        const float viewLength = At(view.max, axis) - At(view.min, axis);
        // Taking off the overshoot gives the end itself, and the softened pull is added to that.
        // Inside the ends both terms are 0 and the content follows the finger exactly.
        At(content->anchoredPosition, axis) = wanted - over + Rubber(over, viewLength);
    }
}

void ScrollRectView::OnEndDrag() {
    if (!dragging_) {
        return;
    }
    // The flag is cleared and the velocity kept before the listener runs, so the listener can read
    // the release speed and stop or move the content.
    dragging_ = false;
    if (onEndDrag) {
        onEndDrag();
    }
}

void ScrollRectView::Update(float deltaTime) {
    Node* content = Content();
    // A frame without time is skipped because the drag speed below divides by it.
    if (!content || deltaTime <= 0.0f) {
        return;
    }
    if (dragging_) {
        const Vec2 now = content->anchoredPosition;
        const Vec2 speed = (now - previousContent_) * (1.0f / deltaTime);
        // Blends in part of each frame's speed, about a sixth at 60 frames per second, so one
        // uneven frame does not decide the glide. The cap stops a long frame from going beyond the
        // measured speed.
        const float follow = std::min(1.0f, deltaTime * VELOCITY_FOLLOW);
        velocity_ = velocity_ + (speed - velocity_) * follow;
        previousContent_ = now;
        return;
    }
    const Vec2 over = Overshoot({});
    for (int axis = 0; axis < 2; ++axis) {
        float& pos = At(content->anchoredPosition, axis);
        float& speed = At(velocity_, axis);
        if (!AxisOn(axis)) {
            speed = 0.0f;
            continue;
        }
        // Being past an end comes before the glide and does not depend on inertia. The spring
        // takes over the current speed, so a glide that runs past an end slows and turns back
        // without a jerk.
        if (At(over, axis) != 0.0f) {
            const float target = pos - At(over, axis);
            const float before = pos;
            pos = SpringTowards(pos, target, speed, elasticity, deltaTime);
            // Past the end's line, or within half a pixel of it and nearly still: settle exactly on the end.
            const bool crossed = (pos - target) * (before - target) <= 0.0f;
            if (crossed || (std::fabs(pos - target) < 0.5f && std::fabs(speed) < SETTLE_SPEED)) {
                pos = target;
                speed = 0.0f;
            }
        } else if (inertia) {
            // Raising the rate to the frame time makes the slowdown independent of the frame rate:
            // at the default, a 1/60 s frame keeps about 0.967 of the speed, and 60 of them keep
            // 0.135.
            speed *= std::pow(decelerationRate, deltaTime);
            // The decay alone only approaches zero, so this cut-off is what ends the glide.
            if (std::fabs(speed) < STOP_SPEED) {
                speed = 0.0f;
            }
            pos += speed * deltaTime;
        } else {
            speed = 0.0f;
        }
    }
    previousContent_ = content->anchoredPosition;
}

} // namespace Zembrin
