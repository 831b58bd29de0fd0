// Value steps: the builders of float, vector and colour lerps, fixed or starting from the current value.
#include "engine/core/Tween.h"

#include <cmath>
#include <memory>
#include <utility>

namespace Zembrin::Engine {

namespace {

// Builds a step whose two ends are known now. They are captured by value, so later changes to the
// caller's variables have no effect. `begin` stays empty, which Start counts as success.
template <typename T>
Tween Between(T from, T to, float duration, std::function<void(T)> setter, Ease ease) {
    Tween tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.apply = [from, to, set = std::move(setter)](float eased) {
        if (set) {
            set(Tween::Lerp(from, to, eased));
        }
        // There is no target to lose here, so even an empty setter reports true; false would end
        // the step early.
        return true;
    };
    return tween;
}

template <typename T>
Tween FromCurrent(std::function<T()> getter, T to, float duration, std::function<void(T)> setter, Ease ease) {
    // The start is read when the step starts, so begin and apply share it.
    struct State {
        std::function<T()> get;
        std::function<void(T)> set;
        T from{};
        T to{};
    };
    // Copies of the finished Tween share this one State, because copying the callbacks copies only
    // the pointer. Starting one copy therefore resets the start value for the others.
    auto state = std::make_shared<State>(State{std::move(getter), std::move(setter), T{}, to});
    Tween tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.begin = [state] {
        // Without a getter the start equals the target, so the setter receives `to` for the whole
        // step. Until this has run, `from` is only T{}, so Start has to come before Play.
        state->from = state->get ? state->get() : state->to;
        return true;
    };
    tween.apply = [state](float eased) {
        if (state->set) {
            state->set(Tween::Lerp(state->from, state->to, eased));
        }
        return true;
    };
    return tween;
}

} // namespace

Tween Tween::Custom(float duration, std::function<void(float eased)> setter, Ease ease) {
    Tween tween;
    tween.duration = duration;
    tween.ease = ease;
    // The fraction is passed on without Lerp or clamping, so the setter has to cope with values
    // past 1 in an incremental loop.
    tween.apply = [set = std::move(setter)](float eased) {
        if (set) {
            set(eased);
        }
        return true;
    };
    return tween;
}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter, Ease ease) {
    return Between(from, to, duration, std::move(setter), ease);
}

Tween Tween::Vector(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter, Ease ease) {
    return Between(from, to, duration, std::move(setter), ease);
}

Tween Tween::Colour(Color from, Color to, float duration, std::function<void(Color)> setter, Ease ease) {
    return Between(from, to, duration, std::move(setter), ease);
}

Tween Tween::FloatFrom(std::function<float()> getter, float to, float duration, std::function<void(float)> setter,
                       Ease ease) {
    return FromCurrent(std::move(getter), to, duration, std::move(setter), ease);
}

Tween Tween::VectorFrom(std::function<Vec2()> getter, Vec2 to, float duration, std::function<void(Vec2)> setter,
                        Ease ease) {
    return FromCurrent(std::move(getter), to, duration, std::move(setter), ease);
}

Tween Tween::ColourFrom(std::function<Color()> getter, Color to, float duration, std::function<void(Color)> setter,
                        Ease ease) {
    return FromCurrent(std::move(getter), to, duration, std::move(setter), ease);
}

namespace {

// A handle that yields nothing and a node already marked destroyed are treated alike, so Start and
// Play need only one null check.
Node* Alive(const NodeHandle& handle) {
    Node* node = handle.Get();
    return node && !node->IsDestroyed() ? node : nullptr;
}

} // namespace

// For a node field this overwrites `from` with the live value, so anything stored there beforehand
// is lost. Callback steps go through `begin` instead.
bool Tween::Start() {
    if (nodeField == NodeField::None) {
        return !begin || begin();
    }
    Node* target = Alive(node);
    if (!target) {
        return false;
    }
    switch (nodeField) {
    case NodeField::AnchoredPosition:
        // x goes into r and y into g, the same slots Play reads back. Single numbers use r alone,
        // and Tint fills all four.
        from = {target->anchoredPosition.x, target->anchoredPosition.y, 0.0f, 0.0f};
        return true;
    case NodeField::Scale:
        from = {target->scale.x, target->scale.y, 0.0f, 0.0f};
        return true;
    case NodeField::Rotation:
        from = {target->rotation, 0.0f, 0.0f, 0.0f};
        return true;
    case NodeField::Alpha:
        from = {target->alpha, 0.0f, 0.0f, 0.0f};
        return true;
    case NodeField::Tint:
        from = target->color;
        return true;
    case NodeField::FillAmount:
        if (!target->Image()) {
            return false;
        }
        from = {target->Image()->fillAmount, 0.0f, 0.0f, 0.0f};
        return true;
    case NodeField::None:
        break;
    }
    return true;
}

bool Tween::Play(float eased) {
    if (nodeField == NodeField::None) {
        return !apply || apply(eased);
    }
    // The handle is resolved again on each call, since the node may have been destroyed after
    // Start.
    Node* target = Alive(node);
    if (!target) {
        return false;
    }
    // Called only by the two vector cases. From (10, 20) to (30, 60) at 0.5 it gives (20, 40).
    const auto vector = [&] { return Lerp(Vec2{from.r, from.g}, Vec2{to.r, to.g}, eased); };
    switch (nodeField) {
    case NodeField::AnchoredPosition:
        target->anchoredPosition = vector();
        return true;
    case NodeField::Scale:
        target->scale = vector();
        return true;
    case NodeField::Rotation:
        target->rotation = Lerp(from.r, to.r, eased);
        return true;
    case NodeField::Alpha:
        target->alpha = Lerp(from.r, to.r, eased);
        return true;
    case NodeField::Tint:
        target->color = Lerp(from, to, eased);
        return true;
    case NodeField::FillAmount:
        // Checked again although Start did so, because the pointer is dereferenced below and the
        // image may have gone since.
        if (!target->Image()) {
            return false;
        }
        target->Image()->fillAmount = Lerp(from.r, to.r, eased);
        return true;
    case NodeField::None:
        break;
    }
    return true;
}

// std::lerp returns exactly `to` at 1, which from + (to - from) * t can miss through rounding.
// Past 1 it extrapolates: 2 to 6 at 1.5 gives 8.
float Tween::Lerp(float from, float to, float t) {
    return std::lerp(from, to, t);
}

Vec2 Tween::Lerp(Vec2 from, Vec2 to, float t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}

// Alpha is treated like the other channels and nothing is clamped: a channel going from 0.5 to 1
// reaches 1.25 at 1.5.
Color Tween::Lerp(Color from, Color to, float t) {
    return {std::lerp(from.r, to.r, t), std::lerp(from.g, to.g, t), std::lerp(from.b, to.b, t),
            std::lerp(from.a, to.a, t)};
}

} // namespace Zembrin::Engine
