// Fuzzes the reader of the 90-ball room table: any bytes either give rooms the rounds can run on, or are refused
// with a reason; nothing crashes, leaks or reads out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/UKConfig.h"
#include "engine/core/Log.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Zembrin::SceneConfig;
    using Zembrin::UKConfig;
    static const bool quiet = [] {
        Zembrin::Engine::Log::SetSink([](Zembrin::Engine::LogKind, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto table = UKConfig::Read(text, why);
    if (!table) {
        Require(!why.empty());
        return 0;
    }
    Require(!table->configs.empty() && table->configs.size() <= UKConfig::MAX_ROOMS);
    for (const SceneConfig& room : table->configs) {
        Require(room.bet >= 1 && room.bet <= UKConfig::MAX_BET);
        Require(room.line.size() >= SceneConfig::OUTCOME_COUNT && room.bonus.size() >= SceneConfig::OUTCOME_COUNT);
        for (size_t i = 0; i < room.line.size(); ++i) {
            Require(std::isfinite(room.line[i]) && room.line[i] >= 0.0f && room.line[i] <= 1.0f);
            Require(i == 0 || room.line[i] <= room.line[i - 1]);
        }
        for (float bonus : room.bonus) {
            Require(std::isfinite(bonus) && bonus >= 0.0f && bonus <= UKConfig::MAX_BONUS);
        }
    }
    return 0;
}
