// The round summary that pays a finished round.
#include "ninety/PayoutsPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void PayoutsPanel::NewPanel() {
    Engine::Log::Warning("PayoutsPanel is not built yet");
}

} // namespace Zembrin
