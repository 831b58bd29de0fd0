// The offer of card tickets for a video.
#include "classic/GetCardByAdsPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void GetCardByAdsPanel::NewPanel(std::function<void()> /*success*/) {
    Engine::Log::Warning("GetCardByAdsPanel is not built yet");
}

} // namespace Zembrin
