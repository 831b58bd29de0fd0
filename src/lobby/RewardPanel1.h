// The video offer that does not show its prize. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel1 : public BasePanel {
public:
    static void NewPanel(std::function<void()> closeCallback, std::function<void()> successCallback,
                         std::function<void()> faildCallback);
};

} // namespace Zembrin
