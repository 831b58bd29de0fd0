// The strip above every screen: the counters, the settings, shop and quit buttons, and the reward flights.
#include "lobby/TopPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void TopPanel::NewPanel() {
    Engine::Log::Warning("TopPanel is not built yet");
}

} // namespace Zembrin
