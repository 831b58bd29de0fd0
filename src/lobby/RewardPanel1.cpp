// The video offer that does not show its prize.
#include "lobby/RewardPanel1.h"

#include "engine/core/Log.h"

namespace Zembrin {

void RewardPanel1::NewPanel(std::function<void()> /*closeCallback*/, std::function<void()> /*successCallback*/,
                            std::function<void()> /*faildCallback*/) {
    Engine::Log::Warning("RewardPanel1 is not built yet");
}

} // namespace Zembrin
