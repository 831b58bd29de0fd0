// The strip above every screen: the counters, the settings, shop and quit buttons, and the reward flights.
// (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class TopPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
