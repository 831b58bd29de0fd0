// How the shop writes its numbers: plain below 1000, a comma between every group of three digits above.
#include <gtest/gtest.h>

#include <limits>

#include "lobby/ShopPanel.h"

namespace Zembrin {
namespace {

TEST(ShopFormatCountTest, GroupsEveryThreeDigits) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1005, "1,005"},
        {10000, "10,000"},
        {15000, "15,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(ShopPanel::FormatCount(count), text) << count;
    }
}

} // namespace
} // namespace Zembrin
