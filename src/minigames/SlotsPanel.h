// The slot machine that every bingo of a classic round opens. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class SlotsPanel : public BasePanel {
public:
    static void NewPanel();
};

} // namespace Zembrin
