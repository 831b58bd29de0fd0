// Small helpers over the device's local calendar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zembrin {

class TimeTool {
public:
    TimeTool() = delete;

    // "<suffix>_<year>_<month>_<day>" of the device clock's local date, numbers without leading zeros
    // ("dailyGift_2024_3_7"): the key of a counter that starts afresh each day.
    static std::string CreateDayTimeUniqueId(std::string_view suffix);
    static std::string CreateDayTimeUniqueId(std::string_view suffix, int64_t unixSeconds);
};

} // namespace Zembrin
