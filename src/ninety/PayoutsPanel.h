// The round summary that pays a finished round. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PayoutsPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
