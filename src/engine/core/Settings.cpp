// The engine's settings: two JSON files flattened to dotted keys, then the environment on top.
#include "engine/core/Settings.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

extern char** environ;

namespace Zembrin::Engine {
namespace {

using Json = nlohmann::json;
using TextMap = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view ENV_PREFIX = "ZEMBRIN_";
constexpr const char* SETTINGS_FILE = "settings.json";
// A settings file is a few hundred bytes; one far larger is no settings file.
constexpr size_t MAX_FILE_BYTES = 1024u * 1024u;

// Nested objects become dotted keys; every value is kept as text. Null stands for "not set".
void Flatten(const Json& object, const std::string& prefix, TextMap& out) {
    for (const auto& [name, value] : object.items()) {
        std::string key = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            Flatten(value, key, out);
        } else if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            out[key] = value.get<bool>() ? "true" : "false";
        } else if (!value.is_null()) {
            out[key] = value.dump(); // numbers as written, lists as their JSON text
        }
    }
}

// Reads one settings file into `out`, replacing what it names and noting where each value came from. A missing
// file is normal; one that cannot be used (not a JSON object, nested too deep, too large, a directory or a FIFO
// in its place) is ignored with a warning, so a broken override never takes the defaults with it.
void LoadFile(const std::filesystem::path& folder, TextMap& out, TextMap& origins) {
    if (folder.empty()) {
        return;
    }
    const std::filesystem::path file = folder / SETTINGS_FILE;
    const InputFile::Result read = InputFile::Read(file, MAX_FILE_BYTES);
    if (read.status == InputFile::Status::Missing) {
        return;
    }
    if (!read) {
        Log::Warning("Settings: " + read.why + "; ignored");
        return;
    }
    std::string why;
    const std::optional<Json> parsed = JsonLimits::Parse(read.text, why);
    if (!parsed) {
        Log::Warning("Settings: " + file.string() + " cannot be used (" + why + "); ignored");
        return;
    }
    if (!parsed->is_object()) {
        Log::Warning("Settings: " + file.string() + " is not a JSON object; ignored");
        return;
    }
    TextMap values;
    Flatten(*parsed, {}, values);
    for (auto& [key, value] : values) {
        origins[key] = file.string();
        out[key] = std::move(value);
    }
}

TextMap ReadEnvironment() {
    TextMap found;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        size_t equals = text.find('=');
        if (equals == std::string_view::npos || text.substr(0, ENV_PREFIX.size()) != ENV_PREFIX) {
            continue;
        }
        found.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return found;
}

// A bound or a default as a log line writes it: "3600", "0.5".
std::string NumberText(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

Settings Settings::Load(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir,
                        bool useEnvironment) {
    Settings settings;
    LoadFile(assetDir, settings.values_, settings.origins_);
    LoadFile(dataDir, settings.values_, settings.origins_);
    if (useEnvironment) {
        settings.environment_ = ReadEnvironment();
        for (auto& [key, value] : settings.values_) {
            auto found = settings.environment_.find(EnvName(key));
            if (found != settings.environment_.end()) {
                value = found->second;
                settings.origins_[key] = "the environment variable " + found->first;
            }
        }
    }
    return settings;
}

std::string Settings::Get(std::string_view key, std::string_view defaultValue) const {
    auto found = values_.find(key);
    if (found != values_.end()) {
        return found->second;
    }
    if (!environment_.empty()) {
        auto fromEnvironment = environment_.find(EnvName(key));
        if (fromEnvironment != environment_.end()) {
            return fromEnvironment->second;
        }
    }
    return std::string(defaultValue);
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    const std::string text = Get(key);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (text.empty() || error != std::errc() || end != text.data() + text.size()) ? defaultValue : value;
}

double Settings::GetDouble(std::string_view key, double defaultValue) const {
    const std::string text = Get(key);
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return defaultValue;
    }
    return value;
}

double Settings::GetDouble(std::string_view key, double defaultValue, double low, double high) const {
    const std::string text = Get(key);
    if (text.empty()) {
        return defaultValue;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool number = error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
    if (number && value >= low && value <= high) {
        return value;
    }
    // from_chars reports a number too large for a double as out of range: that too is a number, just not one to use.
    const bool tooLarge = error == std::errc::result_out_of_range && end == text.data() + text.size();
    // A value of any length may be written there: the line shows its start.
    constexpr size_t SHOWN = 64;
    const std::string shown = text.size() > SHOWN ? text.substr(0, SHOWN) + "..." : text;
    Log::Warning("Settings: " + std::string(key) + " = " + shown + " (from " + Origin(key) + ") is " +
                 (number || tooLarge ? "out of the range " + NumberText(low) + " to " + NumberText(high)
                                     : std::string("not a number")) +
                 "; " + NumberText(defaultValue) + " is used");
    return defaultValue;
}

std::string Settings::Origin(std::string_view key) const {
    if (const auto found = origins_.find(key); found != origins_.end()) {
        return found->second;
    }
    if (values_.find(key) != values_.end()) {
        return "this run";
    }
    return "the environment variable " + EnvName(key);
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
    const std::string text = Lower(Get(key));
    if (text == "true" || text == "1" || text == "yes" || text == "on") {
        return true;
    }
    if (text == "false" || text == "0" || text == "no" || text == "off") {
        return false;
    }
    return defaultValue;
}

bool Settings::Has(std::string_view key) const {
    return values_.find(key) != values_.end() ||
           (!environment_.empty() && environment_.find(EnvName(key)) != environment_.end());
}

void Settings::Set(std::string_view key, std::string_view value) {
    origins_.erase(std::string(key));
    auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        found->second = std::string(value);
    }
}

std::string Settings::EnvName(std::string_view key) {
    std::string name(ENV_PREFIX);
    for (char c : key) {
        if (c == '.' || c == '-') {
            name += '_';
        } else if (c >= 'a' && c <= 'z') {
            name += static_cast<char>(c - 'a' + 'A');
        } else {
            name += c;
        }
    }
    return name;
}

} // namespace Zembrin::Engine
