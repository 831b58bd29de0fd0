// Fuzzes the reader of the settings override (settings.json in the data folder): any bytes are read or ignored
// with a warning; nothing crashes, leaks or recurses off the stack, and every typed read of every key the file
// sets gives a value its caller can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Settings.h"

namespace {

void Keys(const nlohmann::json& object, const std::string& prefix, std::vector<std::string>& out) {
    for (const auto& [name, value] : object.items()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        out.push_back(key);
        if (value.is_object()) {
            Keys(value, key, out);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    namespace fs = std::filesystem;
    Fuzz::QuietLog();
    const fs::path folder = Fuzz::ScratchFolder() / "settings";
    fs::create_directories(folder);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteFile(folder / "settings.json", text);
    const Engine::Settings settings = Engine::Settings::Load({}, folder, false);

    std::vector<std::string> keys = {"ads.countdown", "ads.load_seconds", "store.late_seconds", "time.host"};
    std::string why;
    if (const auto parsed = Engine::JsonLimits::Parse(text, why); parsed && parsed->is_object()) {
        Keys(*parsed, {}, keys);
    }
    for (const std::string& key : keys) {
        (void)settings.Get(key);
        (void)settings.GetInt(key, 3);
        (void)settings.GetBool(key, true);
        Fuzz::Require(std::isfinite(settings.GetDouble(key, 2.0)));
        const double seconds = settings.GetDouble(key, 5.0, 0.0, 3600.0);
        Fuzz::Require(seconds >= 0.0 && seconds <= 3600.0);
    }
    return 0;
}
