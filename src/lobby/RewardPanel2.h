// The notice of what was just paid. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel2 : public BasePanel {
public:
    static void NewPanel(ENUM_REWARD type, float count, int32_t fruit = 0, const std::string& puzzle = "");
};

} // namespace Zembrin
