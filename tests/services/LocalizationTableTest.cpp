// Reading a text table from XML, and the escapes of its values.
#include <gtest/gtest.h>

#include <string>

#include "app/AppTestFixture.h"
#include "services/LocalizationTable.h"

namespace Zembrin {
namespace {

class LocalizationTableTest : public Testing::AppTest {};

TEST_F(LocalizationTableTest, EscapesAreResolved) {
    struct Case {
        const char* written;
        const char* expected;
    };
    const Case cases[] = {
        {R"(Line one\nLine two)", "Line one\nLine two"},
        {R"(a\tb\rc)", "a\tb\rc"},
        {R"(say \"hi\" it\'s)", "say \"hi\" it's"},
        {R"(back\\n slash)", "back\\n slash"},
        {R"(caf\u00e9 \u00C7)", "caf\xC3\xA9 \xC3\x87"},
        {R"(\u4E2D\u6587)", "\xE4\xB8\xAD\xE6\x96\x87"},
        {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
        {R"(\uD83D alone)", "\xEF\xBF\xBD alone"},
        {R"(\u0000)", "\xEF\xBF\xBD"},
        {R"(\u12 short)", R"(\u12 short)"},
        {R"(\q unknown)", R"(\q unknown)"},
        {R"(ends with \)", R"(ends with \)"},
        {"plain {0}", "plain {0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(LocalizationTable::ResolveEscapes(c.written), c.expected);
    }
}

TEST_F(LocalizationTableTest, ReadsTheEntriesOfTheDictionary) {
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<Dictionaries><Dictionary>\n"
                            "  <Text Key=\"A\" Value=\"Free Bonus! \" />\n"
                            "  <Text Key=\"B\" Value=\"&quot;quoted&quot; &amp; more\" />\n"
                            "  <Text Key=\"C\" />\n"
                            "  <Text Value=\"no key\" />\n"
                            "  <Text Key=\"A\" Value=\"second\" />\n"
                            "  <!-- a comment -->\n"
                            "</Dictionary></Dictionaries>";
    std::string error;
    const auto table = LocalizationTable::Parse(xml, &error);
    ASSERT_TRUE(table.has_value()) << error;
    EXPECT_EQ(table->Size(), 3u);
    ASSERT_NE(table->Find("A"), nullptr);
    EXPECT_EQ(*table->Find("A"), "Free Bonus! ") << "the first value of a repeated key, spaces kept";
    EXPECT_EQ(*table->Find("B"), "\"quoted\" & more");
    EXPECT_EQ(*table->Find("C"), "");
    EXPECT_EQ(table->Find("missing"), nullptr);
    EXPECT_EQ(logs.size(), 2u) << "the entry without a key and the repeated key are logged";
}

TEST_F(LocalizationTableTest, TextWithoutADictionaryIsNoTable) {
    const char* const texts[] = {
        "<Dictionaries></Dictionaries>",
        "<Other><Dictionary><Text Key=\"A\" Value=\"a\"/></Dictionary></Other>",
        "<Dictionaries><Dictionary><Text Key=\"A\"",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(LocalizationTable::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(LocalizationTable::Load("/nonexistent/English.xml", &error).has_value());
    EXPECT_NE(error.find("/nonexistent/English.xml"), std::string::npos);
}

} // namespace
} // namespace Zembrin
