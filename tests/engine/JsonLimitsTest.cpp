// The limits on outside JSON: the nesting scan on the raw text, the capped parse and the checked numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/JsonLimits.h"

namespace Zembrin::Engine {
namespace {

using Json = nlohmann::json;

// Feeds fixed JSON texts to the static functions of JsonLimits and compares what comes back with
// literal results. The checks follow the way outside text travels: its nesting is measured on the
// raw characters, the parse then takes it or refuses it with a reason, and parsed values are
// finally turned into numbers or refused. Conversions come in two styles, an optional that is
// empty on refusal and a field read that throws a FieldError naming the field. The tests share no
// state, so their order does not matter.
TEST(JsonLimitsTest, TheNestingScanCountsOnlyBracketsOutsideStrings) {
    struct Case {
        std::string text;
        int depth;
    };
    // The expected number is the peak, not the final level. In the third text the outer brace
    // gives 1, the list 2, the inner brace 3 and the empty list 4, before the closers bring it
    // down again.
    const Case cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[[{{{{"})", 1},
        {R"({"a": "\"[[[", "b": [[]]})", 3}, // an escaped quote does not end the string
        {R"(["\\", [[]]])", 3},              // an escaped backslash does not escape the quote after it
        {"]]]]{", 1},                        // stray closers never make the count negative
        {std::string(500, '['), 65},         // the scan stops once past the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(JsonLimits::NestingDepth(c.text), c.depth);
    }
}

TEST(JsonLimitsTest, TheParseTakesTheDeepestAllowedTextAndRefusesOneLevelMore) {
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    std::string why;
    EXPECT_TRUE(JsonLimits::Parse(nested(JsonLimits::MAX_DEPTH), why).has_value()) << why;
    EXPECT_FALSE(JsonLimits::Parse(nested(JsonLimits::MAX_DEPTH + 1), why).has_value());
    EXPECT_NE(why.find("deeper than 64 levels"), std::string::npos) << why;
    // The text nests one level deep, so the depth check lets it pass and the parser itself refuses
    // it; the reason must now speak of the syntax and not of the levels.
    EXPECT_FALSE(JsonLimits::ParseOrdered("{\"a\": ", why).has_value());
    EXPECT_NE(why.find("not JSON"), std::string::npos) << why;
    EXPECT_FALSE(JsonLimits::Parse("\"\xFF\"", why).has_value()) << "invalid UTF-8 is no JSON text";
}

TEST(JsonLimitsTest, NumbersConvertOnlyWhenTheTargetCanHoldThem) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    // 5.0 is a whole number and converts to int, 5.5 does not. 2147483648 is one past the largest
    // int, so only the float read takes it, and 1e39 lies beyond the largest float of about
    // 3.4e38, so both reads refuse it.
    const Case cases[] = {
        {"5", 5, 5.0f},
        {"5.0", 5, 5.0f},
        {"5.5", std::nullopt, 5.5f},
        {"-2147483648", std::numeric_limits<int>::min(), -2147483648.0f},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"18446744073709551615", std::nullopt, 18446744073709551615.0f},
        {"9223372036854775808.0", std::nullopt, 9223372036854775808.0f},
        {"-9223372036854775809.0", std::nullopt, -9223372036854775808.0f},
        {"1e300", std::nullopt, std::nullopt},
        {"-1e39", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"\"7\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Json value = Json::parse(c.text);
        EXPECT_EQ(JsonLimits::ToInt(value), c.asInt);
        EXPECT_EQ(JsonLimits::ToFloat(value), c.asFloat);
    }
    // The 64-bit reads stop at the last double below 2^63.
    EXPECT_EQ(JsonLimits::WholeNumber(Json::parse("9223372036854774784.0"), INT64_MIN, INT64_MAX),
              std::optional<int64_t>(9223372036854774784));
    // This value is 2^64 - 1, which fits only an unsigned 64-bit number; cast to a signed one
    // without a range check it would turn into -1.
    EXPECT_EQ(JsonLimits::WholeNumber(Json::parse("18446744073709551615"), 0, INT64_MAX), std::nullopt);
    EXPECT_EQ(JsonLimits::WholeNumber(Json::parse("-5"), 0, 10), std::nullopt);
}

TEST(JsonLimitsTest, TheFieldReadsNameTheFieldAndWhatIsWrong) {
    EXPECT_FLOAT_EQ(JsonLimits::FloatField(Json(0.5), "alpha", 0.0, 1.0), 0.5f);
    EXPECT_EQ(JsonLimits::IntField(Json(3), "origin", 0, 3), 3);
    // Returns the text of the FieldError a read throws. A read that succeeds gives "no error",
    // which matches none of the messages expected below.
    const auto message = [](auto read) -> std::string {
        try {
            read();
        } catch (const JsonLimits::FieldError& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([] { JsonLimits::FloatField(Json(1e300), "rotation"); }),
              "rotation is 1e+300, out of the range -1000000.0 to 1000000.0");
    EXPECT_EQ(message([] { JsonLimits::IntField(Json(4), "origin", 0, 3); }),
              "origin is 4, not a whole number from 0 to 3");
    EXPECT_EQ(message([] { JsonLimits::FloatField(Json(true), "alpha"); }), "alpha is boolean, not a number");
}

} // namespace
} // namespace Zembrin::Engine
