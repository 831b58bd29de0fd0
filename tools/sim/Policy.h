// How a simulated player plays: when and how long, what, with how many cards, and whether adverts are watched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zembrin::Sim {

struct Policy {
    const char* name = "";
    // When the day's sessions start, in hours after midnight (UTC), and how long each lasts at most.
    std::vector<double> sessionHours;
    double sessionMinutes = 10;
    // Classic rounds with this many cards (1, 2 or 4); 0 plays none.
    int32_t classicCards = 1;
    // The classic speed setting (0 to 3).
    int32_t classicSpeed = 0;
    // Watches every advert the game offers (the sandbox adverts are always there); false: no advert is ever
    // available and none is watched.
    bool adverts = true;
    // Buys the starter bundle on the first day.
    bool buysStarter = false;
    // Plays 90-ball rounds at the highest bet the tickets afford (once card tickets run out).
    bool ninety = false;
    // Ends a session early once neither card tickets nor tickets buy another round.
    bool untilBroke = false;
    // Spends coins on the extra balls at a round's end when it holds at least this many coins (0: never).
    int32_t extraBallsCoinFloor = 0;
};

// The policies by name ("casual", "grinder", "no-adverts", "payer"), in that order.
const std::vector<Policy>& Policies();
// The named policy, or null.
const Policy* FindPolicy(std::string_view name);

} // namespace Zembrin::Sim
