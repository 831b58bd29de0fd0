// Saturating sums for the wallet and the record's counts.
#include "data/Wallet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zembrin {

int32_t Wallet::Sum(int32_t balance, int64_t change) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // Neither term can overflow 64 bits once the change is held to what a 32-bit count could ever need.
    const int64_t bounded = std::clamp<int64_t>(change, -2 * most, 2 * most);
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(balance) + bounded, 0, most));
}

float Wallet::Sum(float balance, double change) {
    constexpr double most = std::numeric_limits<float>::max();
    const double start = std::isfinite(balance) ? static_cast<double>(balance) : 0.0;
    const double sum = std::isfinite(change) ? start + change : start;
    return static_cast<float>(std::clamp(sum, 0.0, most));
}

} // namespace Zembrin
