// The built-in tables that the player's record is laid out by.
#include <gtest/gtest.h>

#include <set>

#include "config/MyConfigManager.h"

namespace Zembrin {
namespace {

TEST(MyConfigManagerTest, PuzzleNamesAreDistinctSoCountersCanBeMatchedByName) {
    const MyConfigManager config;
    const std::set<std::string> names(config.PuzzleList.begin(), config.PuzzleList.end());
    EXPECT_EQ(names.size(), config.PuzzleList.size());
    EXPECT_EQ(config.PuzzleList.size(), 10u);
    EXPECT_FALSE(names.contains(""));
}

} // namespace
} // namespace Zembrin
