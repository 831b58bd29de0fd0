// The notice of what was just paid.
#include "lobby/RewardPanel2.h"

#include "engine/core/Log.h"

namespace Zembrin {

void RewardPanel2::NewPanel(ENUM_REWARD /*type*/, float /*count*/, int32_t /*fruit*/, const std::string& /*puzzle*/) {
    Engine::Log::Warning("RewardPanel2 is not built yet");
}

} // namespace Zembrin
