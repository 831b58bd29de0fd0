// Hit-testing and the delivery of presses, clicks and drags.
#include "engine/core/EventSystem.h"

namespace Zembrin::Engine {
namespace {

// Finds the node a pointer event belongs to and calls its handlers. Process replays the frame's
// events in order: OnDown picks the receiver and the drag receiver, OnMove turns the press into a
// drag once it has gone far enough, and OnUp ends the drag or clicks. Between events the nodes are
// kept as handles and looked up afresh, so each step copes with a node that is no longer there.
bool TakesPress(const Node& node) {
    if (node.Click() || node.Pointer()) {
        return true;
    }
    if (const ImageComponent* image = node.Image(); image && image->raycastTarget) {
        return true;
    }
    if (const TextComponent* text = node.Text(); text && text->raycastTarget) {
        return true;
    }
    return false;
}

// Takes the point into the node's own space, so the plain rectangle test also holds for a turned
// or scaled node.
bool Inside(const Node& node, Vec2 canvasPos) {
    const Vec2 local = node.LocalToWorld().Inverse().Apply(canvasPos);
    return node.LocalRect().Contains(local);
}

} // namespace

Node* EventSystem::HitTestNode(Node* node, Vec2 canvasPos) const {
    // Returning before the children are visited hides the whole subtree, however opaque a child is
    // itself.
    if (!node->ActiveSelf() || node->IsDestroyed() || node->alpha <= 0.0f) {
        return nullptr;
    }
    // Only clipping nodes rule out their children this way; under any other, a child reaching
    // outside its parent can still be hit.
    if (node->clipChildren && !Inside(*node, canvasPos)) {
        return nullptr;
    }
    const auto& children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Node* hit = HitTestNode(it->get(), canvasPos)) {
            return hit;
        }
    }
    if (TakesPress(*node) && Inside(*node, canvasPos)) {
        return node;
    }
    return nullptr;
}

Node* EventSystem::HitTest(Vec2 canvasPos) const {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if (*it) {
            if (Node* hit = HitTestNode(*it, canvasPos)) {
                return hit;
            }
        }
    }
    return nullptr;
}

// A hit image with no listener on it or above it gives null, yet it still blocks whatever lies
// behind it. A disabled click listener counts as a receiver too, so the press doesn't pass to a
// parent.
Node* EventSystem::Receiver(Node* hit) {
    for (Node* n = hit; n; n = n->Parent()) {
        if (n->Click() || n->Pointer()) {
            return n;
        }
    }
    return nullptr;
}

Node* EventSystem::DragReceiver(Node* receiver) {
    for (Node* n = receiver; n; n = n->Parent()) {
        const PointerHandlers* ptr = n->Pointer();
        if (ptr && (ptr->onBeginDrag || ptr->onDrag || ptr->onEndDrag)) {
            return n;
        }
    }
    return nullptr;
}

void EventSystem::Process(const Input& input) {
    for (size_t i = 0; i < input.PointerEventCount(); ++i) {
        const PointerEvent& e = input.PointerEventAt(i);
        switch (e.kind) {
        case PointerEvent::Kind::Down: OnDown(e.canvasPos); break;
        case PointerEvent::Kind::Move: OnMove(e.canvasPos); break;
        case PointerEvent::Kind::Up: OnUp(e.canvasPos); break;
        }
    }
}

// Drops the press silently: neither onUp nor onEndDrag is called.
void EventSystem::Reset() {
    if (Node* n = pressed_.Get(); n && n->Click()) {
        n->Click()->pressed = false;
    }
    pressed_ = NodeHandle();
    dragger_ = NodeHandle();
    dragging_ = false;
}

void EventSystem::OnDown(Vec2 pos) {
    // A second Down without an Up between them abandons the first press.
    Reset();
    pressStart_ = pos;
    lastPos_ = pos;
    Node* receiver = Receiver(HitTest(pos));
    if (!receiver) {
        return;
    }
    pressed_ = receiver->Handle();
    if (ClickListener* click = receiver->Click(); click && click->enabled) {
        click->pressed = true;
    }
    if (PointerHandlers* ptr = receiver->Pointer(); ptr && ptr->onDown) {
        ptr->onDown(pos);
    }
    // A list under the button hears the press too, as the start of a possible drag (it stops gliding).
    Node* dragger = DragReceiver(receiver);
    dragger_ = dragger ? dragger->Handle() : NodeHandle();
    if (dragger && dragger != receiver && dragger->Pointer()->onDown) {
        dragger->Pointer()->onDown(pos);
    }
}

void EventSystem::OnMove(Vec2 pos) {
    Node* receiver = pressed_.Get();
    const Vec2 delta = pos - lastPos_;
    // Updated even when nothing is pressed, so delta always spans just the step since the last
    // event.
    lastPos_ = pos;
    if (!receiver) {
        return;
    }
    Node* dragger = dragger_.Get();
    PointerHandlers* ptr = dragger ? dragger->Pointer() : nullptr;
    // Measures the straight distance from the start, not the path: (6, 8) away is 10 and begins a
    // drag. It then stays a drag even if the finger returns, and the click is lost even when no
    // node takes drags.
    if (!dragging_ && (pos - pressStart_).Length() >= DRAG_THRESHOLD) {
        dragging_ = true;
        // A finger that starts dragging is no longer tapping the button under it.
        if (ClickListener* click = receiver->Click()) {
            click->pressed = false;
        }
        if (ptr && ptr->onBeginDrag) {
            // The same move goes on to onDrag. With a press at x = 0 and moves to 6 and 12, this
            // gets 0, then onDrag gets 12 with a delta of 6.
            ptr->onBeginDrag(pressStart_);
        }
    }
    if (dragging_ && ptr && ptr->onDrag) {
        ptr->onDrag(pos, delta);
    }
}

void EventSystem::OnUp(Vec2 pos) {
    Node* receiver = pressed_.Get();
    Node* dragger = dragger_.Get();
    const bool wasDragging = dragging_;
    // Cleared before any handler runs, so handlers find no press in progress.
    pressed_ = NodeHandle();
    dragger_ = NodeHandle();
    dragging_ = false;
    if (dragger && wasDragging && dragger->Pointer()->onEndDrag) {
        dragger->Pointer()->onEndDrag(pos);
    }
    // A receiver that is its own dragger is left to the call further down, so it hears onUp once.
    if (dragger && dragger != receiver && dragger->Pointer()->onUp) {
        dragger->Pointer()->onUp(pos);
    }
    if (!receiver) {
        return;
    }
    ClickListener* click = receiver->Click();
    if (click) {
        click->pressed = false;
    }
    if (PointerHandlers* ptr = receiver->Pointer(); ptr && ptr->onUp) {
        ptr->onUp(pos);
    }
    // A click needs the finger to come up on the same receiver it went down on, without a drag.
    if (!wasDragging && click && click->enabled && click->onClick && receiver->ActiveInHierarchy() &&
        Receiver(HitTest(pos)) == receiver) {
        auto onClick = click->onClick;  // the handler may destroy or rewire the button
        onClick();
    }
}

} // namespace Zembrin::Engine
