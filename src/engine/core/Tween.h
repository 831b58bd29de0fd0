// One value step of an animation sequence: how long it lasts, its easing curve, and what it drives.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin::Engine {

struct Tween {
    // Called once, when the step first starts playing (before its first Apply): where a tween "from the current
    // value" reads its start. Returns false when the target is already gone; the step then ends silently.
    using Begin = std::function<bool()>;
    // Called with the eased fraction: 0 at the step's start, exactly 1 at its end, and fraction + k on the k-th
    // repeat (from 0) of an incremental loop. Returns false when the target is gone: the step ends silently and
    // is not called again, while the rest of its sequence plays on.
    using Apply = std::function<bool(float eased)>;

    float duration = 0.0f; // seconds; zero jumps to the end value when the step starts
    Ease ease = DEFAULT_EASE;
    Begin begin; // may be empty
    Apply apply; // may be empty (a step that only takes time)

    // A step on one field of a node, played by the step itself instead of through begin and apply: the game's
    // many node animations then cost no callback storage (NodeTweens makes them). It starts from the field's
    // value when the step starts and counts as gone once the node is destroyed (or lacks the field's image).
    enum class NodeField : uint8_t { None, AnchoredPosition, Scale, Rotation, Alpha, Tint, FillAmount };
    NodeField nodeField = NodeField::None;
    NodeHandle node;
    Color from{};  // the field's start, its components in order (x, y for a vector; the first for a number)
    Color to{};

    // What the scheduler runs: begin or the node field's start; false when the target is gone.
    bool Start();
    // apply or the node field's value at `eased`; false when the target is gone. True for a step that only
    // takes time.
    bool Play(float eased);

    Tween& SetEase(Ease curve) {
        ease = curve;
        return *this;
    }

    // A step that hands the eased fraction to `setter`.
    static Tween Custom(float duration, std::function<void(float eased)> setter, Ease ease = DEFAULT_EASE);
    // Values from `from` to `to`, handed to `setter`; at the end the setter gets exactly `to`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                       Ease ease = DEFAULT_EASE);
    static Tween Vector(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter, Ease ease = DEFAULT_EASE);
    static Tween Colour(Color from, Color to, float duration, std::function<void(Color)> setter,
                        Ease ease = DEFAULT_EASE);
    // The same, starting from whatever `getter` gives when the step starts (not when it is built).
    static Tween FloatFrom(std::function<float()> getter, float to, float duration, std::function<void(float)> setter,
                           Ease ease = DEFAULT_EASE);
    static Tween VectorFrom(std::function<Vec2()> getter, Vec2 to, float duration, std::function<void(Vec2)> setter,
                            Ease ease = DEFAULT_EASE);
    static Tween ColourFrom(std::function<Color()> getter, Color to, float duration, std::function<void(Color)> setter,
                            Ease ease = DEFAULT_EASE);

    // Interpolation that gives exactly `from` at 0 and exactly `to` at 1, and carries on past 1.
    static float Lerp(float from, float to, float t);
    static Vec2 Lerp(Vec2 from, Vec2 to, float t);
    static Color Lerp(Color from, Color to, float t);
};

} // namespace Zembrin::Engine
