// Fuzzes the time service's answer as the game applies it: any body is either a time the game's clock takes, or
// refused; nothing crashes or overflows on the way to the clock and the calendar date the game shows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "app/DateTime.h"
#include "app/TimeManager.h"
#include "data/DataStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Fuzz::SharedRuntime();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<int64_t> seconds = DataStorage::ParseServerTime(body);
    if (!seconds) {
        return 0;
    }
    Fuzz::Require(*seconds > 0);
    TimeManager clock;
    clock.SetServerTime(*seconds);
    Fuzz::Require(clock.HasServerTime());
    const DateTime date = clock.GetServerDateTime();
    Fuzz::Require(date.Month >= 1 && date.Month <= 12 && date.Day >= 1 && date.Day <= 31);
    return 0;
}
