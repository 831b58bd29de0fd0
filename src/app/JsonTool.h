// JSON text from and to the game's plain records, over the records' to_json / from_json functions (found by
// argument-dependent lookup). Reading skips members whose value is null, so the record keeps its default.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

namespace Zembrin {

class JsonTool {
public:
    JsonTool() = delete;

    // The JSON text of `object` (null members are written as null); "" if it cannot be written, with the
    // reason in the log.
    template <class T>
    static std::string ToString(const T& object) {
        try {
            const nlohmann::json json = object;
            return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (const std::exception& error) {
            LogFailure("JsonTool.ToString", error.what());
            return {};
        }
    }

    // The record read from `text`, every null member left out first (so the record's from_json must accept
    // missing members, keeping their defaults). Empty, with the reason in the log, when the text is not JSON or
    // does not fit the record; never throws.
    template <class T>
    static std::optional<T> ToObject(std::string_view text) {
        // The walks below recurse into the text's nesting: a text nested deeper than the cap is refused first.
        if (Engine::JsonLimits::NestingDepth(text) > Engine::JsonLimits::MAX_DEPTH) {
            LogFailure("JsonTool.ToObject", "the text nests deeper than the cap");
            return std::nullopt;
        }
        try {
            nlohmann::json json = nlohmann::json::parse(text);
            StripNullMembers(json);
            T object{};
            json.get_to(object);
            return object;
        } catch (const std::exception& error) {
            LogFailure("JsonTool.ToObject", error.what());
            return std::nullopt;
        }
    }

    // Removes every object member whose value is null, at every depth (array elements stay, null or not).
    static void StripNullMembers(nlohmann::json& json);

private:
    static void LogFailure(std::string_view operation, std::string_view message);
};

} // namespace Zembrin
