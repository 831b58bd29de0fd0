// The offer of card tickets for a video. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class GetCardByAdsPanel : public BasePanel {
public:
    static void NewPanel(std::function<void()> success);
};

} // namespace Zembrin
