// One step of the lobby's advert reward: the tickets it gives and the wait before the next step.
#pragma once

#include <cstdint>

namespace Zembrin {

struct AdsReward {
    int32_t Cooldown = 0; // seconds to wait after this step
    int32_t Reward = 0;   // tickets
};

} // namespace Zembrin
