// The tally of one classic card, and summed over the cards, of a whole round: patterns, coin and cash squares
// collected, bad calls.
#pragma once

#include <cstdint>

namespace Zembrin {

struct ResultCollected {
    int32_t bingo = 0;       // completed patterns
    int32_t doublebingo = 0; // 1 once the card has had exactly two patterns
    int32_t multibingo = 0;  // 1 once the card was finished with three or more
    int32_t blackout = 0;    // always 0 in classic rounds
    float coins = 0.0f;      // coin squares collected, in units of a plain square
    int32_t penalty = 0;     // bad calls
    float tickets = 0.0f;    // cash squares collected, in units of a plain square

    // Clears every count except the coins.
    void Init() {
        bingo = 0;
        doublebingo = 0;
        multibingo = 0;
        blackout = 0;
        penalty = 0;
        tickets = 0.0f;
    }
    void Add(const ResultCollected& other) {
        bingo += other.bingo;
        doublebingo += other.doublebingo;
        multibingo += other.multibingo;
        blackout += other.blackout;
        coins += other.coins;
        penalty += other.penalty;
        tickets += other.tickets;
    }
};

} // namespace Zembrin
