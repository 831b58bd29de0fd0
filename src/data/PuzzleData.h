// One puzzle counter of the player's record: the pieces collected of one puzzle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Zembrin {

struct PuzzleData {
    std::string Name; // exactly as in the configured puzzle list
    int32_t Count = 0;

    PuzzleData() = default;
    PuzzleData(std::string name, int32_t count) : Name(std::move(name)), Count(count) {}

    bool operator==(const PuzzleData&) const = default;
};

} // namespace Zembrin
