// One prize laid out behind a puzzle box, as the player's record keeps it until the set of boxes is complete.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "app/Enums.h"

namespace Zembrin {

struct RewardInfo {
    ENUM_REWARD Type = ENUM_REWARD::None; // written as its number in the save text
    float Count = 0.0f;
    int32_t BoxID = 0;
    int32_t FruitID = 0;    // fruit kind, for fruit prizes
    std::string PuzzleName; // for puzzle-piece prizes

    RewardInfo() = default;
    // The box number comes first, as the puzzle screen places prizes box by box.
    RewardInfo(int32_t id, ENUM_REWARD type, float count, int32_t fruitID, std::string puzzleName)
        : Type(type), Count(count), BoxID(id), FruitID(fruitID), PuzzleName(std::move(puzzleName)) {}

    bool operator==(const RewardInfo&) const = default;
};

} // namespace Zembrin
