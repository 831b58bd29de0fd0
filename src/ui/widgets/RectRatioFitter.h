// Cover fitting: a node drawn at a design size (a full-screen background) is centred in its parent and scaled
// uniformly until it covers the parent, overflowing on the other axis, whatever the screen's shape.
#pragma once

#include "engine/core/Math.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class RectRatioFitter : public Widget {
public:
    // The design size of the node.
    Engine::Vec2 RawSize{1334.0f, 750.0f};

    // Fits the node into its parent now (Start does it once by itself). Does nothing without a parent or with
    // a design size that is not positive.
    void Fit();
    // The uniform scale that makes `rawSize` cover `parentSize`.
    static float CoverScale(Engine::Vec2 parentSize, Engine::Vec2 rawSize);

protected:
    void Start() override { Fit(); }
};

} // namespace Zembrin
