// The slot machine that every bingo of a classic round opens.
#include "minigames/SlotsPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void SlotsPanel::NewPanel() {
    Engine::Log::Warning("SlotsPanel is not built yet");
}

} // namespace Zembrin
