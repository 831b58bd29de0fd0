// Fuzzes the reader of automation scripts: any bytes either give commands or one error naming the line; nothing
// crashes, leaks or reads out of bounds, and every command's numbers are finite and its lines in order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/headless/AutomationScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Fuzz::QuietLog();
    const std::string source(reinterpret_cast<const char*>(data), size);
    const Engine::ScriptParseResult result = Engine::ParseScript(source, "fuzz.script");
    if (!result.Ok()) {
        Fuzz::Require(result.error.rfind("fuzz.script:", 0) == 0);
        return 0;
    }
    int line = 0;
    for (const Engine::ScriptCommand& command : result.commands) {
        Fuzz::Require(command.line > line);
        line = command.line;
        Fuzz::Require(std::isfinite(command.seconds) && command.seconds >= 0.0f);
        Fuzz::Require(std::isfinite(command.dx) && std::isfinite(command.dy));
    }
    return 0;
}
