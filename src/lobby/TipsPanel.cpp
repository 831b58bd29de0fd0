// The message box with one or two buttons.
#include "lobby/TipsPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void TipsPanel::NewPanel(const std::string& /*title*/, const std::string& /*content*/, const std::string& /*leftBtn*/,
                         const std::string& /*rightBtn*/, std::function<void()> /*leftCall*/,
                         std::function<void()> /*rightCall*/, bool /*isSingle*/) {
    Engine::Log::Warning("TipsPanel is not built yet");
}

} // namespace Zembrin
