// The pieces the sandbox advert and store overlays are built from: their colours, a full-screen mask, a text,
// a button, and showing a set of overlay nodes above everything else.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/Node.h"

namespace Zembrin::Engine::OverlayKit {

inline constexpr Color MASK = Color::FromRgba(0x0B0820F0);
inline constexpr Color FRAME = Color::FromRgba(0x2B1B5AFF);
inline constexpr Color GOLD = Color::FromRgba(0xF5B82EFF);
inline constexpr Color INK = Color::FromRgba(0x1E1240FF);
inline constexpr Color PALE = Color::FromRgba(0xFFE9A8FF);

// The words the overlays show. The engine knows no game texts: the game hands them over through a WordSource, in
// the player's language; "{0}" in a countdown's words stands for its seconds. Without a source, or for a word it
// leaves empty, an overlay shows its English words.
enum class Word {
    AdvertTitle,
    AdvertBody,
    RewardIn,
    RewardEarned,
    EndsIn,
    Thanks,
    Close,
    Banner,
    PurchaseMark,
    StoreBody,
    Buy,
    Cancel,
};
using WordSource = std::function<std::string(Word)>;
// The word from the source, or its English form.
std::string Say(const WordSource& source, Word word);
// A countdown's words with its seconds in place of "{0}".
std::string SayCount(const WordSource& source, Word word, int seconds);

// A dark image over the whole parent that takes every press.
Node* AddMask(Node& parent, const char* name);
Node* AddText(Node& parent, const char* name, Vec2 pos, Vec2 size, const char* font, int fontSize, Color color);
// A coloured button with a centred label.
Node* AddButton(Node& parent, const char* name, Vec2 pos, Vec2 size, Color color, const char* label,
                std::function<void()> onClick);
// Shows or hides the nodes, moving them in front of their siblings.
void SetShown(std::initializer_list<NodeHandle> nodes, bool shown);

} // namespace Zembrin::Engine::OverlayKit
