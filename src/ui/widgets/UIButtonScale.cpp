// The press-scale effect of buttons.
#include "ui/widgets/UIButtonScale.h"

#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

UIButtonScale::~UIButtonScale() {
    tween_.Kill();
}

Engine::Node* UIButtonScale::Target() const {
    if (Engine::Node* target = tweenTarget.Get()) {
        return target;
    }
    return GetNode();
}

void UIButtonScale::Awake() {
    if (Engine::Node* target = Target()) {
        mScale = target->scale;
    }
    if (Engine::ClickListener* click = GetNode()->Click()) {
        click->greyOut = false;
        click->pressScale = 1.0f;
    }
}

void UIButtonScale::OnDisable() {
    // Switched off or hidden mid-press: the button is put back at rest, or it would stay small for good.
    tween_.Kill();
    if (Engine::Node* target = Target(); target && moved_) {
        target->scale = mScale;
    }
    moved_ = false;
}

void UIButtonScale::OnRemove() {
    tween_.Kill();
}

void UIButtonScale::SetTweenTarget(Engine::Node* target) {
    tweenTarget = target ? target->Handle() : Engine::NodeHandle();
    if (Engine::Node* t = Target()) {
        mScale = t->scale;
    }
}

void UIButtonScale::TweenTo(Engine::Vec2 scale) {
    Engine::Node* target = Target();
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    if (!target || !runtime) {
        return;
    }
    // A new change replaces the one under way, from wherever the scale stands.
    tween_.Kill();
    moved_ = true;
    tween_ = runtime->GetScheduler().PlayTween(Engine::NodeTweens::Scale(target->Handle(), scale, duration), this);
    if (scale == mScale) {
        // The tween is killed with this widget, so the notice never outlives it.
        tween_.OnComplete([this] { moved_ = false; });
    }
}

} // namespace Zembrin
