// Dates from Unix time: every second count, however far off, gives a moment without overflowing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/DateTime.h"

namespace Zembrin {
namespace {

TEST(DateTimeTest, SecondsFarBeyondAnyCalendarKeepTheirValue) {
    // A time service may answer anything; a thousand times these would not fit in 64 bits.
    for (const int64_t seconds : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                                  int64_t{9'223'372'036'854'776}, int64_t{-9'223'372'036'854'776}}) {
        SCOPED_TRACE(seconds);
        const DateTime date = DateTime::FromUnixSeconds(seconds);
        EXPECT_EQ(date.UnixSeconds, seconds);
        EXPECT_EQ(date.Millisecond, 0);
        EXPECT_TRUE(date.Month >= 1 && date.Month <= 12);
    }
    EXPECT_EQ(DateTime::FromUnixMillis(-1).UnixSeconds, -1);
    EXPECT_EQ(DateTime::FromUnixMillis(-1).Millisecond, 999);
}

} // namespace
} // namespace Zembrin
