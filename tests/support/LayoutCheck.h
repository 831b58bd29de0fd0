// The geometry the screens' layout checks share: a node's box on the canvas, and whether two boxes overlap; the
// checks a screen's layout test runs in every language (the parts apart and on the canvas, taps large enough, every
// shown text fitting its box); and the same as lists of problems, for tests that gather them over many screens.
#pragma once

#include <gtest/gtest.h>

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

// The smallest side of anything a finger taps, and the smallest text, in logical pixels.
inline constexpr float MIN_TOUCH_SIDE = 48.0f;
inline constexpr int MIN_FONT_SIZE = 20;

// The parts of a screen lie apart from each other, inside the 720-wide canvas of that height and below the
// `topReserved` pixels the top bar holds, and those a finger taps are large enough.
inline void ExpectLaidOut(const std::vector<const Engine::Node*>& parts, float canvasHeight, float topReserved) {
    const float half = canvasHeight / 2.0f;
    for (size_t i = 0; i < parts.size(); ++i) {
        ASSERT_NE(parts[i], nullptr) << "part " << i;
        const Engine::Rect box = WorldBox(*parts[i]);
        const std::string name = parts[i]->Name();
        for (size_t j = i + 1; j < parts.size(); ++j) {
            ASSERT_NE(parts[j], nullptr) << "part " << j;
            EXPECT_FALSE(Overlap(box, WorldBox(*parts[j]))) << name << " and " << parts[j]->Name();
        }
        EXPECT_GE(box.x, -360.0f) << name;
        EXPECT_LE(box.x + box.w, 360.0f) << name;
        EXPECT_GE(box.y, -half) << name;
        EXPECT_LE(box.y + box.h, half - topReserved) << name;
        if (parts[i]->Click()) {
            EXPECT_GE(box.w, MIN_TOUCH_SIDE) << name;
            EXPECT_GE(box.h, MIN_TOUCH_SIDE) << name;
        }
    }
}

// Every shown text under `root` fits its box (a single line its width, a wrapped one its height) and is not
// smaller than the smallest size.
inline void ExpectTextsFit(const Engine::Node& root) {
    std::vector<const Engine::Node*> stack{&root};
    while (!stack.empty()) {
        const Engine::Node* node = stack.back();
        stack.pop_back();
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
        const Engine::TextComponent* text = node->Text();
        if (!text || !node->ActiveInHierarchy() || node->GetText().empty()) {
            continue;
        }
        const Engine::Vec2 size = node->Size();
        const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
        const std::string where = node->PathFrom(&root) + ": " + node->GetText();
        if (!text->wrap) {
            EXPECT_LE(need.x, size.x) << where;
        }
        EXPECT_LE(need.y, size.y) << where;
        EXPECT_GE(text->fontSize, MIN_FONT_SIZE) << where;
    }
}

// Everything shown under `root` that does not fit, each as its path from `pathRoot` and what is wrong: a
// one-line text wider than its box, a text taller than its box (a wrapped one at its box's width), a text under
// `minFontSize`, a tappable node narrower or lower than `minTouch` pixels on the canvas.
inline std::vector<std::string> FitProblems(const Engine::Node& root, const Engine::Node* pathRoot,
                                            float minTouch = 48.0f, int minFontSize = 20) {
    std::vector<std::string> problems;
    std::vector<const Engine::Node*> stack{&root};
    while (!stack.empty()) {
        const Engine::Node* node = stack.back();
        stack.pop_back();
        if (!node->ActiveSelf() || node->IsDestroyed()) {
            continue;
        }
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
        const std::string where = node->PathFrom(pathRoot);
        if (const Engine::TextComponent* text = node->Text(); text && !text->text.empty()) {
            const Engine::Vec2 size = node->Size();
            const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
            if (!text->wrap && need.x > size.x + 0.5f) {
                problems.push_back(where + ": \"" + text->text + "\" is wider than its box");
            }
            if (need.y > size.y + 0.5f) {
                problems.push_back(where + ": \"" + text->text + "\" is taller than its box");
            }
            if (text->fontSize > 0 && text->fontSize < minFontSize) {
                problems.push_back(where + ": text smaller than " + std::to_string(minFontSize));
            }
        }
        if (node->Click()) {
            const Engine::Rect box = WorldBox(*node);
            if (std::min(box.w, box.h) < minTouch) {
                problems.push_back(where + ": a target smaller than " + std::to_string(static_cast<int>(minTouch)));
            }
        }
    }
    return problems;
}

// Every pair of the shown `parts` whose boxes overlap, as "a and b".
inline std::vector<std::string> OverlapProblems(const std::vector<const Engine::Node*>& parts,
                                                const Engine::Node* pathRoot, float tolerance = 0.0f) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[i] && parts[j] && parts[i]->ActiveInHierarchy() && parts[j]->ActiveInHierarchy() &&
                Overlap(WorldBox(*parts[i]), WorldBox(*parts[j]), tolerance)) {
                problems.push_back(parts[i]->PathFrom(pathRoot) + " and " + parts[j]->PathFrom(pathRoot));
            }
        }
    }
    return problems;
}

} // namespace Zembrin::Testing
