// Fuzzes the reader of the downloaded configuration: any bytes either give a configuration within every cap, or
// are refused with a reason; nothing crashes, leaks or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/configConfig.h"
#include "engine/core/Log.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Zembrin::configConfig;
    static const bool quiet = [] {
        Zembrin::Engine::Log::SetSink([](Zembrin::Engine::LogKind, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto config = configConfig::Read(text, why);
    if (!config) {
        Require(!why.empty());
        return 0;
    }
    Require(config->MoreGame.size() <= configConfig::MAX_GAMES);
    Require(config->ABTest.size() <= configConfig::MAX_TESTS);
    for (const auto& game : config->MoreGame) {
        Require(configConfig::IsOpenableLink(game.openLink));
        Require(game.award >= 0 && game.award <= configConfig::MAX_AWARD);
        Require(game.name.size() <= configConfig::MAX_NAME_BYTES);
        Require(game.content.size() <= configConfig::MAX_CONTENT_BYTES);
        Require(game.remoteIcon.size() <= configConfig::MAX_LINK_BYTES);
    }
    for (const auto& test : config->ABTest) {
        Require(test.Rate_A >= 0 && test.Rate_A <= configConfig::MAX_RATE);
        Require(test.Rate_B >= 0 && test.Rate_B <= configConfig::MAX_RATE);
    }
    return 0;
}
