// Composite formatting: parsing the items and writing numbers by standard and custom number formats.
//
// Sections (functions in this order; no markers in the body):
//   Decimal                    a number as decimal digits, from integers and from floats
//   writing numbers            thousands groups, fixed and general notation, custom patterns
//   arguments and formats      an argument as digits, the standard formats' letters, hexadecimal
//   TextFormat                 Arg::ToString, FormatValue (one value by its format), Format (the composite)
#include "services/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Zembrin {
namespace {

// Wider paddings than this are a mistake in a table, not a layout.
constexpr int MAX_ALIGNMENT = 1000;
constexpr int MAX_PRECISION = 99;

// A number as decimal digits: value = 0.d1d2d3... x 10^point, digits without leading or trailing zeros (empty
// for zero), so 1234 is ("1234", 4) and 0.015 is ("15", -1).
struct Decimal {
    // The sign is kept apart from the digits, so a negative zero stays marked. WriteGeneral shows
    // it as "-0", while WriteFixed and WriteCustom drop the sign once the digits are empty.
    bool negative = false;
    std::string digits;
    int point = 0;

    // Relies on trimmed digits: an untrimmed "000" would not count as zero. That is why
    // FromInteger, FromFloating and Round finish with Trim.
    bool IsZero() const { return digits.empty(); }

    // Restores the form described above after digits were built or changed. A leading zero takes
    // one off the point, so ("0012", 4) becomes ("12", 2) with the same value. Trailing zeros go
    // without touching the point, because the digits are read as a fraction.
    void Trim() {
        size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0') {
            ++lead;
        }
        digits.erase(0, lead);
        point -= static_cast<int>(lead);
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        // Zero gets a single form, so WholeDigits gives "" for it and does not append zeros for a
        // leftover point.
        if (digits.empty()) {
            point = 0;
        }
    }

    // Keeps `decimals` digits after the point, rounding half away from zero.
    void Round(int decimals) {
        // The number of leading digits to keep. For 12.345, held as ("12345", 2), two decimals
        // give cut 4: "1234" stays and the '5' after it decides the rounding.
        const long cut = static_cast<long>(point) + decimals;
        // The first dropped place lies before the first stored digit, so it is a zero and the
        // value rounds to zero. For example 0.04 is ("4", -1), and with no decimals cut is -1.
        if (cut < 0) {
            digits.clear();
            point = 0;
            return;
        }
        // The number has no digit past the kept places, so nothing is rounded. This also lets zero
        // out before digits[cut] would read past the end.
        if (cut >= static_cast<long>(digits.size())) {
            return;
        }
        // One digit is enough to decide, since a half goes away from zero whatever follows. It
        // must be read before the resize removes it.
        const bool up = digits[static_cast<size_t>(cut)] >= '5';
        digits.resize(static_cast<size_t>(cut));
        if (up) {
            size_t i = digits.size();
            // Carries through trailing nines. 9.99 to one decimal keeps "99", turns it into "00",
            // then puts a '1' in front and moves the point from 1 to 2, which gives 10.
            while (i > 0 && digits[i - 1] == '9') {
                digits[i - 1] = '0';
                --i;
            }
            // Also reached with cut 0, when no digit was kept: 0.5 to no decimals is ("5", 0),
            // which becomes ("1", 1), that is 1.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
        Trim();
    }

    // The digit `index` places after the point (0 is the tenths).
    char DigitAfterPoint(int index) const {
        // For 0.015, held as ("15", -1), index 0 gives -1 and so '0', index 1 gives '1' and index
        // 2 gives '5'. Places outside the stored digits read as zeros, which pads fixed notation.
        const long at = static_cast<long>(point) + index;
        return at < 0 || at >= static_cast<long>(digits.size()) ? '0' : digits[static_cast<size_t>(at)];
    }

    // The whole part's digits ("" for a number below one).
    std::string WholeDigits() const {
        if (point <= 0) {
            return {};
        }
        // Takes the stored digits up to the point, then puts back the zeros that Trim removed:
        // ("12", 4) gives "12" and then "1200".
        std::string whole = digits.substr(0, std::min(digits.size(), static_cast<size_t>(point)));
        whole.append(static_cast<size_t>(point) - whole.size(), '0');
        return whole;
    }
};

Decimal FromInteger(int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Negating in unsigned arithmetic is defined for the lowest int64_t too, whose magnitude does
    // not fit in a signed 64-bit number.
    const uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.digits = std::to_string(magnitude);
    d.point = static_cast<int>(d.digits.size());
    d.Trim();
    return d;
}

// The shortest digits that read back as the same float or double.
template <typename T>
Decimal FromFloating(T value) {
    // The value must be finite, because the parsing below needs the 'e' of scientific notation.
    // WriteFloating and FormatValue sort out NaN and the infinities first.
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            d.digits += c;
        }
    }
    // Scientific notation has one digit before its point and Decimal has none, hence the added 1.
    // 0.015 is written as 1.5e-02, so the digits are "15" and the point is -2 + 1 = -1.
    d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    d.Trim();
    return d;
}

