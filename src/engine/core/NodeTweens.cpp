// Node value steps: each reads its start from the node when it starts and stops quietly once the node is gone (the
// step plays the field itself: see Tween::NodeField).
#include "engine/core/NodeTweens.h"

#include <cmath>
#include <memory>
#include <utility>

namespace Zembrin::Engine::NodeTweens {

namespace {

// Builds the tweens that move a node's fields and the counters that feed numbers to a setter. The
// node builders end in one OnNode overload, which packs the handle, field, target, duration and
// ease into a Tween; building one neither reads nor changes the node. Each target travels as a
// Color: a float fills the first component, a Vec2 the first two, and the rest are zero filler.
// Counters involve no node and pass their setter on instead.
Tween OnNode(NodeHandle handle, Tween::NodeField field, Color to, float duration, Ease ease) {
    Tween tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.nodeField = field;
    tween.node = std::move(handle);
    tween.to = to;
    return tween;
}

Tween OnNode(NodeHandle handle, Tween::NodeField field, Vec2 to, float duration, Ease ease) {
    return OnNode(std::move(handle), field, Color{to.x, to.y, 0.0f, 0.0f}, duration, ease);
}

Tween OnNode(NodeHandle handle, Tween::NodeField field, float to, float duration, Ease ease) {
    return OnNode(std::move(handle), field, Color{to, 0.0f, 0.0f, 0.0f}, duration, ease);
}

} // namespace

Tween AnchorPos(NodeHandle node, Vec2 to, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::AnchoredPosition, to, duration, ease);
}

Tween Scale(NodeHandle node, Vec2 to, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::Scale, to, duration, ease);
}

// The Vec2 argument selects the overload above, so this form does not call itself.
Tween Scale(NodeHandle node, float to, float duration, Ease ease) {
    return Scale(std::move(node), Vec2{to, to}, duration, ease);
}

Tween Rotate(NodeHandle node, float toDegrees, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::Rotation, toDegrees, duration, ease);
}

Tween Fade(NodeHandle node, float toAlpha, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::Alpha, toAlpha, duration, ease);
}

// The colour is passed on unchanged, so all four components are target values here, with no
// filler.
Tween Tint(NodeHandle node, Color to, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::Tint, to, duration, ease);
}

Tween FillAmount(NodeHandle node, float to, float duration, Ease ease) {
    return OnNode(std::move(node), Tween::NodeField::FillAmount, to, duration, ease);
}

Tween Counter(float from, float to, float duration, std::function<void(float)> setter, Ease ease) {
    return Tween::Float(from, to, duration, std::move(setter), ease);
}

Tween Counter(int from, int to, float duration, std::function<void(int)> setter, Ease ease) {
    // Interpolated in double so that counts beyond float's whole-number range stay exact at the ends.
    return Tween::Custom(
        duration,
        [from, to, set = std::move(setter)](float eased) {
            // Without a setter the step still lasts its full duration but reports nothing; calling
            // an empty std::function would throw.
            if (!set) {
                return;
            }
            // Both ends are widened before the subtraction, so a distance too large for int does
            // not overflow. From 10 to 20 at eased 0.25 gives 12.5, which lround takes to 13. At
            // exactly 1 the target is passed directly, without arithmetic.
            const double value = static_cast<double>(from) +
                                 (static_cast<double>(to) - static_cast<double>(from)) * static_cast<double>(eased);
            set(eased == 1.0f ? to : static_cast<int>(std::lround(value)));
        },
        ease);
}

} // namespace Zembrin::Engine::NodeTweens
