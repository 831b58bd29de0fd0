// The preferred-size layout: a node (a counter's pill, a row of badges) that grows to hold the summed sizes of
// a list of nodes plus gaps and paddings, and asks its parent's row or column to place things again. It keeps
// computing for a few frames after a change, while the listed nodes settle, then stops.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Components.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class EnPreferredLayout : public Widget {
public:
    // How a text's preferred size is measured: its unwrapped width, and its height when wrapped at
    // `wrapWidth` (0: no wrapping). The window host may install the font engine's exact measure.
    using TextMeasure = std::function<Engine::Vec2(const Engine::TextComponent& text, float wrapWidth)>;

    // Computations after a change before the layout settles: the one at creation and two in later frames.
    static constexpr int SETTLE_COUNT = 2;

    std::vector<Engine::NodeHandle> childElts; // the nodes whose sizes are summed
    bool is_reduce = false;                    // the node may also shrink to the summed size
    int layoutType = 0;                        // 0 sums widths, 1 sums heights, anything else nothing
    float spacing = 0.0f;                      // the gap between two entries
    float left = 0.0f;                         // paddings: left and right for widths,
    float right = 0.0f;
    float upper = 0.0f; // upper and lower for heights
    float lower = 0.0f;
    bool setOnce = true;      // kept for the screens' data; nothing reads it
    bool alwaysDirty = false; // keep computing every frame
    bool setted = false;      // the computation has settled
    int dirtyCount = 0;
    float oriWidth = 100.0f; // the node's size when the layout was made
    float oriHeight = 100.0f;
    float preferredWidth = 100.0f; // the size last given to the node
    float preferredHeight = 100.0f;

    // Resets the node to its initial size, marks the layout for computing again, and appends `elt` unless it
    // is listed already.
    void AddElt(Engine::Node& elt);
    // Takes `elt` off the list; nothing is computed again until the next reset.
    void RemoveElt(const Engine::Node& elt);
    // Resets the node to its initial size and marks the layout for computing again.
    void SetDirty();
    // Computes now. With `_manual` the settling count starts again.
    void Flush(bool _manual);

    // The width (layout type 0) or height a listed node adds: a text's preferred size, any other node's size
    // times its scale.
    static float EntryWidth(const Engine::Node& elt);
    static float EntryHeight(const Engine::Node& elt);
    static void SetTextMeasure(TextMeasure measure);
    // The text's preferred size by the installed measure, or an estimate from the fonts' average advances.
    static Engine::Vec2 MeasureText(const Engine::TextComponent& text, float wrapWidth);

protected:
    void Awake() override;
    void Update(float deltaTime) override;

private:
    void ResetSizes();
    void SetWidth(float width);
    void SetHeight(float height);
    static TextMeasure& Measure();
};

} // namespace Zembrin