std::string GroupThousands(const std::string& whole) {
    std::string out;
    const size_t n = whole.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in where the number of digits still to write is a multiple of three. With
        // the seven digits of 1234567 that is at i = 1 and i = 4, giving "1,234,567". The test on
        // i prevents a leading comma.
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += whole[i];
    }
    return out;
}

// Fixed notation with `decimals` digits after the point, optionally with thousands separators.
std::string WriteFixed(Decimal d, int decimals, bool group) {
    // Rounding works on this function's own copy and comes before the sign is chosen, so -0.004
    // with two decimals is written "0.00" and not "-0.00".
    d.Round(decimals);
    std::string whole = d.WholeDigits();
    if (whole.empty()) {
        whole = "0";
    }
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += group ? GroupThousands(whole) : whole;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            out += d.DigitAfterPoint(i);
        }
    }
    return out;
}

// The form a number takes without a format: plain digits, or d.dddE+XX for very large and very small values.
std::string WriteGeneral(const Decimal& d, int largeExponent) {
    if (d.IsZero()) {
        return d.negative ? "-0" : "0";
    }
    std::string out = d.negative ? "-" : "";
    const int exponent = d.point - 1;
    // The exponent counts from the first digit, one less than point. With the float limit of 7,
    // 1234567 stays plain and 10000000 becomes "1E+07". On the small side 0.00001 stays plain and
    // 0.000001 becomes "1E-06".
    if (exponent >= largeExponent || exponent < -5) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return out;
    }
    // Three places for the point: before the digits, as in ("15", -1) for "0.015"; at or after
    // their end, as in ("12", 4) for "1200"; or among them, as in ("125", 2) for "12.5".
    if (d.point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.point), '0');
        out += d.digits;
    } else if (d.point >= static_cast<int>(d.digits.size())) {
        out += d.digits;
        out.append(static_cast<size_t>(d.point) - d.digits.size(), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.point));
        out += '.';
        out += d.digits.substr(static_cast<size_t>(d.point));
    }
    return out;
}

template <typename T>
std::string WriteFloating(T value) {
    // NaN and the infinities must leave here, as FromFloating can only take apart finite values.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // A float has about 7 significant digits and a double 15: past that the plain form would invent digits.
    return WriteGeneral(FromFloating(value), std::is_same_v<T, float> ? 7 : 15);
}

