// The pieces the sandbox advert and store overlays are built from: their colours, a full-screen mask, a text,
// a button, and showing a set of overlay nodes above everything else.
#pragma once

#include <functional>
#include <initializer_list>

#include "engine/core/Node.h"

namespace Zembrin::Engine::OverlayKit {

inline constexpr Color MASK = Color::FromRgba(0x0B0820F0);
inline constexpr Color FRAME = Color::FromRgba(0x2B1B5AFF);
inline constexpr Color GOLD = Color::FromRgba(0xF5B82EFF);
inline constexpr Color INK = Color::FromRgba(0x1E1240FF);
inline constexpr Color PALE = Color::FromRgba(0xFFE9A8FF);

// A dark image over the whole parent that takes every press.
Node* AddMask(Node& parent, const char* name);
Node* AddText(Node& parent, const char* name, Vec2 pos, Vec2 size, const char* font, int fontSize, Color color);
// A coloured button with a centred label.
Node* AddButton(Node& parent, const char* name, Vec2 pos, Vec2 size, Color color, const char* label,
                std::function<void()> onClick);
// Shows or hides the nodes, moving them in front of their siblings.
void SetShown(std::initializer_list<NodeHandle> nodes, bool shown);

} // namespace Zembrin::Engine::OverlayKit
