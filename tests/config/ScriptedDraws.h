// A scripted stream of uniform integers for the prize draws: each draw gets the next value of the script, and
// every range asked for is recorded, so a test both steers a draw and sees which draws it made.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "config/DrawSource.h"

namespace Zembrin::Testing {

class ScriptedDraws {
public:
    using Range = std::pair<int, int>; // [min, max)

    explicit ScriptedDraws(std::vector<int> values) : values_(std::move(values)) {}
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // A source that reads this script; the script must outlive it. A value outside the range asked for, or a
    // draw past the end of the script, fails the test (and gives the range's lowest value).
    DrawSource Source() {
        return DrawSource([this](int minInclusive, int maxExclusive) {
            ranges_.emplace_back(minInclusive, maxExclusive);
            if (next_ >= values_.size()) {
                ADD_FAILURE() << "a draw in [" << minInclusive << ", " << maxExclusive << ") ran past the script";
                return minInclusive;
            }
            const int value = values_[next_++];
            if (value < minInclusive || value >= maxExclusive) {
                ADD_FAILURE() << "the scripted " << value << " is outside the draw's range [" << minInclusive << ", "
                              << maxExclusive << ")";
                return minInclusive;
            }
            return value;
        });
    }

    const std::vector<Range>& Ranges() const { return ranges_; }
    size_t Left() const { return values_.size() - next_; }

private:
    std::vector<int> values_;
    size_t next_ = 0;
    std::vector<Range> ranges_;
};

} // namespace Zembrin::Testing
