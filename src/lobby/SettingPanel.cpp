// The settings panel.
#include "lobby/SettingPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void SettingPanel::NewPanel() {
    Engine::Log::Warning("SettingPanel is not built yet");
}

} // namespace Zembrin
