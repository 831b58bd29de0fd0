// Cover fitting of design-size nodes.
#include "ui/widgets/RectRatioFitter.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace Zembrin {

// The larger ratio wins: for a parent of 200 by 300 and a design size of 100 by 100, max(2, 3) = 3
// gives 300 by 300.
float RectRatioFitter::CoverScale(Engine::Vec2 parentSize, Engine::Vec2 rawSize) {
    return std::max(parentSize.x / rawSize.x, parentSize.y / rawSize.y);
}

void RectRatioFitter::Fit() {
    Engine::Node* node = GetNode();
    // Also keeps CoverScale from dividing by zero.
    if (!node || !node->Parent() || RawSize.x <= 0.0f || RawSize.y <= 0.0f) {
        return;
    }
    node->anchorMin = {0.5f, 0.5f};
    node->anchorMax = {0.5f, 0.5f};
    node->pivot = {0.5f, 0.5f};
    node->sizeDelta = RawSize;
    const float scale = CoverScale(node->Parent()->Size(), RawSize);
    node->scale = {scale, scale};
}

} // namespace Zembrin
