// What the preference file on disk holds, read as the next start of the game would read it.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Zembrin::Testing {

// The integer stored under `key` in the preference file, or nothing when the file or the key is missing.
inline std::optional<int> StoredInt(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    const nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    if (!prefs.is_object() || !prefs.contains(key) || !prefs[key].is_number_integer()) {
        return std::nullopt;
    }
    return prefs[key].get<int>();
}

} // namespace Zembrin::Testing
