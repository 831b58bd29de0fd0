// The first-purchase offer of the lobby.
#include "lobby/PromotionPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void PromotionPanel::NewPanel() {
    Engine::Log::Warning("PromotionPanel is not built yet");
}

} // namespace Zembrin
