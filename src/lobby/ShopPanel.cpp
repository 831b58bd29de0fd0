// The shop panel's number format.
#include "lobby/ShopPanel.h"

#include "engine/core/Log.h"

namespace Zembrin {

void ShopPanel::NewPanel() {
    Engine::Log::Warning("ShopPanel is not built yet");
}

std::string ShopPanel::FormatCount(int64_t count) {
    // Built on the magnitude as unsigned, so the smallest int64 has a positive form too.
    const bool negative = count < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    std::string digits = std::to_string(magnitude);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return negative ? "-" + digits : digits;
}

} // namespace Zembrin
