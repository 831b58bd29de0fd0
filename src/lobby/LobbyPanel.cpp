// The lobby: the classic scene card and card count, free tickets, gift box, advert rewards and balloon.
#include "lobby/LobbyPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void LobbyPanel::NewPanel() {
    Engine::Log::Warning("LobbyPanel is not built yet");
}

} // namespace Zembrin
