// Careful reading of the configuration texts that come from outside the game (the downloaded configuration, the
// room table): a size cap and a nesting cap before parsing, and typed member reads that say what was wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zembrin {

class ConfigJson {
public:
    ConfigJson() = delete;

    // The JSON value of `text`; nothing, with the reason in `why`, when the text is longer than `maxBytes`, nests
    // arrays and objects deeper than `maxDepth`, or is not JSON (invalid UTF-8 included). Never throws.
    static std::optional<nlohmann::json> Parse(std::string_view text, size_t maxBytes, int maxDepth, std::string& why);

    // The member reads: a member that is missing or null leaves `out` as it is and succeeds; a member of another
    // type (or out of the type's range, or longer than `maxLength`) fails with the reason in `why`.
    static bool ReadInt(const nlohmann::json& object, const char* key, int32_t& out, std::string& why);
    static bool ReadFloat(const nlohmann::json& object, const char* key, float& out, std::string& why);
    static bool ReadString(const nlohmann::json& object, const char* key, size_t maxLength, std::string& out,
                           std::string& why);

    // A JSON number as a finite float; nothing for any other value or one out of the float range.
    static std::optional<float> AsFloat(const nlohmann::json& value);
    // Whether `text` begins with the lower-case `prefix`, ignoring the case of ASCII letters (URL schemes).
    static bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
};

} // namespace Zembrin
