// The named easing curves of tweens, and their names as templates and screens write them ("OutBack").
#pragma once

#include <optional>
#include <string_view>

namespace Zembrin::Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve a tween gets when its maker names none.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction for a time fraction t. t is clamped to [0, 1]; the result is exactly 0 at t = 0 and exactly
// 1 at t = 1 (Back and Elastic curves leave that range in between).
float Evaluate(Ease ease, float t);

// "OutBack" gives Ease::OutBack; letter case is ignored. Empty for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
// The curve's name as EaseFromName reads it.
std::string_view EaseName(Ease ease);

} // namespace Zembrin::Engine
