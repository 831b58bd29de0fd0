// The built-in tables of the game's economy.
#include "config/MyConfigManager.h"

namespace Zembrin {

MyConfigManager::MyConfigManager()
    : PuzzleList{"huicer", "ipad", "iRobot", "laptop", "lipstick", "lvBag", "ns", "perfume", "phone", "tv"},
      DailyTaskPlayCount{1, 3, 5, 15} {}

} // namespace Zembrin
