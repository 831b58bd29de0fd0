// The nesting scan, the capped parse and the checked field reads.
#include "engine/core/JsonLimits.h"

#include <exception>

namespace Zembrin::Engine {
namespace {

template <class Json>
std::optional<Json> ParseCapped(std::string_view text, std::string& why, int maxDepth) {
    // Refused before parsing: the tree of a text nested thousands deep would be taken apart again by every
    // recursive walk over it, and the first of them to run out of stack ends the game.
    if (JsonLimits::NestingDepth(text, maxDepth) > maxDepth) {
        why = "it nests arrays and objects deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const std::exception& error) {
        why = std::string("it is not JSON: ") + error.what();
        return std::nullopt;
    }
}

} // namespace

int JsonLimits::NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    return deepest;
                }
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> JsonLimits::Parse(std::string_view text, std::string& why, int maxDepth) {
    return ParseCapped<nlohmann::json>(text, why, maxDepth);
}

std::optional<nlohmann::ordered_json> JsonLimits::ParseOrdered(std::string_view text, std::string& why, int maxDepth) {
    return ParseCapped<nlohmann::ordered_json>(text, why, maxDepth);
}

std::string JsonLimits::NumberText(const nlohmann::json& value) {
    // A dump of a number is short whatever its value; anything else is only named by its type.
    return value.is_number() ? value.dump() : std::string(value.type_name());
}

float JsonLimits::FloatField(const nlohmann::json& value, std::string_view field, double low, double high) {
    if (!value.is_number()) {
        throw FieldError(std::string(field) + " is " + value.type_name() + ", not a number");
    }
    if (const std::optional<double> number = Number(value, low, high)) {
        return static_cast<float>(*number);
    }
    throw FieldError(std::string(field) + " is " + NumberText(value) + ", out of the range " +
                     nlohmann::json(low).dump() + " to " + nlohmann::json(high).dump());
}

int JsonLimits::IntField(const nlohmann::json& value, std::string_view field, int low, int high) {
    if (!value.is_number()) {
        throw FieldError(std::string(field) + " is " + value.type_name() + ", not a number");
    }
    if (const std::optional<int64_t> number = WholeNumber(value, low, high)) {
        return static_cast<int>(*number);
    }
    throw FieldError(std::string(field) + " is " + NumberText(value) + ", not a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high));
}

} // namespace Zembrin::Engine
