// Fuzzes the reader of the save text, the player's record as the preference store keeps it: any bytes either give
// a record or are refused, nothing crashes, leaks or reads out of bounds, and a record read once is written and
// read again to exactly the same text (what the game saves, it reads back unchanged).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/AppData.h"
#include "data/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    static const AppData defaults = [] {
        Engine::Runtime& runtime = Fuzz::SharedRuntime();
        return AppData::CreateNew(runtime.GameRandom(), 1'700'000'000, Singleton<MyConfigManager>::Instance());
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<AppData> record = SaveText::Read(text, defaults);
    if (!record) {
        return 0;
    }
    const std::string written = SaveText::Write(*record);
    const std::optional<AppData> again = SaveText::Read(written, defaults);
    Fuzz::Require(again.has_value());
    Fuzz::Require(SaveText::Write(*again) == written);
    return 0;
}
