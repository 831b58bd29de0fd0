// The message box with one or two buttons. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class TipsPanel : public BasePanel {
public:
    static void NewPanel(const std::string& title, const std::string& content, const std::string& leftBtn,
                         const std::string& rightBtn, std::function<void()> leftCall, std::function<void()> rightCall,
                         bool isSingle);
};

} // namespace Zembrin
