// Arithmetic on the wallet and on every count the record keeps: a balance never wraps past its largest value
// and never goes below zero, whatever a prize, a price or a stored value adds up to.
#pragma once

#include <cstdint>

namespace Zembrin {

class Wallet {
public:
    Wallet() = delete;

    // `balance` + `change`, held between 0 and the largest 32-bit count.
    static int32_t Sum(int32_t balance, int64_t change);
    // The same for cash, held between 0 and the largest float; a change or a balance that is not a number
    // leaves what is finite of the two.
    static float Sum(float balance, double change);

    // balance = Sum(balance, change).
    static void Add(int32_t& balance, int64_t change) { balance = Sum(balance, change); }
    static void Add(float& balance, double change) { balance = Sum(balance, change); }
};

} // namespace Zembrin
