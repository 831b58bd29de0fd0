// Local date and time texts of the player's record.
#include "data/LocalTimeText.h"

#include <ctime>

namespace Zembrin {

namespace {

// Turns Unix seconds into text in the device's time zone: both public functions pass their moment
// and a strftime pattern through one helper, which gives an empty string when the moment cannot be
// converted or the text does not fit.
std::string Format(int64_t unixSeconds, const char* format) {
    const std::time_t moment = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) {
        return {};
    }
    char text[32];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

} // namespace

std::string LocalDateText(int64_t unixSeconds) {
    return Format(unixSeconds, "%Y%m%d");
}

std::string LocalDateTimeText(int64_t unixSeconds) {
    return Format(unixSeconds, "%Y-%m-%d %H:%M:%S");
}

} // namespace Zembrin
