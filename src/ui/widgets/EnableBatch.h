// The grey-out effect that marks a disabled button: every picture and text under the node takes a greyed
// colour worked out from the colour it had when the effect was made, and gets that colour back when enabled.
// It takes over the engine's own disabled look on its node, so a disabled button is greyed once, not twice.
#pragma once

#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class EnableBatch : public Widget {
public:
    // The grey a white element takes when disabled.
    static constexpr Engine::Color s_gray{0.6f, 0.6f, 0.6f, 1.0f};
    // What any other coloured element's red, green and blue become when disabled: near black, so a label
    // stays readable on the greyed background.
    static constexpr float DARK_SHADE = 0.05f;

    // Shows the node as enabled or greyed out. Before the colours are recorded (on a node not shown yet) this
    // only remembers the state; it is applied when they are.
    void DOBatch(bool _enabled);
    // With an effect on the node: DOBatch(enabled). Without one, and only when disabling: adds one and
    // DOBatch(false). Enabling a node that never had one leaves it as it is.
    static void Batch(Engine::Node& obj, bool enabled);

    bool m_bEnabled = true; // the state shown (not the widget's own switch)
    bool m_binited = false; // the colours at creation are recorded

    // The colour an element shows: `recorded` is its colour when the effect was made, or empty for an element
    // added later.
    static Engine::Color ColourFor(const Engine::Color* recorded, bool enabled);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Recorded {
        Engine::NodeHandle node;
        bool hasImage = false;
        Engine::Color image;
        bool hasText = false;
        Engine::Color text;
    };
    void Record(Engine::Node& node);
    void Apply(Engine::Node& node);

    // Node → its elements' colours at creation, for the node and everything under it, hidden ones included.
    std::unordered_map<const Engine::Node*, Recorded> dict_manual;
};

} // namespace Zembrin
