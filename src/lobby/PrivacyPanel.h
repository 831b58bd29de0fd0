// The first-run gate where the player accepts the terms of use and the privacy policy. (Placeholder: the screen is
// built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PrivacyPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
