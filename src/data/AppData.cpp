// A new player record.
#include "data/AppData.h"

#include "config/MyConfigManager.h"
#include "data/LocalTimeText.h"

namespace Zembrin {

// Builds the record a new player starts with: default counters and flags, a newly created profile,
// and two time stamps taken from one server time.
static_assert(AppData::DAILY_TASK_COUNT ==
                  static_cast<int32_t>(std::tuple_size_v<decltype(MyConfigManager::DailyTaskPlayCount)>),
              "one reward flag per configured daily task");

AppData AppData::CreateNew(Engine::RandomGenerator& random, int64_t serverUnixSeconds, const MyConfigManager& config) {
    AppData record;
    record.PlayerData = Zembrin::PlayerData::CreateNew(random, serverUnixSeconds, config);
    record.openBoxTime = LocalDateTimeText(serverUnixSeconds);
    // Copied rather than formatted again, so both stamps start with the same text.
    record.watchAdsTime = record.openBoxTime;
    return record;
}

} // namespace Zembrin
