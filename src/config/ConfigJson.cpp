// Size- and depth-capped parsing and typed member reads for outside configuration texts.
#include "config/ConfigJson.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/JsonLimits.h"

namespace Zembrin {

// Turns outside text into JSON and copies single members into typed variables, reporting failures
// through a bool or an empty optional. Parse checks size first, then nesting, then syntax, so the
// costlier steps see bounded input. The readers write their output only after a value has passed
// its checks, so callers can preset defaults and keep them on a missing member or a failure.
// ReadFloat leaves its number checks to AsFloat.
std::optional<nlohmann::json> ConfigJson::Parse(std::string_view text, size_t maxBytes, int maxDepth,
                                                std::string& why) {
    if (text.size() > maxBytes) {
        why = "the text has " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) +
              " allowed";
        return std::nullopt;
    }
    // The parser itself copes with any depth, but a value nested thousands deep is never a configuration and only
    // costs time and stack when it is taken apart.
    if (Engine::JsonLimits::NestingDepth(text, maxDepth) > maxDepth) {
        why = "the text nests deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const std::exception& error) {
        why = std::string("the text is not JSON: ") + error.what();
        return std::nullopt;
    }
}

bool ConfigJson::ReadInt(const nlohmann::json& object, const char* key, int32_t& out, std::string& why) {
    // On a value that is not an object, find gives end(), so the member counts as missing.
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return true;
    }
    // Unsigned comes first because is_number_integer is true for unsigned values too. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (member->is_number_unsigned()) {
        const uint64_t value = member->get<uint64_t>();
        if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            out = static_cast<int32_t>(value);
            return true;
        }
    } else if (member->is_number_integer()) {
        const int64_t value = member->get<int64_t>();
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(value);
            return true;
        }
    } else {
        // A number written with a fraction or exponent lands here as well: 3.0 is refused although
        // its value is whole.
        why = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // Reached by whole numbers that failed their range check, such as 2147483648.
    why = std::string("\"") + key + "\" is out of the range of a 32-bit number";
    return false;
}

std::optional<float> ConfigJson::AsFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // The range is checked as a double, because converting a value beyond the float range is
    // undefined. 1e39 is refused, while whole numbers such as 3 pass as 3.0.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

bool ConfigJson::ReadFloat(const nlohmann::json& object, const char* key, float& out, std::string& why) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return true;
    }
    if (const std::optional<float> value = AsFloat(*member)) {
        out = *value;
        return true;
    }
    why = std::string("\"") + key + "\" is not a finite number";
    return false;
}

bool ConfigJson::ReadString(const nlohmann::json& object, const char* key, size_t maxLength, std::string& out,
                            std::string& why) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return true;
    }
    if (!member->is_string()) {
        why = std::string("\"") + key + "\" is not a text";
        return false;
    }
    // A reference, so an overlong text is measured without being copied. The length counts bytes:
    // a two-byte UTF-8 letter counts as 2.
    const std::string& text = member->get_ref<const std::string&>();
    if (text.size() > maxLength) {
        why = std::string("\"") + key + "\" is longer than " + std::to_string(maxLength) + " bytes";
        return false;
    }
    out = text;
    return true;
}

bool ConfigJson::StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // Keeps text[i] in range below; an empty prefix matches every text.
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace Zembrin
