// The dialog that shows one prize and pays it at once, after a video, or multiplied by the reel.
#include "lobby/RewardPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void RewardPanel::NewPanel(ENUM_REWARD /*type*/, float /*count*/, bool /*ads*/, bool /*multiAds*/, int32_t /*multi*/,
                           std::function<void()> /*closeCallback*/, std::function<void()> /*successCallback*/,
                           int32_t /*fruitIndex*/, const std::string& /*puzzleName*/) {
    Engine::Log::Warning("RewardPanel is not built yet");
}

} // namespace Zembrin