// A custom pattern: literal text, one run of 0 # , . placeholders, literal text.
std::optional<std::string> WriteCustom(Decimal d, std::string_view format) {
    // The scan splits the format into text before the number, the placeholder run and text after
    // it. The number is then shaped by the run alone and put between the two texts.
    std::string prefix;
    std::string suffix;
    std::string pattern;
    bool percent = false;
    int stage = 0; // 0 before the placeholders, 1 inside them, 2 after
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The run starts at a digit placeholder or the point; a comma only continues it.
        const bool placeholder = c == '0' || c == '#' || c == '.' || (c == ',' && stage == 1);
        // Once the run has ended, a later 0, # or point is ordinary text: "0 of 10" writes the
        // number followed by " of 10".
        if (placeholder && stage < 2) {
            stage = 1;
            pattern += c;
            continue;
        }
        if (stage == 1) {
            stage = 2;
        }
        std::string& text = stage == 0 ? prefix : suffix;
        // A backslash makes the next character literal, even a placeholder or a percent sign. If
        // it comes after the run has started, it ends the run as other text does.
        if (c == '\\') {
            if (i + 1 < format.size()) {
                text += format[++i];
            }
        } else if (c == '\'' || c == '"') {
            // Quoted text is copied whole without its quotes, so placeholders in it are not
            // counted and a percent sign in it does not scale the number. A quote that is not
            // closed makes the format fail.
            const size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            text.append(format.substr(i + 1, end - i - 1));
            i = end;
        } else {
            if (c == '%') {
                percent = true;
            }
            text += c;
        }
    }
    // A format of text alone is valid and writes just that text, without the value.
    if (pattern.empty()) {
        return prefix + suffix;
    }
    if (percent) {
        d.point += 2;
    }

    const size_t dot = pattern.find('.');
    const std::string_view wholePattern = std::string_view(pattern).substr(0, dot);
    const std::string_view fractionPattern =
        dot == std::string::npos ? std::string_view() : std::string_view(pattern).substr(dot + 1);

    // Counts the places before the point and notes the leftmost 0. From that place on, digits are
    // required, even where a # follows: "0##" needs three digits, "#,##0" needs one.
    int wholePlaces = 0;
    int firstZero = -1;
    for (char c : wholePattern) {
        if (c == '0' || c == '#') {
            if (c == '0' && firstZero < 0) {
                firstZero = wholePlaces;
            }
            ++wholePlaces;
        }
    }
    // Thousands are separated when a comma stands between two placeholders ("#,##0"); other commas are ignored.
    const size_t firstPlace = wholePattern.find_first_of("0#");
    const size_t lastPlace = wholePattern.find_last_of("0#");
    const bool group = firstPlace != std::string_view::npos &&
                       wholePattern.substr(firstPlace, lastPlace - firstPlace).find(',') != std::string_view::npos;
    // With no 0 before the point nothing is required there, so 0.5 under "#.#" is written ".5".
    const int minWhole = firstZero < 0 ? 0 : wholePlaces - firstZero;
    int maxFraction = 0;
    int minFraction = 0;
    for (char c : fractionPattern) {
        if (c == '0' || c == '#') {
            ++maxFraction;
            if (c == '0') {
                // The last 0 sets how many decimals must stay: "0.0#" keeps at least one and at
                // most two, and "0.#0" keeps two.
                minFraction = maxFraction;
            }
        }
    }

    if (wholePlaces == 0 && maxFraction == 0) {
        return prefix + pattern + suffix; // a point or comma in plain text, no number to write
    }

    d.Round(maxFraction);
    std::string whole = d.WholeDigits();
    // Padding comes before grouping so that the added zeros are grouped too: 5 under "0,000"
    // becomes "0005" and then "0,005".
    if (static_cast<int>(whole.size()) < minWhole) {
        whole.insert(0, static_cast<size_t>(minWhole) - whole.size(), '0');
    }
    std::string fraction;
    for (int i = 0; i < maxFraction; ++i) {
        fraction += d.DigitAfterPoint(i);
    }
    // Removes the optional zeros at the end: 1.5 under "0.##" loses one and gives "1.5", while
    // under "0.00" it stays "1.50". If nothing is left, the point is not written either.
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') {
        fraction.pop_back();
    }

    // The sign goes in front of the literal prefix, so -5 under "$0" is "-$5". It is tested after
    // rounding, so -0.2 under "0" is plain "0".
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += prefix;
    out += group ? GroupThousands(whole) : whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += suffix;
    return out;
}

// A text argument must not get here, as the last std::get would throw; FormatValue returns texts
// earlier. Floats go through their own instance of FromFloating, because widening 0.1f to double
// first would bring out extra digits.
Decimal ToDecimal(const TextFormat::Arg& arg) {
    const auto& value = arg.Value();
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return FromInteger(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        return FromFloating(*f);
    }
    return FromFloating(std::get<double>(value));
}

bool IsFinite(const TextFormat::Arg& arg) {
    const auto& value = arg.Value();
    if (const auto* f = std::get_if<float>(&value)) {
        return std::isfinite(*f);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return std::isfinite(*d);
    }
    return true;
}

// A standard format is one letter and at most two digits ("D2", "N", "F3"); anything else is a custom pattern.
bool IsStandard(std::string_view format, int& precision) {
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0]))) {
        return false;
    }
    precision = -1;
    if (format.size() > 1) {
        int value = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        precision = value;
    }
    return true;
}

std::string WriteHex(int64_t value, int digits, bool upper) {
    static constexpr char LOWER[] = "0123456789abcdef";
    static constexpr char UPPER[] = "0123456789ABCDEF";
    // The unsigned copy makes a negative number show its two's complement bits, so -1 gives
    // sixteen F digits. It also makes the shift bring in zeros, so the loop ends.
    uint64_t bits = static_cast<uint64_t>(value);
    std::string out;
    // The body runs once before the test, so zero is written as "0" and not as an empty text.
    do {
        out.insert(out.begin(), (upper ? UPPER : LOWER)[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < digits) {
        out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
    }
    return out;
}

} // namespace

std::string TextFormat::Arg::ToString() const {
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&value_)) {
        return WriteFloating(*f);
    }
    if (const auto* d = std::get_if<double>(&value_)) {
        return WriteFloating(*d);
    }
    return std::get<std::string>(value_);
}

