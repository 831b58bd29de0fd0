// The prizes of the puzzle boxes opened so far in the current set, in opening order.
#pragma once

#include <vector>

#include "config/RewardInfo.h"

namespace Zembrin {

struct OpenedPuzzleBoxReward {
    std::vector<RewardInfo> AllItems;

    bool operator==(const OpenedPuzzleBoxReward&) const = default;
};

} // namespace Zembrin
