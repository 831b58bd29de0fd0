// Composite formatting of the game's texts: "{0}", "{1:000}", "{0:D2}", "{0:0.###}", "+{0}" filled with
// numbers and texts, written the same on every machine (a point for decimals, a comma for thousands).
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Zembrin {

class TextFormat {
public:
    TextFormat() = delete;

    // One argument of a format: a whole number, a float, a double or a text. A float keeps its own shortest
    // form (0.1f is written "0.1", not the digits of the double it widens to).
    class Arg {
    public:
        template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>) Arg(T value)
            : value_(static_cast<int64_t>(value)) {} // NOLINT: implicit on purpose, as in a call's list
        Arg(float value) : value_(value) {}
        Arg(double value) : value_(value) {}
        Arg(bool value) : value_(std::string(value ? "True" : "False")) {}
        Arg(std::string value) : value_(std::move(value)) {}
        Arg(std::string_view value) : value_(std::string(value)) {}
        Arg(const char* value) : value_(std::string(value ? value : "")) {}

        // The argument written without a format ("{0}").
        std::string ToString() const;
        const std::variant<int64_t, float, double, std::string>& Value() const { return value_; }

    private:
        std::variant<int64_t, float, double, std::string> value_;
    };

    // `format` filled with `args`. Each item is "{index[,alignment][:format]}"; "{{" and "}}" stand for braces.
    // Number formats: D (digits, padded with zeros), F and N (fixed decimals, N with thousands), X (hex, whole
    // numbers), and custom patterns of 0, #, a point, a thousands comma and % with literal text around them
    // ("00", "0.###", "#,##0", "+0"; no ";" sections). A text ignores its format. Rounding is half away from zero
    // on the number's shortest decimal form. Empty, with the reason in `error`, when an index is outside the
    // arguments, an item is malformed or a format does not fit its argument.
    static std::optional<std::string> Format(std::string_view format, std::span<const Arg> args,
                                             std::string* error = nullptr);

    // The same, for a short list written at the call ("{0}/{1}", {done, total}).
    static std::optional<std::string> Format(std::string_view format, std::initializer_list<Arg> args,
                                             std::string* error = nullptr) {
        return Format(format, std::span<const Arg>(args.begin(), args.size()), error);
    }

    // One argument written with one format ("D2", "0.###"); empty when the format does not fit.
    static std::optional<std::string> FormatValue(const Arg& arg, std::string_view format);

    // How a language writes numbers: the mark between groups of three digits, and the decimal mark.
    struct NumberStyle {
        std::string_view group = ",";
        std::string_view point = ".";
    };
    // A number as Format writes it (a comma between thousands, a point before decimals, nothing else of either)
    // in another language's marks: "12,345.5" becomes "12 345,5" or "12.345,5".
    static std::string InStyle(std::string_view number, const NumberStyle& style);

    // The description of each kind of failure, as `error` receives it.
    static constexpr const char* BAD_FORMAT = "Input string was not in a correct format.";
    static constexpr const char* BAD_INDEX =
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    static constexpr const char* BAD_SPECIFIER = "Format specifier was invalid.";
};

} // namespace Zembrin
