// The numbers of a 90-ball card as they are dealt: three rows of five numbers, each with the column (0 to 8) it
// stands in. A row keeps its numbers in the order they were drawn, which is the order the card lays them out and
// picks its prize squares from; the column of a number is drawn and has nothing to do with its value.
#pragma once

#include <cstdint>
#include <vector>

namespace Zembrin {

struct UKSquare {
    int32_t column = 0; // 0 to 8
    int32_t number = 0; // 1 to 90
    bool operator==(const UKSquare&) const = default;
};

using UKCardRow = std::vector<UKSquare>;
using UKCardRows = std::vector<UKCardRow>;

} // namespace Zembrin
