// The shop panel: the ticket packs for sale, the free-ticket adverts and the counting of the ticket figure. For
// now it holds the way the shop writes its numbers, which the store's screens share.
#pragma once

#include <cstdint>
#include <string>

#include "ui/BasePanel.h"

namespace Zembrin {

class ShopPanel : public BasePanel {
public:
    // Opens the shop. (Placeholder until the shop screen is built.)
    static void NewPanel();

    // A number as the shop writes it: below 1000 plain digits, from 1000 on a comma between every group of
    // three digits (999, 1,005, 15,000, 1,234,567).
    static std::string FormatCount(int64_t count);
};

} // namespace Zembrin
