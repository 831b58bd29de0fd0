// The game's part of the automation dump.
#include "app/AutomationDump.h"

#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Runtime.h"

namespace Zembrin::AutomationDump {

void Fill(nlohmann::json& dump) {
    // Panels, the record and the round join the dump as the managers behind them come to exist.
    dump["panels"] = nlohmann::json::array();
    dump["record"] = nullptr;
    dump["round"] = nullptr;
    Engine::Runtime& runtime = Engine::Runtime::Get();
    dump["time"] = {{"gameClock", nullptr},
                    {"serverTime", Singleton<TimeManager>::Instance().GetServerTime()},
                    {"deviceUtc", runtime.Clock().UtcSeconds()},
                    {"seconds", runtime.Time().timeSinceStart}};
}

} // namespace Zembrin::AutomationDump
