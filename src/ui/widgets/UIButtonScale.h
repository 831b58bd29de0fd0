// The press-scale effect: a button shrinks a little while the finger is on it and springs back on release.
// It takes over the engine's own press look on its node (the engine would shrink the button a second time)
// and its disabled tint (a button with this effect is greyed by the grey-out effect, if at all).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class UIButtonScale : public Widget {
public:
    ~UIButtonScale() override;

    // The node that scales; the own node when unset. Set it before the widget wakes (Widgets::Add's
    // configure), or through SetTweenTarget, which reads the rest scale again.
    Engine::NodeHandle tweenTarget;
    Engine::Vec2 hover{1.0f, 1.0f};     // factor of the rest scale while the finger is over the button
    Engine::Vec2 pressed{0.95f, 0.95f}; // factor while it is pressed
    float duration = 0.2f;              // seconds of each change
    Engine::Vec2 mScale{1.0f, 1.0f};    // the rest scale, read when the widget wakes

    void SetTweenTarget(Engine::Node* target);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnRemove() override;
    bool WantsPointer() const override { return true; }
    void OnPointerEnter() override { TweenTo(mScale * hover); }
    void OnPointerExit() override { TweenTo(mScale); }
    void OnPointerDown() override { TweenTo(mScale * pressed); }
    void OnPointerUp() override { TweenTo(mScale); }

private:
    Engine::Node* Target() const;
    void TweenTo(Engine::Vec2 scale);

    Engine::SequenceHandle tween_;
    bool moved_ = false; // this effect has taken the target away from its rest scale
};

} // namespace Zembrin
