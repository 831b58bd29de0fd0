// The table of player policies.
#include "Policy.h"

namespace Zembrin::Sim {

const std::vector<Policy>& Policies() {
    static const std::vector<Policy> table = [] {
        // Three sessions of ten minutes, one classic card at the default speed, never pays, watches adverts.
        Policy casual;
        casual.name = "casual";
        casual.sessionHours = {8.0, 13.0, 20.0};
        casual.sessionMinutes = 10;
        casual.classicCards = 1;
        casual.classicSpeed = 0;

        // Plays every session until no ticket of either kind buys a round (at most an hour), four classic cards
        // at the fastest speed, then 90-ball at the highest bet affordable; buys extra balls with coins.
        Policy grinder = casual;
        grinder.name = "grinder";
        grinder.sessionMinutes = 60;
        grinder.classicCards = 4;
        grinder.classicSpeed = 3;
        grinder.ninety = true;
        grinder.untilBroke = true;
        grinder.extraBallsCoinFloor = 20000;

        // The casual player who never watches an advert.
        Policy noAdverts = casual;
        noAdverts.name = "no-adverts";
        noAdverts.adverts = false;

        // The casual player who buys the starter bundle on the first day.
        Policy payer = casual;
        payer.name = "payer";
        payer.buysStarter = true;
        return std::vector<Policy>{casual, grinder, noAdverts, payer};
    }();
    return table;
}

const Policy* FindPolicy(std::string_view name) {
    for (const Policy& policy : Policies()) {
        if (name == policy.name) {
            return &policy;
        }
    }
    return nullptr;
}

} // namespace Zembrin::Sim
