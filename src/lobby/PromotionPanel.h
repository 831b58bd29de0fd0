// The first-purchase offer of the lobby. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PromotionPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
