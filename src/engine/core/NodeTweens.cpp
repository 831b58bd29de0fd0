// Node value steps: each reads its start from the node when it starts and stops quietly once the node is gone.
#include "engine/core/NodeTweens.h"

#include <cmath>
#include <memory>
#include <utility>

namespace Zembrin::Engine::NodeTweens {

namespace {

Node* Alive(const NodeHandle& handle) {
    Node* node = handle.Get();
    return node && !node->IsDestroyed() ? node : nullptr;
}

// A step on one field of a node: `Field` gives a pointer to the value on a live node, or null when the node
// lacks what carries it.
template <typename T, typename Field>
Tween OnNode(NodeHandle handle, T to, float duration, Ease ease, Field field) {
    struct State {
        NodeHandle node;
        T from{};
        T to{};
    };
    auto state = std::make_shared<State>(State{std::move(handle), T{}, to});
    Tween tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.begin = [state, field] {
        Node* node = Alive(state->node);
        T* value = node ? field(*node) : nullptr;
        if (!value) {
            return false;
        }
        state->from = *value;
        return true;
    };
    tween.apply = [state, field](float eased) {
        Node* node = Alive(state->node);
        T* value = node ? field(*node) : nullptr;
        if (!value) {
            return false;
        }
        *value = Tween::Lerp(state->from, state->to, eased);
        return true;
    };
    return tween;
}

} // namespace

Tween AnchorPos(NodeHandle node, Vec2 to, float duration, Ease ease) {
    return OnNode(std::move(node), to, duration, ease, [](Node& n) { return &n.anchoredPosition; });
}

Tween Scale(NodeHandle node, Vec2 to, float duration, Ease ease) {
    return OnNode(std::move(node), to, duration, ease, [](Node& n) { return &n.scale; });
}

Tween Scale(NodeHandle node, float to, float duration, Ease ease) {
    return Scale(std::move(node), Vec2{to, to}, duration, ease);
}

Tween Rotate(NodeHandle node, float toDegrees, float duration, Ease ease) {
    return OnNode(std::move(node), toDegrees, duration, ease, [](Node& n) { return &n.rotation; });
}

Tween Fade(NodeHandle node, float toAlpha, float duration, Ease ease) {
    return OnNode(std::move(node), toAlpha, duration, ease, [](Node& n) { return &n.alpha; });
}

Tween Tint(NodeHandle node, Color to, float duration, Ease ease) {
    return OnNode(std::move(node), to, duration, ease, [](Node& n) { return &n.color; });
}

Tween FillAmount(NodeHandle node, float to, float duration, Ease ease) {
    return OnNode(std::move(node), to, duration, ease,
                  [](Node& n) { return n.Image() ? &n.Image()->fillAmount : nullptr; });
}

Tween Counter(float from, float to, float duration, std::function<void(float)> setter, Ease ease) {
    return Tween::Float(from, to, duration, std::move(setter), ease);
}

Tween Counter(int from, int to, float duration, std::function<void(int)> setter, Ease ease) {
    // Interpolated in double so that counts beyond float's whole-number range stay exact at the ends.
    return Tween::Custom(
        duration,
        [from, to, set = std::move(setter)](float eased) {
            if (!set) {
                return;
            }
            const double value = static_cast<double>(from) +
                                 (static_cast<double>(to) - static_cast<double>(from)) * static_cast<double>(eased);
            set(eased == 1.0f ? to : static_cast<int>(std::lround(value)));
        },
        ease);
}

} // namespace Zembrin::Engine::NodeTweens
