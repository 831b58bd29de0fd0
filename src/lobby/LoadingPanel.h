// The loading screen: preloads the templates and atlases, waits for the player's data, opens the lobby. (Placeholder:
// the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class LoadingPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