std::optional<std::string> TextFormat::FormatValue(const Arg& arg, std::string_view format) {
    // Texts leave before the format is looked at, so a format that would be invalid for a number
    // does no harm on a text.
    if (format.empty() || std::holds_alternative<std::string>(arg.Value())) {
        return arg.ToString();
    }
    // NaN and the infinities are written as words whatever the format says, even one that would be
    // refused for a finite number.
    if (!IsFinite(arg)) {
        return arg.ToString();
    }
    const bool whole = std::holds_alternative<int64_t>(arg.Value());
    int precision = -1;
    if (IsStandard(format, precision)) {
        // The letter's case does not matter, except for X, where it picks upper or lower case
        // digits.
        switch (std::toupper(static_cast<unsigned char>(format[0]))) {
        case 'D': {
            if (!whole) {
                return std::nullopt;
            }
            Decimal d = ToDecimal(arg);
            std::string digits = d.IsZero() ? "0" : d.WholeDigits();
            if (static_cast<int>(digits.size()) < precision) {
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            }
            // Padding counts digits only and the sign is added afterwards, so -5 with "D3" is
            // "-005".
            return (d.negative ? "-" : "") + digits;
        }
        case 'X':
            if (!whole) {
                return std::nullopt;
            }
            return WriteHex(std::get<int64_t>(arg.Value()), precision, format[0] == 'X');
        case 'F':
            return WriteFixed(ToDecimal(arg), precision < 0 ? 2 : precision, false);
        case 'N':
            return WriteFixed(ToDecimal(arg), precision < 0 ? 2 : precision, true);
        case 'G':
        case 'R':
            // G and R are accepted only without digits, as the shortest form; "G3" makes the
            // format fail.
            if (precision < 0) {
                return arg.ToString();
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    return WriteCustom(ToDecimal(arg), format);
}

std::optional<std::string> TextFormat::Format(std::string_view format, std::span<const Arg> args, std::string* error) {
    // Ends the whole call with the reason. The text built so far is dropped, so callers never get
    // a half-filled result. `error` may be null, and it is left alone on success.
    auto fail = [error](const char* reason) -> std::optional<std::string> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        // Outside an item a closing brace must be doubled; a single one is refused, not copied.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return fail(BAD_FORMAT);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // The index.
        if (i >= n || format[i] < '0' || format[i] > '9') {
            return fail(BAD_FORMAT);
        }
        size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // Checked after each digit, so a long run of digits is refused before `index` can
            // overflow.
            if (index > 1000000) {
                return fail(BAD_FORMAT);
            }
            ++i;
        }
        while (i < n && format[i] == ' ') {
            ++i;
        }
        // The alignment.
        int alignment = 0;
        // A positive alignment puts the spaces before the text and a negative one after it: 42 in
        // "{0,5}" gets three leading spaces, in "{0,-5}" three trailing ones. Text wider than that
        // is not cut.
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') {
                ++i;
            }
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') {
                return fail(BAD_FORMAT);
            }
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > MAX_ALIGNMENT) {
                    return fail(BAD_FORMAT);
                }
                ++i;
            }
            while (i < n && format[i] == ' ') {
                ++i;
            }
            if (left) {
                alignment = -alignment;
            }
        }
        // The argument's own format.
        std::string_view itemFormat;
        if (i < n && format[i] == ':') {
            const size_t start = ++i;
            // The item's format runs to the first closing brace, even one inside quotes, so it
            // cannot contain braces. "{0:}" gives an empty format and is written like "{0}".
            while (i < n && format[i] != '}') {
                if (format[i] == '{') {
                    return fail(BAD_FORMAT);
                }
                ++i;
            }
            itemFormat = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') {
            return fail(BAD_FORMAT);
        }
        ++i;
        // The index is compared with the arguments only after the item has parsed, so a malformed
        // item reports BAD_FORMAT even when its index is also too large.
        if (index >= args.size()) {
            return fail(BAD_INDEX);
        }
        int precision = -1;
        if (IsStandard(itemFormat, precision) && precision > MAX_PRECISION) {
            return fail(BAD_SPECIFIER);
        }
        std::optional<std::string> text = FormatValue(args[index], itemFormat);
        if (!text) {
            return fail(BAD_SPECIFIER);
        }
        const size_t width = static_cast<size_t>(std::abs(alignment));
        if (text->size() < width && alignment > 0) {
            out.append(width - text->size(), ' ');
        }
        out += *text;
        if (text->size() < width && alignment < 0) {
            out.append(width - text->size(), ' ');
        }
    }
    return out;
}

std::string TextFormat::InStyle(std::string_view number, const NumberStyle& style) {
    std::string out;
    out.reserve(number.size() + 4);
    // One pass over the input keeps swapped marks apart: with "." for groups and "," for decimals,
    // "12,345.5" becomes "12.345,5". Two replacements in a row would change the first one's marks
    // again.
    for (const char c : number) {
        if (c == ',') {
            out += style.group;
        } else if (c == '.') {
            out += style.point;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Zembrin
