// The game's built-in tables: the fixed numbers of its economy, filled once when the manager is made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zembrin {

class MyConfigManager {
public:
    MyConfigManager();

    // Number of avatar pictures; a new player's avatar index is drawn below it.
    int32_t HeadIconCount = 12;
    // The puzzles, in the order in which a new player's puzzle counters are laid out.
    std::vector<std::string> PuzzleList;
    // Rounds to finish for daily tasks 1 to 4.
    std::array<int32_t, 4> DailyTaskPlayCount{};
};

} // namespace Zembrin
