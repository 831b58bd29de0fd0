// The screens a round opens without knowing them: the round reaches them through this table of open operations,
// which Main binds to the real panels (the extra-balls offer and the give-up dialog of the classic variant, the
// slot machine and the puzzle boxes of the side attractions, the shared message box) and tests bind to recorders.
#pragma once

#include <functional>
#include <string>

namespace Zembrin {

struct RoundDialogs {
    // The single-button message dialog: title, text and button label (already localized), and what the button
    // does.
    struct Message {
        std::string title;
        std::string content;
        std::string button;
        std::function<void()> onButton;
    };

    // The extra-balls offer.
    std::function<void()> AddBalls;
    // The give-up dialog of a round ("yes" goes back to the lobby, "no" plays on), with the text key of its
    // question.
    std::function<void(const char* contentKey)> GiveUp;
    // One slot-machine panel (it calls MyGameManager::TryToOpenSlotsPanel when it closes).
    std::function<void()> Slots;
    // The puzzle boxes (the screen's clover counter opens them through this).
    std::function<void()> Puzzle;
    std::function<void(const Message&)> ShowMessage;
    // True while a slot-machine panel is open.
    std::function<bool()> IsSlotsOpen;
    // True while the puzzle boxes are open.
    std::function<bool()> IsPuzzleOpen;
};

} // namespace Zembrin
