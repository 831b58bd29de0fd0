// What the round manager and the automation dump read of a 90-ball card without knowing the variant: its numbers,
// its outcome so far and what it still needs. The 90-ball variant's card implements it.
#pragma once

#include <cstdint>

#include "round/UKCardRows.h"

namespace Zembrin {

class UKCardInfo {
public:
    virtual ~UKCardInfo() = default;

    // The three rows as dealt (empty for a card that could not be dealt).
    virtual const UKCardRows& BallNums() const = 0;
    // 0 nothing yet, 1 Line 1, 2 Line 2, 3 House, 4 Jackpot; never decreases.
    virtual int32_t BingoLines() const = 0;
    // The fewest numbers an incomplete row still needs; 0 right after a new line; int32 maximum when no row is
    // incomplete. The round view sorts its cards by it.
    virtual int32_t Order() const = 0;
};

} // namespace Zembrin
