// Reading a text table from XML, and the escapes of its values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/AppTestFixture.h"
#include "services/LocalizationTable.h"

namespace Zembrin {
namespace {

// Tests a text table in two steps: reading its entries from XML, and resolving the backslash
// escapes of a value. Parse takes text and Load takes a file; both return no table on failure and
// describe the reason in the error string. The cases cover damaged text, repeated and missing
// attributes, great depth and an oversized file.
class LocalizationTableTest : public Testing::AppTest {};

TEST_F(LocalizationTableTest, EscapesAreResolved) {
    struct Case {
        const char* written;
        const char* expected;
    };
    // Escapes are read from left to right, so a doubled backslash is used up before the n after it
    // and gives no line break. The pair D83D DE00 joins into U+1F600, four bytes in UTF-8, while
    // half a pair or a zero code becomes U+FFFD, the bytes EF BF BD. Unknown or incomplete escapes
    // stay as written.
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
    // The text opens with a UTF-8 byte order mark, which must not disturb the reader. Three
    // entries remain: A with its first value, B, and C, whose missing Value counts as empty.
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
    // The XML entities are already resolved in the stored value, without a call to ResolveEscapes.
    EXPECT_EQ(*table->Find("B"), "\"quoted\" & more");
    EXPECT_EQ(*table->Find("C"), "");
    EXPECT_EQ(table->Find("missing"), nullptr);
    EXPECT_EQ(logs.size(), 2u) << "the entry without a key and the repeated key are logged";
}

TEST_F(LocalizationTableTest, TextWithoutADictionaryIsNoTable) {
    // In turn: no Dictionary element, the wrong root element, text cut off inside a tag, and no
    // text at all.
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

TEST_F(LocalizationTableTest, ElementsNestedThousandsDeepOrAFileTooLargeBreakNothing) {
    // The XML reader walks its tree without recursion, so depth costs it nothing; the entries are read as usual.
    std::string deep = "<Dictionaries><Dictionary><Text Key=\"A\" Value=\"a\"/>";
    for (int i = 0; i < 200000; ++i) {
        deep += "<b>";
    }
    for (int i = 0; i < 200000; ++i) {
        deep += "</b>";
    }
    deep += "</Dictionary></Dictionaries>";
    std::string error;
    const auto table = LocalizationTable::Parse(deep, &error);
    ASSERT_TRUE(table.has_value()) << error;
    EXPECT_EQ(table->Size(), 1u);

    // The process id in the name keeps test runs at the same time from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zembrin-huge-table-" + std::to_string(::getpid()) + ".xml");
    // The file is one byte over the limit. The temporary stream closes at the end of this
    // statement, so the file is complete before Load opens it.
    std::ofstream(file) << std::string(LocalizationTable::MAX_FILE_BYTES + 1, ' ');
    EXPECT_FALSE(LocalizationTable::Load(file, &error).has_value());
    // Blanks alone are no table either, so the message is checked to show that the size was the
    // reason.
    EXPECT_NE(error.find("more than the"), std::string::npos) << error;
    std::filesystem::remove(file);
}

} // namespace
} // namespace Zembrin
