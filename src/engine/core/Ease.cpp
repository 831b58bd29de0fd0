// The easing curves: the usual polynomial, sine, exponential, circular, back, elastic and bounce shapes.
#include "engine/core/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace Zembrin::Engine {

namespace {

// Maps a tween's time fraction to its eased fraction, and curves to and from their names. Evaluate
// settles the ends itself and leaves the open interval between them to Curve, which holds one
// formula per curve and shares OutBounce among the three bounce forms. The name functions both
// read the NAMES table. Nothing here changes after start, so calls don't depend on one another.
constexpr double PI = 3.14159265358979323846;
// How far Back curves overshoot (the customary 10 %), and the wider overshoot of the in-out form.
constexpr double BACK = 1.70158;
// About 2.595.
constexpr double BACK_IN_OUT = BACK * 1.525;
// Elastic curves: three wobbles over the curve (a third of a turn per tenth), and the in-out form's period.
constexpr double ELASTIC = 2.0 * PI / 3.0;
constexpr double ELASTIC_IN_OUT = 2.0 * PI / 4.5;

// Entries must stand in the order of the enum, because EaseName uses the enum's value as the
// index. A curve added to the enum needs its entry at the same place; a table left short would end
// in entries with empty names.
constexpr std::array<std::pair<std::string_view, Ease>, EASE_COUNT> NAMES{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};

// Four arcs of one parabola, each narrower and shallower than the last. Since n is d squared, the
// first reaches 1 at t = 1/d, and each later one starts and ends at 1, so the arcs join without a
// jump.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        // Centres the arc on its lowest point: at t = 1.5/d the result is 0.75, and half a unit of
        // 1/d to either side adds 0.25, giving 1.
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Expects t strictly between 0 and 1. Some formulas miss the ends, as InExpo would give 2^-10
// rather than 0 at t = 0, and the circular ones would take the root of a negative number beyond
// them.
double Curve(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0 - std::cos(t * PI / 2.0);
    case Ease::OutSine:
        return std::sin(t * PI / 2.0);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1.0) / 2.0;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::InOutQuad:
        // The in-out forms squeeze the In curve into the first half and its mirror image into the
        // second: here t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0 - std::pow(1.0 - t, 3.0);
    case Ease::InOutCubic:
        return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.0 - std::pow(1.0 - t, 4.0);
    case Ease::InOutQuart:
        return t < 0.5 ? 8.0 * t * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0;
    case Ease::InExpo:
        return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo:
        return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Ease::InCirc:
        return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::InOutCirc:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;
    case Ease::InBack:
        // Falls to about -0.1 near t = 0.42 before rising, so callers must cope with values below
        // 0.
        return (BACK + 1.0) * t * t * t - BACK * t * t;
    case Ease::OutBack:
        return 1.0 + (BACK + 1.0) * std::pow(t - 1.0, 3.0) + BACK * std::pow(t - 1.0, 2.0);
    case Ease::InOutBack:
        return t < 0.5
                   ? (std::pow(2.0 * t, 2.0) * ((BACK_IN_OUT + 1.0) * 2.0 * t - BACK_IN_OUT)) / 2.0
                   : (std::pow(2.0 * t - 2.0, 2.0) * ((BACK_IN_OUT + 1.0) * (t * 2.0 - 2.0) + BACK_IN_OUT) + 2.0) / 2.0;
    case Ease::InElastic:
        // The offset 10.75 puts the sine at -1 when t reaches 1, so the curve arrives at 1 at the
        // peak of a wobble.
        return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * ELASTIC);
    case Ease::OutElastic:
        return std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * ELASTIC) + 1.0;
    case Ease::InOutElastic:
        // At t = 0.5 the sine is -1 and the power is 1, so both halves give 0.5 and meet.
        return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * ELASTIC_IN_OUT)) / 2.0
                       : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * ELASTIC_IN_OUT)) / 2.0 + 1.0;
    case Ease::InBounce:
        // Any In curve is its Out curve turned about the centre, in time and in value.
        return 1.0 - OutBounce(1.0 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half runs a whole bounce at double speed: t = 0.25 gives (1 - OutBounce(0.5)) / 2,
        // about 0.117.
        return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

// Folds only the letters A to Z, so the result doesn't depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned so that a finished tween lands exactly on its target whatever the curve's rounding;
    // `!(t > 0)` also sends NaN to the start.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return static_cast<float>(Curve(ease, static_cast<double>(t)));
}

// The whole name must match: "outback" is found, but a name with a space around it isn't, nor is
// an empty one.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [text, ease] : NAMES) {
        if (EqualsIgnoringCase(text, name)) {
            return ease;
        }
    }
    return std::nullopt;
}

// The view points at a string literal and stays valid for the whole run. A value outside the enum
// gives an empty view.
std::string_view EaseName(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    return index < NAMES.size() ? NAMES[index].first : std::string_view{};
}

} // namespace Zembrin::Engine
