// Wallet sums: no balance wraps past its largest value or goes below zero, and cash that is not a number never
// reaches the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "data/Wallet.h"

namespace Zembrin {
namespace {

constexpr int32_t MOST = std::numeric_limits<int32_t>::max();

TEST(WalletTest, CountsStayBetweenZeroAndTheLargestCount) {
    struct Case {
        int32_t balance;
        int64_t change;
        int32_t expected;
    };
    const Case cases[] = {
        {1000, 15000, 16000},
        {MOST, 1100, MOST}, // the largest balance plus a purchase
        {MOST - 5, 5, MOST},
        {MOST - 5, 6, MOST},
        {10, -3, 7},
        {10, -11, 0}, // a price above the balance
        {0, std::numeric_limits<int64_t>::min(), 0},
        {5, std::numeric_limits<int64_t>::max(), MOST},
        {-7, 3, 0}, // a balance that was already wrong is brought back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wallet::Sum(c.balance, c.change), c.expected) << c.balance << " + " << c.change;
        int32_t field = c.balance;
        Wallet::Add(field, c.change);
        EXPECT_EQ(field, c.expected);
    }
}

TEST(WalletTest, CashStaysFiniteAndNeverNegative) {
    const float most = std::numeric_limits<float>::max();
    EXPECT_FLOAT_EQ(Wallet::Sum(1.5f, 0.25), 1.75f);
    EXPECT_EQ(Wallet::Sum(most, static_cast<double>(most)), most);
    EXPECT_EQ(Wallet::Sum(2.0f, -5.0), 0.0f);
    EXPECT_EQ(Wallet::Sum(2.0f, std::nan("")), 2.0f);
    EXPECT_EQ(Wallet::Sum(2.0f, std::numeric_limits<double>::infinity()), 2.0f);
    EXPECT_EQ(Wallet::Sum(std::numeric_limits<float>::quiet_NaN(), 3.0), 3.0f);
    float cash = 0.5f;
    Wallet::Add(cash, 0.25);
    EXPECT_FLOAT_EQ(cash, 0.75f);
}

} // namespace
} // namespace Zembrin
