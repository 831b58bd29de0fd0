// The game's members of the automation host's dump: the open panels, the player record, the round, the clocks.
#pragma once

#include <nlohmann/json.hpp>

namespace Zembrin::AutomationDump {

// Fills "panels", "record", "round" and "time" as far as the data behind them exists (null until then).
void Fill(nlohmann::ordered_json& dump);

} // namespace Zembrin::AutomationDump
