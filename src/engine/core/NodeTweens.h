// Value steps that animate nodes (position, scale, rotation, alpha, colour, fill) and plain counters.
//
// Each step holds the node through a NodeHandle and starts from the node's value at the moment the step starts.
// When the node is destroyed (or marked for destruction) the step ends silently where it stands: nothing is
// written any more and the rest of the sequence plays on, its callbacks and OnComplete included, so the game's
// flow never hangs on a picture that went away. A panel that closes kills its sequences through its owner.
#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Tween.h"

namespace Zembrin::Engine::NodeTweens {

// anchoredPosition to `to`.
Tween AnchorPos(NodeHandle node, Vec2 to, float duration, Ease ease = DEFAULT_EASE);
// scale to `to` (both axes to the same value in the float form).
Tween Scale(NodeHandle node, Vec2 to, float duration, Ease ease = DEFAULT_EASE);
Tween Scale(NodeHandle node, float to, float duration, Ease ease = DEFAULT_EASE);
// rotation to `toDegrees` (counter-clockwise; no wrapping, so -360 makes a full clockwise turn).
Tween Rotate(NodeHandle node, float toDegrees, float duration, Ease ease = DEFAULT_EASE);
// The node's alpha (which multiplies everything under it).
Tween Fade(NodeHandle node, float toAlpha, float duration, Ease ease = DEFAULT_EASE);
// The node's tint colour.
Tween Tint(NodeHandle node, Color to, float duration, Ease ease = DEFAULT_EASE);
// The image's fill amount; a node without an image counts as gone.
Tween FillAmount(NodeHandle node, float to, float duration, Ease ease = DEFAULT_EASE);
// A number from `from` to `to`, handed to `setter` on every frame (score counters, progress texts); the last
// call gets exactly `to`. The whole-number form rounds to the nearest.
Tween Counter(float from, float to, float duration, std::function<void(float)> setter, Ease ease = DEFAULT_EASE);
Tween Counter(int from, int to, float duration, std::function<void(int)> setter, Ease ease = DEFAULT_EASE);

} // namespace Zembrin::Engine::NodeTweens
