// The screen of a classic round.
#include "classic/ClassicGamePanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void ClassicGamePanel::NewPanel() {
    Engine::Log::Warning("ClassicGamePanel is not built yet");
}

} // namespace Zembrin
