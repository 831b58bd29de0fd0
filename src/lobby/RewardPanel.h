// The dialog that shows one prize and pays it at once, after a video, or multiplied by the reel. (Placeholder: the
// screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel : public BasePanel {
public:
    static void NewPanel(ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi,
                         std::function<void()> closeCallback, std::function<void()> successCallback,
                         int32_t fruitIndex = 0, const std::string& puzzleName = "");
};

} // namespace Zembrin
