// The nine puzzle boxes that the clovers of a classic round open.
#include "minigames/PuzzlePanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void PuzzlePanel::NewPanel() {
    Engine::Log::Warning("PuzzlePanel is not built yet");
}

} // namespace Zembrin
