// The game's own text tables: every language has every key, keeps English's placeholders, and the texts the game
// has always shown in English stay exactly as they were. Also the Chinese font resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/AppTestFixture.h"
#include "app/ConstData.h"
#include "engine/core/FontLibrary.h"
#include "services/Localization.h"
#include "services/LocalizationTable.h"

namespace Zembrin {
namespace {

// Checks the text tables and font resources that ship in the game's asset folder, not made-up
// ones. Load reads one language's table, AllKeys joins the two key lists of ConstData, and
// Placeholders extracts the format items of a value for comparison. With these the tests compare
// each language with the key lists and with English, in both directions where keys are concerned,
// and pin chosen English texts letter by letter.
class LocalizationTablesTest : public Testing::AppTest {
protected:
    static LocalizationTable Load(int language) {
        std::string error;
        auto table = LocalizationTable::Load(Localization::TableFile(ZEMBRIN_DEFAULT_ASSET_DIR, language), &error);
        // An ASSERT cannot be used in a function that returns a value. A failed load is recorded
        // here and an empty table returned, so the caller runs on and reports its missing keys
        // too.
        EXPECT_TRUE(table.has_value()) << Localization::TableName(language) << ": " << error;
        return table ? std::move(*table) : LocalizationTable();
    }
    static std::vector<std::string_view> AllKeys() {
        std::vector<std::string_view> keys(ConstData::ALL_TEXT_KEYS.begin(), ConstData::ALL_TEXT_KEYS.end());
        keys.insert(keys.end(), ConstData::ADDED_TEXT_KEYS.begin(), ConstData::ADDED_TEXT_KEYS.end());
        return keys;
    }
    // The placeholders of a value as written ("{0}", "{1:000}"), sorted: a translation may move them, not change them.
    static std::multiset<std::string> Placeholders(const std::string& value) {
        // A digit must follow the brace, so {0} and {1:000} match but {name} does not. The
        // expression is static because building a regex is slow and this runs for each value of
        // each table.
        static const std::regex item(R"(\{\d+[^{}]*\})");
        // A multiset keeps repeats: a translation that uses {0} once where English has it twice is
        // caught.
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(value.begin(), value.end(), item); it != std::sregex_iterator(); ++it) {
            found.insert(it->str());
        }
        return found;
    }
};

TEST_F(LocalizationTablesTest, TheAddedKeysAreNewNames) {
    for (std::string_view key : ConstData::ADDED_TEXT_KEYS) {
        // An added key must not occur among the older ones, and exactly once in its own list,
        // which also catches a key entered twice.
        EXPECT_EQ(std::count(ConstData::ALL_TEXT_KEYS.begin(), ConstData::ALL_TEXT_KEYS.end(), key), 0) << key;
        EXPECT_EQ(std::count(ConstData::ADDED_TEXT_KEYS.begin(), ConstData::ADDED_TEXT_KEYS.end(), key), 1) << key;
    }
}

TEST_F(LocalizationTablesTest, EveryTableHasEveryKeyWithEnglishsPlaceholders) {
    const LocalizationTable english = Load(Localization::ENGLISH);
    const std::vector<std::string_view> keys = AllKeys();
    const std::set<std::string_view> known(keys.begin(), keys.end());
    for (int language : Localization::LANGUAGES) {
        SCOPED_TRACE(std::string(Localization::TableName(language)));
        const LocalizationTable table = Load(language);
        for (std::string_view key : keys) {
            const std::string* value = table.Find(key);
            // A missing key is noted and skipped, so one run lists all the gaps of a table. A key
            // missing in English ends the test instead, as there is nothing to compare with.
            if (!value) {
                ADD_FAILURE() << "missing " << key;
                continue;
            }
            EXPECT_FALSE(value->empty()) << key;
            const std::string* base = english.Find(key);
            ASSERT_NE(base, nullptr) << key;
            EXPECT_EQ(Placeholders(*value), Placeholders(*base)) << key << ": " << *value;
            // Every value must be usable as a format with English's arguments.
            std::vector<TextFormat::Arg> args(10, TextFormat::Arg(7));
            // Ten arguments fill the indexes 0 to 9. The escapes are resolved first, since that
            // can change the text the formatter has to read.
            EXPECT_TRUE(TextFormat::Format(LocalizationTable::ResolveEscapes(*value), args).has_value()) << key;
        }
        // The reverse check: an entry whose key is in neither list, such as a misspelt one, is
        // reported.
        for (const auto& [key, value] : table.All()) {
            EXPECT_TRUE(known.count(key)) << "a key the game does not have: " << key;
        }
    }
}

TEST_F(LocalizationTablesTest, EnglishKeepsTheTextsTheGameHasAlwaysShown) {
    const LocalizationTable english = Load(Localization::ENGLISH);
    struct Case {
        const char* key;
        const char* text;
    };
    // The texts are compared exactly, with the blank at the end of "Free Bonus! ", the one before
    // "x1 puzzle" and the repeated words of the reward text. Tidying a table entry makes this test
    // fail.
    const Case cases[] = {
        {ConstData::MSGBOX_INFO_TITLE, "Info"},
        {ConstData::MSGBOX_INFO_OK, "OK"},
        {ConstData::NOT_ENOUGH_CARDS_TXT, "Not enough cards"},
        {ConstData::NOT_ENOUGH_TICKETS_TXT, "Not enough tickets"},
        {ConstData::REWARD_BUTTON_COLLECT, "Collect"},
        {ConstData::REWARD_BUTTON_NO_THANKS, "No,Thanks"},
        {ConstData::SLOTS_BUTTON_SPIN, "Spin"},
        {ConstData::SLOTS_BUTTON_EXTRA_PRIZES, "Extra prizes"},
        {ConstData::LOBBY_MORE_GAME_TXT, "Free Bonus! "},
        {ConstData::DAILY_TASK_CONTENT_1, "Complete a game."},
        {ConstData::DAILY_TASK_CONTENT_4, "Complete 15 games."},
        {ConstData::DAILY_TASK_COMPLETE, "Complete"},
        {ConstData::DAILY_TASK_REFRESHES_IN, "Refreshes in:"},
        {ConstData::MORE_GAME_PLAY_BTN, "Play"},
        {ConstData::MORE_GAME_REWARD_TITLE, "Reward Collection"},
        {ConstData::MORE_GAME_REWARD_TXT, "Come and claim Come and claim your extra rewards!"},
        {ConstData::PUZZLE_TITLE_TV, "Luxury TV Collection"},
        {ConstData::PUZZLE_TITLE_PERFUME, "Headphones Collection"},
        {ConstData::PUZZLE_TITLE_OTHER, "Camera"},
        {ConstData::PUZZLE_REWARD_PIECE, " x1 puzzle"},
        {ConstData::UK_WINNING_2_LINE, "2 Line"},
        {ConstData::UK_WINNING_HOUSE, "House"},
        {ConstData::COUNTDOWN_SECONDS_FORMATE, "{0}s"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(english.Find(c.key), nullptr) << c.key;
        EXPECT_EQ(*english.Find(c.key), c.text) << c.key;
    }
}

TEST_F(LocalizationTablesTest, TranslationsAreTranslated) {
    // A table copied from English by mistake would pass the key check; the longer texts must differ.
    const LocalizationTable english = Load(Localization::ENGLISH);
    for (int language : Localization::LANGUAGES) {
        if (language == Localization::ENGLISH) {
            continue;
        }
        SCOPED_TRACE(std::string(Localization::TableName(language)));
        const LocalizationTable table = Load(language);
        int same = 0;
        int compared = 0;
        for (const auto& [key, value] : english.All()) {
            // Short words can rightly be the same in two languages, so only values of 20 bytes or
            // more count: "Luxury TV Collection" has exactly 20 and is compared, "Info" is not. A
            // key missing from the translation is left to the key test.
            if (value.size() >= 20 && table.Find(key)) {
                ++compared;
                same += *table.Find(key) == value ? 1 : 0;
            }
        }
        // Without this, a table that shares no long key with English would pass with nothing
        // compared.
        EXPECT_GT(compared, 0);
        EXPECT_EQ(same, 0);
    }
}

TEST_F(LocalizationTablesTest, TheChineseFontsResolveToFontsWithChineseGlyphs) {
    Engine::FontLibrary fonts(ZEMBRIN_DEFAULT_ASSET_DIR);
    for (const char* name : {Localization::CHINESE_SIMPLIFIED_FONT, Localization::CHINESE_TRADITIONAL_FONT}) {
        SCOPED_TRACE(name);
        const Engine::FontResource* font = fonts.Find(name);
        ASSERT_NE(font, nullptr);
        // The glyphs themselves are not read; the font must resolve to a file with CJK in its
        // name.
        EXPECT_NE(font->file.filename().string().find("CJK"), std::string::npos) << font->file;
    }
}

} // namespace
} // namespace Zembrin
