// The first-run gate where the player accepts the terms of use and the privacy policy.
#include "lobby/PrivacyPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void PrivacyPanel::NewPanel() {
    Engine::Log::Warning("PrivacyPanel is not built yet");
}

} // namespace Zembrin
