// Numbers as each of the game's languages writes them: the mark between groups of three digits and the decimal
// mark, and the event that tells the screens the language changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// The no-break space French puts between groups of digits.
#define NBSP "\xC2\xA0"

// Checks that counts and amounts follow the language held by the shared Localization singleton,
// while TextFormat used directly does not. The fixture resets shared state before each test and
// then makes its own runtime current, so a language chosen in one test is not the starting point
// of the next. The first test walks a table of languages; the second counts change events and then
// formats with French still chosen.
class NumberStyleTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    Localization& L() { return Singleton<Localization>::Instance(); }
};

TEST_F(NumberStyleTest, EveryLanguageWritesCountsAndAmountsInItsOwnWay) {
    struct Case {
        int language;
        const char* count;  // 1234567
        const char* amount; // 1234.5
        const char* small;  // 0.25
        const char* minus;  // -2500
    };
    // NBSP is joined in as its own literal because a hex escape takes in every hex digit after it:
    // "\xA0234" in one piece would swallow the 234.
    const std::vector<Case> cases = {
        {Localization::ENGLISH, "1,234,567", "1,234.5", "0.25", "-2,500"},
        {Localization::CHINESE_SIMPLIFIED, "1,234,567", "1,234.5", "0.25", "-2,500"},
        {Localization::CHINESE_TRADITIONAL, "1,234,567", "1,234.5", "0.25", "-2,500"},
        {Localization::FRENCH, "1" NBSP "234" NBSP "567", "1" NBSP "234,5", "0,25", "-2" NBSP "500"},
        {Localization::GERMAN, "1.234.567", "1.234,5", "0,25", "-2.500"},
        {Localization::ITALIAN, "1.234.567", "1.234,5", "0,25", "-2.500"},
        {Localization::SPANISH, "1.234.567", "1.234,5", "0,25", "-2.500"},
        {Localization::TURKISH, "1.234.567", "1.234,5", "0,25", "-2.500"},
    };
    // A language added to LANGUAGES without a row here stops the test before the loop.
    ASSERT_EQ(cases.size(), Localization::LANGUAGES.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Localization::TableName(c.language)));
        // The choice stays in force for the calls below, so a refused language ends the test
        // instead of checking this row against the previous one.
        ASSERT_TRUE(L().SetLanguage(c.language));
        EXPECT_EQ(L().FormatCount(1234567), c.count);
        EXPECT_EQ(L().FormatAmount(1234.5f), c.amount);
        EXPECT_EQ(L().FormatAmount(0.25f), c.small);
        EXPECT_EQ(L().FormatCount(-2500), c.minus);
        EXPECT_EQ(L().FormatCount(999), "999") << "no mark below a thousand";
        EXPECT_EQ(L().FormatAmount(3.0f), "3") << "no decimals where there are none";
    }
}

TEST_F(NumberStyleTest, ChoosingALanguageTellsTheScreensOnceAndAnalyticsKeepTheirOwnDigits) {
    int heard = 0;
    // Registered before the first change, so the count runs from 0 to 1 to 2; an event sent twice
    // would already show as 2 after German.
    MyEventHandler::Register(ConstData::EVENTS_ON_LANGUAGE_CHANGED,
                             GameEventHandler(&heard, "count", [&heard](const EventData&) { ++heard; }));
    L().SetLanguage(Localization::GERMAN);
    EXPECT_EQ(heard, 1);
    L().SetLanguage(Localization::FRENCH);
    EXPECT_EQ(heard, 2);
    // What is stored or sent stays in the one form every machine reads back.
    EXPECT_EQ(TextFormat::Arg(1234.5f).ToString(), "1234.5");
    // A format that fails becomes an empty string and misses the comparison, so an empty optional
    // is never read.
    EXPECT_EQ(TextFormat::FormatValue(TextFormat::Arg(1234.5f), "#,##0.###").value_or(""), "1,234.5");
}

} // namespace
} // namespace Zembrin
