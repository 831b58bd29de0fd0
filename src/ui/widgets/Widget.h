// The base of the game's node components: behaviour a screen node carries (click listeners, fitters, layouts),
// attached through Widgets and driven by it: Awake when added, OnEnable and OnDisable as the node is shown and
// hidden, Start once before the first Update, Update every frame while shown, and the pointer events of the node.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin {

class Widgets;

class Widget : public std::enable_shared_from_this<Widget> {
public:
    Widget() = default;
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The node this widget sits on; null once that node is gone (or before the widget is attached).
    Engine::Node* GetNode() const { return node_.Get(); }
    Engine::NodeHandle GetHandle() const { return node_; }

    // A switched-off widget gets no Update and no pointer events (its node still exists and shows).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Switched on, on a node that exists, is not marked for destruction and is shown in the hierarchy.
    bool IsActiveAndEnabled() const;

protected:
    // Right after the widget was added to its node (its settings already made).
    virtual void Awake() {}
    // Each time the widget starts counting as active and enabled (the first time right after Awake when the
    // node is shown then).
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, in the first frame the widget is active and enabled, before its first Update.
    virtual void Start() {}
    virtual void Update(float /*deltaTime*/) {}
    // When the widget is taken off its node (not when the node itself goes away: the node is gone then).
    virtual void OnRemove() {}

    // Pointer events of the node, for widgets whose WantsPointer is true. A finger going down on the node
    // enters it and presses it; coming up releases it and leaves it.
    virtual bool WantsPointer() const { return false; }
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnBeginDrag() {}
    virtual void OnDrag(Engine::Vec2 /*delta*/) {}
    virtual void OnEndDrag() {}

private:
    friend class Widgets;
    // Runs the enable and disable notices when the effective state changed.
    void Refresh();
    // Whether the frame has anything to do for the widget once it started: false for a class that keeps the
    // do-nothing Update (Widgets::Add tells), so a still screen's frame does not visit it.
    bool hasUpdate_ = true;

    Engine::NodeHandle node_;
    bool enabled_ = true;
    bool active_ = false; // the effective state last notified
    bool started_ = false;
    // The node tree's hierarchy revision when the state was last worked out: until it moves, the state cannot
    // have changed and the frame does not look again.
    uint64_t refreshedAt_ = UINT64_MAX;
};

} // namespace Zembrin
