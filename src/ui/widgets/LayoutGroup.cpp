// Rows and columns of a node's shown children.
#include "ui/widgets/LayoutGroup.h"

#include <cmath>
#include <vector>

#include "engine/core/Node.h"

namespace Zembrin {

void LayoutGroup::Rebuild() {
    Engine::Node* node = GetNode();
    if (!node) {
        return;
    }
    // Counted before the children are looked at, so a pass that finds none shown counts as well.
    ++rebuilds_;
    const bool horizontal = axis == Axis::Horizontal;
    std::vector<Engine::Node*> shown;
    float total = 0.0f;
    for (const auto& child : node->Children()) {
        // A child left out here takes neither room nor a gap, so the others close up.
        if (!child->ActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        const Engine::Vec2 size = child->Size();
        // A child mirrored by a negative scale still takes positive room.
        total += horizontal ? size.x * std::fabs(child->scale.x) : size.y * std::fabs(child->scale.y);
        shown.push_back(child.get());
    }
    if (shown.empty()) {
        return;
    }
    // The return above keeps the unsigned size() - 1 from wrapping round on an empty list.
    total += spacing * static_cast<float>(shown.size() - 1);
    const Engine::Rect rect = node->LocalRect();
    const float available = horizontal ? rect.w - left - right : rect.h - top - bottom;
    float offset = 0.0f;
    // With 300 available and a total of 220, Center starts at 40 and End at 80. If the children
    // need more than there is, the offset turns negative and they stick out, evenly on both sides
    // for Center.
    if (childAlignment == Align::Center) {
        offset = (available - total) * 0.5f;
    } else if (childAlignment == Align::End) {
        offset = available - total;
    }
    // The middle of the space between the paddings across the axis; unequal paddings move it off
    // the node's own centre.
    const float crossCentre =
        horizontal ? rect.y + bottom + (rect.h - top - bottom) * 0.5f : rect.x + left + (rect.w - left - right) * 0.5f;
    float along = offset;
    for (Engine::Node* child : shown) {
        const Engine::Vec2 extent{child->Size().x * std::fabs(child->scale.x),
                                  child->Size().y * std::fabs(child->scale.y)};
        Engine::Vec2 centre;
        if (horizontal) {
            centre = {rect.x + left + along + extent.x * 0.5f, crossCentre};
            along += extent.x + spacing;
        } else {
            // Columns run from the top down.
            centre = {crossCentre, rect.y + rect.h - top - along - extent.y * 0.5f};
            along += extent.y + spacing;
        }
        // The child's pivot sits off its centre by (0.5 - pivot) of its drawn extent.
        const Engine::Vec2 pivotOffset{(0.5f - child->pivot.x) * extent.x, (0.5f - child->pivot.y) * extent.y};
        // For a pivot.x of 0 and an extent of 100, pivotOffset.x is 50, so the position lands 50
        // left of the centre.
        child->SetLocalPosition(centre - pivotOffset);
    }
}

} // namespace Zembrin
