// The lobby: the classic scene card and card count, free tickets, gift box, advert rewards and balloon. (Placeholder:
// the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class LobbyPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
