// Fuzzes the reader of the preference file (prefs.json in the data folder): any bytes are either read or moved
// aside untouched, nothing crashes or leaks, and what the store then writes it reads back with every value equal.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/PrefStore.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    namespace fs = std::filesystem;
    Fuzz::QuietLog();
    const fs::path folder = Fuzz::ScratchFolder() / "prefs";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.json";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteFile(file, bytes);

    nlohmann::json keys = nlohmann::json::object();
    {
        Engine::PrefStore store(file);
        if (!store.MovedAside().empty()) {
            // Kept whole, never overwritten.
            Fuzz::Require(ReadAll(store.MovedAside()) == bytes);
            Fuzz::Require(!store.HasKey("anything"));
            return 0;
        }
        // Every value the store took is written and must come back equal.
        const nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
        Fuzz::Require(parsed.is_object());
        for (const auto& [key, value] : parsed.items()) {
            if (store.HasKey(key)) {
                keys[key] = {store.GetInt(key, -7), store.GetFloat(key, -7.0f), store.GetString(key, "\x01")};
            }
        }
        store.Save();
        store.Flush();
    }
    Engine::PrefStore again(file);
    Fuzz::Require(again.MovedAside().empty());
    for (const auto& [key, value] : keys.items()) {
        Fuzz::Require(again.HasKey(key));
        Fuzz::Require(again.GetInt(key, -7) == value[0].get<int>());
        Fuzz::Require(again.GetFloat(key, -7.0f) == value[1].get<float>());
        Fuzz::Require(again.GetString(key, "\x01") == value[2].get<std::string>());
    }
    return 0;
}
