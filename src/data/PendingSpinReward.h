// The prize of the last spin of the prize wheel while it is still owed: the spin is spent when the wheel starts
// turning, so its prize is kept with it until the player collects or declines it, and a game closed meanwhile
// shows it again at the next visit.
#pragma once

#include <cstdint>
#include <string>

#include "app/Enums.h"

namespace Zembrin {

// Fields in declaration order; the save text writes them in this order under these names, and only while a
// prize is owed.
struct PendingSpinReward {
    // The wheel segment the spin stopped on; -1 when no prize is owed.
    int32_t Segment = -1;
    // The prize as it is paid: card tickets for a puzzle segment that gave them.
    ENUM_REWARD Type = ENUM_REWARD::None;
    float Count = 0.0f;
    int32_t Multi = 1;
    int32_t FruitID = 0;
    std::string PuzzleName;
    // A video for the multiplier was watched: the prize is owed multiplied.
    bool MultiWatched = false;

    bool IsOwed() const { return Segment >= 0; }

    bool operator==(const PendingSpinReward&) const = default;
};

} // namespace Zembrin
