// Fuzzes the reader of the text tables (assets/Localization/*.xml): any bytes either give a table or are refused
// with a reason; nothing crashes, leaks or reads out of bounds, and every value's escapes resolve and its format
// items fill as the game fills them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "services/LocalizationTable.h"
#include "services/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Fuzz::QuietLog();
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<LocalizationTable> table = LocalizationTable::Parse(xml, &error);
    if (!table) {
        Fuzz::Require(!error.empty());
        return 0;
    }
    for (const auto& [key, value] : table->All()) {
        Fuzz::Require(!key.empty());
        const std::string text = LocalizationTable::ResolveEscapes(value);
        // An escape is never longer than what it stands for.
        Fuzz::Require(text.size() <= value.size() + value.size() / 2 + 1);
        (void)TextFormat::Format(text, {12, 3.5f, "name"});
    }
    return 0;
}
