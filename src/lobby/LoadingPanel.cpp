// The loading screen: preloads the templates and atlases, waits for the player's data, opens the lobby.
#include "lobby/LoadingPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void LoadingPanel::NewPanel() {
    Engine::Log::Warning("LoadingPanel is not built yet");
}

} // namespace Zembrin
