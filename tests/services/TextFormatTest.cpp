// Composite formatting: the placeholder forms the game's texts use, and the formats that cannot be applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/TextFormat.h"

namespace Zembrin {
namespace {

using Arg = TextFormat::Arg;

// Runs tables of format, arguments and outcome through TextFormat::Format, which returns the text
// or, when it cannot, nothing plus a reason in the error string. The first test needs a text for
// each row, the second needs none and compares the reason with the constants of TextFormat. Each
// row starts with a fresh error string, so a reason cannot be left over from the row before.
TEST(TextFormatTest, FillsThePlaceholderFormsOfTheGame) {
    struct Case {
        const char* format;
        std::vector<Arg> args;
        const char* expected;
    };
    // Rounding happens before the sign is written, so -0.0004 with three optional decimals gives
    // "0", not "-0". A tie moves away from zero: 2.25 with F1 gives "2.3". D2 counts digits only,
    // so -3 becomes "-03", and it leaves text as it is. Arguments that no placeholder names are
    // ignored.
    const Case cases[] = {
        {"{0}", {42}, "42"},
        {"+{0}", {100}, "+100"},
        {"{0}/{1}", {3, 15}, "3/15"},
        {"{0:00}", {7}, "07"},
        {"{0:00}", {123}, "123"},
        {"00:{0:00}:{1:00}", {4, 9}, "00:04:09"},
        {"{0},{1:000}", {15, 0}, "15,000"},
        {"{0},{1:000}", {1, 5}, "1,005"},
        {"{0:D2}:{1:D2}:{2:D2}", {1, 2, 30}, "01:02:30"},
        {"{0:D2}", {-3}, "-03"},
        {"{0:0.###}", {1.5f}, "1.5"},
        {"{0:0.###}", {2.0f}, "2"},
        {"{0:0.###}", {0.1f}, "0.1"},
        {"{0:0.###}", {1.23456}, "1.235"},
        {"{0:0.###}", {0.0004}, "0"},
        {"{0:0.###}", {-0.0004}, "0"},
        {"{0:0.###}", {0.9996}, "1"},
        {"+{0:0.###}", {12}, "+12"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {0.15}, "0.15"},
        {"{0}", {2.5f}, "2.5"},
        {"{0}", {1e20}, "1E+20"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:F1}", {2.25}, "2.3"},
        {"{0:X}", {255}, "FF"},
        {"{0,5}|{1,-4}|", {42, 7}, "   42|7   |"},
        {"{0:0%}", {0.25}, "25%"},
        {"x{0}", {3}, "x3"},
        {"{0}{1}", {"Guest", 1234567}, "Guest1234567"},
        {"{0:D2}", {"text"}, "text"},
        {"{0}", {true}, "True"},
        {"{{0}} and {0}", {1}, "{0} and 1"},
        {"no placeholders", {1, 2}, "no placeholders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string error;
        const auto text = TextFormat::Format(c.format, c.args, &error);
        // Must stop the test here, since the next line reads the optional.
        ASSERT_TRUE(text.has_value()) << error;
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(TextFormatTest, AFormatThatCannotBeAppliedGivesNothingAndSaysWhy) {
    struct Case {
        const char* format;
        std::vector<Arg> args;
        const char* reason;
    };
    // One bad placeholder fails the whole text: "{0}/{1}" with a single argument gives nothing,
    // not "3/". D2 is refused for 1.5 because it takes whole numbers only.
    const Case cases[] = {
        {"{0}/{1}", {3}, TextFormat::BAD_INDEX},      {"{0}", {}, TextFormat::BAD_INDEX},
        {"{0", {1}, TextFormat::BAD_FORMAT},          {"100}", {1}, TextFormat::BAD_FORMAT},
        {"{a}", {1}, TextFormat::BAD_FORMAT},         {"{0,x}", {1}, TextFormat::BAD_FORMAT},
        {"{0:D2}", {1.5}, TextFormat::BAD_SPECIFIER}, {"{0:Q}", {1}, TextFormat::BAD_SPECIFIER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string error;
        EXPECT_FALSE(TextFormat::Format(c.format, c.args, &error).has_value());
        EXPECT_EQ(error, c.reason);
    }
}

} // namespace
} // namespace Zembrin
