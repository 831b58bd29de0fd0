// The geometry the screens' layout checks share: a node's box on the canvas, whether two boxes overlap, and the
// whole-screen checks built on them (texts that do not fit, parts that overlap, targets too small for a finger).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/widgets/EnPreferredLayout.h"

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

// Every shown, non-empty text under `root` that needs more room than its node gives (a wrapped text only more
// height), or is set smaller than `minFontSize`: one line each, "path: text".
inline std::vector<std::string> TextsThatDoNotFit(const Engine::Node& root, int minFontSize = 20) {
    std::vector<std::string> problems;
    std::vector<const Engine::Node*> stack{&root};
    while (!stack.empty()) {
        const Engine::Node* node = stack.back();
        stack.pop_back();
        if (!node->ActiveInHierarchy()) {
            continue;
        }
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
        const Engine::TextComponent* text = node->Text();
        if (!text || node->GetText().empty()) {
            continue;
        }
        const Engine::Vec2 size = node->Size();
        const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
        const bool fits = (text->wrap || need.x <= size.x) && need.y <= size.y;
        if (!fits || text->fontSize < minFontSize) {
            problems.push_back(node->PathFrom(&root) + ": " + node->GetText());
        }
    }
    return problems;
}

// The pairs of the shown `parts` whose boxes overlap, "a and b" each.
inline std::vector<std::string> OverlappingParts(const std::vector<const Engine::Node*>& parts,
                                                 float tolerance = 0.0f) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[i]->ActiveInHierarchy() && parts[j]->ActiveInHierarchy() &&
                Overlap(WorldBox(*parts[i]), WorldBox(*parts[j]), tolerance)) {
                problems.push_back(parts[i]->Name() + " and " + parts[j]->Name());
            }
        }
    }
    return problems;
}

// Every shown node under `root` with an enabled click listener that is narrower or lower than `minSide` on the
// canvas.
inline std::vector<std::string> SmallTargets(const Engine::Node& root, float minSide = 48.0f) {
    std::vector<std::string> problems;
    std::vector<const Engine::Node*> stack{&root};
    while (!stack.empty()) {
        const Engine::Node* node = stack.back();
        stack.pop_back();
        if (!node->ActiveInHierarchy()) {
            continue;
        }
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
        if (node->Click() && node->Click()->enabled) {
            const Engine::Rect box = WorldBox(*node);
            if (box.w < minSide || box.h < minSide) {
                problems.push_back(node->PathFrom(&root));
            }
        }
    }
    return problems;
}

} // namespace Zembrin::Testing
