// Limits on the JSON texts the game reads from outside the code (the player's files, the assets, downloads): a cap
// on nesting checked on the raw text before anything is parsed, and number conversions that refuse a value the
// target type cannot hold instead of converting it (1e300 as a float or an int is undefined behaviour).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zembrin::Engine {

class JsonLimits {
public:
    JsonLimits() = delete;

    // Far deeper than any file of the game nests (the deepest template reaches 16 levels), and far from what the
    // recursive walks over a tree (building a node tree, flattening the settings, copying, writing) can take on a
    // thread's stack: 180 KB of nested objects is 36,000 levels.
    static constexpr int MAX_DEPTH = 64;
    // The largest magnitude a number of a template or a clip may have: far beyond any size, position or time on a
    // 720-pixel canvas, and small enough that no product of two of them overflows an int of pixels.
    static constexpr double MAX_MAGNITUDE = 1e6;

    // Thrown by the field reads below; the message names the field and what is wrong with its value.
    class FieldError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The deepest nesting of arrays and objects in `text`, brackets inside strings not counted. The scan stops as
    // soon as it passes `limit`, so the answer is at most limit + 1.
    static int NestingDepth(std::string_view text, int limit = MAX_DEPTH);

    // The JSON value of `text`; nothing, with the reason in `why`, when the text nests deeper than `maxDepth` or
    // is not JSON (invalid UTF-8 included). Never throws.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& why, int maxDepth = MAX_DEPTH);
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string& why,
                                                              int maxDepth = MAX_DEPTH);

    // A JSON number within [low, high] as a double; nothing for any other value.
    template <class Json>
    static std::optional<double> Number(const Json& value, double low, double high) {
        if (value.is_number_unsigned()) {
            const auto number = static_cast<double>(value.template get<uint64_t>());
            return number >= low && number <= high ? std::optional<double>(number) : std::nullopt;
        }
        if (value.is_number_integer()) {
            const auto number = static_cast<double>(value.template get<int64_t>());
            return number >= low && number <= high ? std::optional<double>(number) : std::nullopt;
        }
        if (value.is_number_float()) {
            const double number = value.template get<double>();
            return std::isfinite(number) && number >= low && number <= high ? std::optional<double>(number)
                                                                            : std::nullopt;
        }
        return std::nullopt;
    }

    // A whole JSON number ("5.0" counts) within [low, high]; nothing for a fraction, another value or one out of
    // range.
    template <class Json>
    static std::optional<int64_t> WholeNumber(const Json& value, int64_t low, int64_t high) {
        if (value.is_number_unsigned()) {
            const uint64_t number = value.template get<uint64_t>();
            if (high >= 0 && number <= static_cast<uint64_t>(high) && static_cast<int64_t>(number) >= low) {
                return static_cast<int64_t>(number);
            }
            return std::nullopt;
        }
        if (value.is_number_integer()) {
            const int64_t number = value.template get<int64_t>();
            return number >= low && number <= high ? std::optional<int64_t>(number) : std::nullopt;
        }
        if (value.is_number_float()) {
            // Compared as doubles: 2^63 is the first double beyond int64, so anything below it converts.
            const double number = value.template get<double>();
            if (std::isfinite(number) && std::trunc(number) == number && number >= static_cast<double>(low) &&
                number < 9223372036854775808.0 && static_cast<int64_t>(number) <= high) {
                return static_cast<int64_t>(number);
            }
        }
        return std::nullopt;
    }

    // A JSON number as a finite float within [low, high].
    template <class Json>
    static std::optional<float> ToFloat(const Json& value, float low = -std::numeric_limits<float>::max(),
                                        float high = std::numeric_limits<float>::max()) {
        const std::optional<double> number = Number(value, static_cast<double>(low), static_cast<double>(high));
        return number ? std::optional<float>(static_cast<float>(*number)) : std::nullopt;
    }
    template <class Json>
    static std::optional<int> ToInt(const Json& value, int low = std::numeric_limits<int>::min(),
                                    int high = std::numeric_limits<int>::max()) {
        const std::optional<int64_t> number = WholeNumber(value, low, high);
        return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
    }

    // The field reads of the asset readers, which refuse a whole template or clip on a bad value: the number, or
    // FieldError naming `field` when the value is no number or one out of [low, high].
    static float FloatField(const nlohmann::json& value, std::string_view field, double low = -MAX_MAGNITUDE,
                            double high = MAX_MAGNITUDE);
    static int IntField(const nlohmann::json& value, std::string_view field, int low = std::numeric_limits<int>::min(),
                        int high = std::numeric_limits<int>::max());

    // A number as a log line gives it ("1e+300").
    static std::string NumberText(const nlohmann::json& value);
};

} // namespace Zembrin::Engine
