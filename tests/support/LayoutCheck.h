// The geometry the screens' layout checks share: a node's box on the canvas, and whether two boxes overlap.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin::Testing {

// The world-space bounding box of a node's rectangle (all four corners, so a turned node is covered too).
inline Engine::Rect WorldBox(const Engine::Node& node) {
    const Engine::Rect r = node.LocalRect();
    const Engine::Affine m = node.LocalToWorld();
    const Engine::Vec2 corners[] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                                    m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Engine::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// True when the boxes share more than `tolerance` pixels along both axes (edges that touch do not overlap).
inline bool Overlap(const Engine::Rect& a, const Engine::Rect& b, float tolerance = 0.0f) {
    return a.x < b.x + b.w - tolerance && b.x < a.x + a.w - tolerance && a.y < b.y + b.h - tolerance &&
           b.y < a.y + a.h - tolerance;
}

} // namespace Zembrin::Testing
