// The game's part of the automation dump.
#include "app/AutomationDump.h"

#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/Runtime.h"

namespace Zembrin::AutomationDump {

void Fill(nlohmann::ordered_json& dump) {
    // Panels, the record and the round join the dump as the managers behind them come to exist.
    dump["panels"] = nlohmann::ordered_json::array();
    dump["record"] = nullptr;
    if (Singleton<MySaveManager>::HasInstance() && Singleton<MySaveManager>::Instance().HasRecord()) {
        // The save text itself, members in its own order.
        dump["record"] =
            nlohmann::ordered_json::parse(SaveText::Write(Singleton<MySaveManager>::Instance().Record()));
    }
    dump["round"] = nullptr;
    Engine::Runtime& runtime = Engine::Runtime::Get();
    dump["time"] = {{"gameClock", nullptr},
                    {"serverTime", Singleton<TimeManager>::Instance().GetServerTime()},
                    {"deviceUtc", runtime.Clock().UtcSeconds()},
                    {"seconds", runtime.Time().timeSinceStart}};
}

} // namespace Zembrin::AutomationDump
