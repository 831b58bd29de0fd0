// The return to player of the 90-ball rooms by simulation: rounds of 24 cards per room and bet multiplier, played by
// the round's rules without a screen (the benchmarks' headless room), against the figures assets/Config/README.md
// documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zembrin::Sim {

struct RoomRtp {
    int32_t room = 0;
    int32_t betIdx = -1; // -1: every bet of the room together
    int32_t bet = 0;     // tickets per card at this bet
    int64_t rounds = 0;
    double cards = 0;
    double staked = 0;
    double paid = 0;
    double documented = 0; // the README's return to player
    double spread = 0;     // the README's spread per ticket of bet
    double Measured() const { return staked > 0 ? paid / staked : 0.0; }
    // The measured figure's standard error, from the documented spread.
    double Error() const;
    // (measured - documented) / documented.
    double Off() const { return documented > 0 ? (Measured() - documented) / documented : 0.0; }
};

// Plays `roundsPerRoom` rounds in each room, spread evenly over the four bet multipliers, on `threads` processes;
// one line per room and bet, then one per room for all its bets. Empty when the README's table cannot be read or
// a round did not end.
std::vector<RoomRtp> MeasureRooms(int64_t roundsPerRoom, uint32_t seed, int32_t threads);

} // namespace Zembrin::Sim
