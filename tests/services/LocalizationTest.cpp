// The localization: language choice and fall-back, look-ups with their missing-key and format-error texts,
// labels that follow the language, and the fonts of the two Chinese languages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "lobby/LoadingTestFixture.h"
#include "services/Localization.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// A small asset folder of our own: English, French and simplified Chinese tables, and a broken German one.
class LocalizationTest : public Testing::RuntimeTest {
protected:
    // The asset folder is filled before the base SetUp runs, so that AssetDir already names a
    // complete folder when the runtime is made.
    void SetUp() override {
        assets = Testing::MakeTempDir("loc-assets");
        std::filesystem::create_directories(assets / "Localization");
        // The backslash and n in TWO_LINES are written to the file as two characters and become a
        // line break only on look-up. The pattern 0.### allows up to three decimals and drops
        // unused ones.
        WriteTable("English", {{"GREETING", "Hello"},
                               {"TWO_LINES", R"(Line one\nLine two)"},
                               {"SCORE", "{0}/{1}"},
                               {"CASH", "+{0:0.###}"}});
        // French has no TWO_LINES, which lets a test tell whether English entries remain after a
        // change of language.
        WriteTable("French", {{"GREETING", "Bonjour"}, {"SCORE", "{0} sur {1}"}, {"CASH", "+{0:0.###}"}});
        WriteTable("ChineseSimplified", {{"GREETING", "\xE4\xBD\xA0\xE5\xA5\xBD"}});
        WriteTable("ChineseTraditional", {{"GREETING", "\xE4\xBD\xA0\xE5\xA5\xBD"}});
        // The text ends inside a tag, so the German file exists but cannot be parsed. Italian has
        // no file at all, which gives the tests both ways to fail.
        std::ofstream(assets / "Localization" / "German.xml") << "<Dictionaries><Dictionary><Text Key=";
        Testing::RuntimeTest::SetUp();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.push_back({kind, std::string(message)});
        });
    }
    void TearDown() override {
        // The runtime is taken down before its folder is deleted. The error code overload of
        // remove_all does not throw, so a folder that cannot be removed does not fail the test.
        Testing::RuntimeTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
    std::filesystem::path AssetDir() const override { return assets; }

    // Keys and values go into the XML as they are, without escaping, so an entry must not contain
    // a double quote, an ampersand or a less-than sign.
    void WriteTable(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        std::ofstream out(assets / "Localization" / (name + ".xml"));
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dictionaries><Dictionary>\n";
        for (const auto& [key, value] : entries) {
            out << "<Text Key=\"" << key << "\" Value=\"" << value << "\"/>\n";
        }
        out << "</Dictionary></Dictionaries>\n";
    }
    // Looks for a part of the message, but the kind must match exactly: a text logged as a warning
    // does not count as an error.
    bool Logged(Engine::LogKind kind, const std::string& text) const {
        for (const auto& line : logs) {
            if (line.kind == kind && line.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Looked up at each call instead of being kept in a field, because some tests call TestReset
    // halfway through and need the instance that is valid afterwards.
    Localization& L() { return Singleton<Localization>::Instance(); }

    struct Line {
        Engine::LogKind kind;
        std::string text;
    };
    std::filesystem::path assets;
    std::vector<Line> logs;
};

TEST_F(LocalizationTest, LooksKeysUpWithEscapesAndFormats) {
    ASSERT_TRUE(L().SetLanguage(Localization::ENGLISH));
    EXPECT_EQ(L().GetText("GREETING"), "Hello");
    EXPECT_EQ(L().GetText("TWO_LINES"), "Line one\nLine two");
    EXPECT_EQ(L().GetText("SCORE", {3, 15}), "3/15");
    // Of the three optional decimals only two are needed, so 0.25 is shown without a third.
    EXPECT_EQ(L().GetText("CASH", {0.25f}), "+0.25");
    EXPECT_EQ(L().GetText("GREETING", {1}), "Hello") << "an argument the text does not use changes nothing";
}

TEST_F(LocalizationTest, AMissingKeyShowsNoKeyAndTheKey) {
    L().SetLanguage(Localization::ENGLISH);
    EXPECT_EQ(L().GetText("NOT_THERE"), "[No Key]NOT_THERE");
    // The arguments do not show in the result: with no text to fill, the answer is the same as
    // without them.
    EXPECT_EQ(L().GetText("NOT_THERE", {1}), "[No Key]NOT_THERE");
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "Non-existent Key:NOT_THERE"));
}

TEST_F(LocalizationTest, AFormatThatCannotBeFilledShowsTheErrorText) {
    L().SetLanguage(Localization::ENGLISH);
    // SCORE needs two arguments and gets one, so {1} cannot be filled. The result is built from
    // the key, the raw text, the argument given and the reason, joined by commas, and no exception
    // reaches the caller.
    const std::string text = L().GetText("SCORE", {3});
    EXPECT_EQ(text, std::string("[Error]SCORE,{0}/{1},3,") + TextFormat::BAD_INDEX);
}

TEST_F(LocalizationTest, SettingALanguageStoresItAndLoadsItsTable) {
    EXPECT_TRUE(L().SetLanguage(Localization::FRENCH));
    EXPECT_EQ(L().CurrentLanguage(), Localization::FRENCH);
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE), Localization::FRENCH);
    EXPECT_EQ(L().GetText("GREETING"), "Bonjour");
    EXPECT_EQ(L().GetText("TWO_LINES"), "[No Key]TWO_LINES") << "loading replaces the whole table";
}

TEST_F(LocalizationTest, ALanguageThatCannotBeReadFallsBackToEnglish) {
    struct Case {
        int language;
        const char* logged;
    };
    const Case cases[] = {
        {Localization::GERMAN, "Non-existent Language:German"},   // the file is not XML
        {Localization::ITALIAN, "Non-existent Language:Italian"}, // there is no file
        {3, "Non-existent Language:3"},                           // the game has no such language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // French comes first so that ending in English is a real change and not the state left by
        // the case before. The log is then emptied, so the message found must come from this
        // case's call.
        L().SetLanguage(Localization::FRENCH);
        logs.clear();
        EXPECT_FALSE(L().SetLanguage(c.language));
        EXPECT_TRUE(Logged(Engine::LogKind::Error, c.logged));
        EXPECT_EQ(L().CurrentLanguage(), Localization::ENGLISH);
        EXPECT_EQ(L().GetText("GREETING"), "Hello");
        // English replaces the choice in the preferences as well, so the language that failed is
        // not the one stored for later.
        EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE), Localization::ENGLISH);
    }
}

TEST_F(LocalizationTest, BeforeAnyChoiceTheStoredLanguageOrTheDefaultIsUsed) {
    // No language was set; the first look-up itself picks the default and loads its table.
    EXPECT_EQ(L().GetText("GREETING"), "Hello");
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "Language Unspecified! Using Default Language!"));

    TestReset();
    runtime->MakeCurrent();
    // The preference is written before the localization is used again after the reset, because
    // that first use is what reads the stored language.
    runtime->Prefs().SetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE, Localization::FRENCH);
    EXPECT_EQ(L().CurrentLanguage(), Localization::FRENCH);
    EXPECT_EQ(L().GetText("GREETING"), "Bonjour");
}

TEST_F(LocalizationTest, LabelsFollowTheLanguage) {
    Engine::Node& root = runtime->Canvas();
    Engine::Node* title = root.CreateChild("txt_title");
    Engine::Node* score = root.CreateChild("txt_score");
    L().SetLanguage(Localization::ENGLISH);
    // A label keeps its key and arguments, not only the finished text. SetLanguage can therefore
    // rebuild both nodes below without another call from the screen.
    L().SetLabel(*title, "GREETING");
    L().SetLabel(*score, "SCORE", {2, 5});
    EXPECT_EQ(title->GetText(), "Hello");
    EXPECT_EQ(score->GetText(), "2/5");

    L().SetLanguage(Localization::FRENCH);
    EXPECT_EQ(title->GetText(), "Bonjour");
    EXPECT_EQ(score->GetText(), "2 sur 5") << "the label keeps its arguments";

    // Only the arguments change and the key stays. The node is rewritten at once, and the next
    // change of language uses 4 and 5, not the earlier 2 and 5.
    L().SetLabelArgs(*score, {4, 5});
    EXPECT_EQ(score->GetText(), "4 sur 5");
    L().SetLanguage(Localization::ENGLISH);
    EXPECT_EQ(score->GetText(), "4/5");
}

TEST_F(LocalizationTest, ALabelWithoutAKeyKeepsItsText) {
    Engine::Node* node = runtime->Canvas().CreateChild("txt_free");
    node->SetText("set by hand");
    node->Text()->font = "Fonts/bold";
    // An empty key makes no label, so the change to Chinese below touches neither the text nor the
    // font, though Chinese has a font of its own.
    L().SetLabel(*node, "");
    L().SetLanguage(Localization::CHINESE_SIMPLIFIED);
    EXPECT_EQ(node->GetText(), "set by hand");
    EXPECT_EQ(node->Text()->font, "Fonts/bold");
}

TEST_F(LocalizationTest, TheChineseLanguagesShowTheirOwnFontsAndTheOthersGiveTheFontBack) {
    Engine::Node* bold = runtime->Canvas().CreateChild("txt_bold");
    bold->AddText().font = "Fonts/bold";
    // This node gets no font of its own, so Fonts/default is what it must show in the languages
    // that are not Chinese.
    Engine::Node* plain = runtime->Canvas().CreateChild("txt_plain");
    L().SetLanguage(Localization::ENGLISH);
    L().SetLabel(*bold, "GREETING");
    L().SetLabel(*plain, "GREETING");
    const uint64_t revision = bold->Text()->revision;

    struct Case {
        int language;
        const char* boldFont;
        const char* plainFont;
    };
    // The order matters. Going from one Chinese language straight to the other must not take the
    // first one's font for the node's own, or English would not bring Fonts/bold back. The last
    // two rows repeat the change to show that the own font survives a second round.
    const Case cases[] = {
        {Localization::CHINESE_SIMPLIFIED, "Fonts/hanticuyuanjianti", "Fonts/hanticuyuanjianti"},
        {Localization::CHINESE_TRADITIONAL, "Fonts/fangzhengcuyuanfanti", "Fonts/fangzhengcuyuanfanti"},
        {Localization::ENGLISH, "Fonts/bold", "Fonts/default"},
        {Localization::CHINESE_SIMPLIFIED, "Fonts/hanticuyuanjianti", "Fonts/hanticuyuanjianti"},
        {Localization::FRENCH, "Fonts/bold", "Fonts/default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        L().SetLanguage(c.language);
        EXPECT_EQ(bold->Text()->font, c.boldFont);
        EXPECT_EQ(plain->Text()->font, c.plainFont);
    }
    EXPECT_GT(bold->Text()->revision, revision) << "a new font makes the renderer lay the text out anew";

    L().SetLanguage(Localization::CHINESE_SIMPLIFIED);
    // Removing a label while a Chinese font is shown also gives the node its own font back, as no
    // later change of language will reach it.
    L().RemoveLabel(*bold);
    EXPECT_EQ(bold->Text()->font, "Fonts/bold");
    EXPECT_EQ(L().FindLabel(*bold), nullptr);
}

TEST_F(LocalizationTest, ALabelGoesTheMomentItsNodeOrItsTextDoes) {
    Engine::Node* panel = runtime->Canvas().CreateChild("Panel");
    Engine::Node* inside = panel->CreateChild("txt_content");
    Engine::Node* outside = runtime->Canvas().CreateChild("txt_other");
    Engine::Node* stripped = runtime->Canvas().CreateChild("txt_stripped");
    L().SetLanguage(Localization::ENGLISH);
    L().SetLabel(*inside, "GREETING");
    L().SetLabel(*outside, "GREETING");
    L().SetLabel(*stripped, "GREETING");
    EXPECT_EQ(L().LabelCount(), 3u);

    panel->Destroy();
    EXPECT_EQ(L().LabelCount(), 3u) << "a node marked for destruction still exists until the frame ends";
    // Called by hand in place of the frame's end: the panel goes now, and with it the label on its
    // child. RemoveText then takes the label of stripped, which leaves 3 - 2 = 1, the one on
    // outside.
    runtime->Canvas().CollectDestroyed();
    stripped->RemoveText();
    EXPECT_EQ(L().LabelCount(), 1u) << "dropped with no refresh, no language change";
    EXPECT_EQ(L().FindLabel(*stripped), nullptr);
    L().SetLanguage(Localization::FRENCH);
    EXPECT_EQ(outside->GetText(), "Bonjour");

    // A copy of a label's node is no label, and its end takes nothing with it.
    std::unique_ptr<Engine::Node> copy = outside->Clone();
    // The clone has the same text but was never given to SetLabel. Destroying it must not remove
    // the label of the node it was copied from.
    EXPECT_EQ(L().FindLabel(*copy), nullptr);
    copy.reset();
    EXPECT_NE(L().FindLabel(*outside), nullptr);

    // A node made where a destroyed label's node lived is a new label, with its own font.
    Engine::Node* fresh = runtime->Canvas().CreateChild("txt_new");
    fresh->AddText().font = "Fonts/bold";
    L().SetLabel(*fresh, "GREETING");
    ASSERT_NE(L().FindLabel(*fresh), nullptr);
    EXPECT_EQ(L().FindLabel(*fresh)->ownFont, "Fonts/bold");

    // A label given back stops being one, and its node's end later takes no other label.
    L().RemoveLabel(*fresh);
    // With outside and fresh there were two labels, and removing one leaves one. The count must
    // stay at 1 after fresh is destroyed, or its end would have taken the label of outside.
    EXPECT_EQ(L().LabelCount(), 1u);
    fresh->Destroy();
    runtime->Canvas().CollectDestroyed();
    EXPECT_EQ(L().LabelCount(), 1u);
}

TEST_F(LocalizationTest, RefreshingOneScreenShowsOnlyItsLabels) {
    Engine::Node* panel = runtime->Canvas().CreateChild("Panel");
    Engine::Node* inside = panel->CreateChild("txt_content");
    Engine::Node* outside = runtime->Canvas().CreateChild("txt_other");
    L().SetLanguage(Localization::ENGLISH);
    L().SetLabel(*inside, "GREETING");
    L().SetLabel(*outside, "GREETING");
    // Both texts are overwritten without the localization knowing. The refresh restores the one
    // under the panel, and the other keeps "changed", which shows that the refresh went no
    // further.
    inside->SetText("changed");
    outside->SetText("changed");
    L().RefreshLabelsUnder(*panel);
    EXPECT_EQ(inside->GetText(), "Hello");
    EXPECT_EQ(outside->GetText(), "changed");
}

TEST_F(LocalizationTest, TheGameStartsInTheStoredLanguageEvenWhenItsTableIsBroken) {
    struct Case {
        int stored;
        int expected;
    };
    const Case cases[] = {{Localization::FRENCH, Localization::FRENCH}, {Localization::GERMAN, Localization::ENGLISH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case is a start of its own, with a reset and a new runtime, and the preference is
        // stored before the game object exists.
        TestReset();
        MakeRuntime();
        runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE, c.stored);
        Main game;
        Engine::Runner runner(*runtime, game);
        runner.Create();
        runner.Start();
        EXPECT_EQ(L().CurrentLanguage(), c.expected);
        EXPECT_FALSE(game.FirstPanel().empty()) << "the start went on";
        // The runner holds the game and the runtime, so the game is ended here while both still
        // exist; the next round replaces the runtime.
        runner.Destroy();
    }
}

} // namespace
} // namespace Zembrin

namespace Zembrin {
namespace {

// The whole game in the headless host, a player opening and closing the settings from the lobby.
class LocalizationInPlayTest : public Testing::LoadingTest {};

TEST_F(LocalizationInPlayTest, TheLabelsOfAClosedScreenGoWithItSoTheyNeverPileUp) {
    runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
    Start();
    ASSERT_TRUE(FramesUntil([&] { return Asked("TopPanel") && !Loading(); }));
    // The extra frames let the lobby settle, because the count taken next is the measure for all
    // the visits.
    Frames(30);
    Localization& localization = Singleton<Localization>::Instance();
    const size_t atRest = localization.LabelCount();
    // A node that exists but is hidden, itself or through a parent, does not count as shown.
    const auto shown = [&](const char* path) {
        const Engine::Node* node = runtime->FindPath(path);
        return node && node->ActiveInHierarchy();
    };
    // With the count compared after each visit, a single label left behind fails the first round;
    // the further rounds catch what only builds up on reopening.
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        ASSERT_TRUE(Tap("Top/TopPanel/node_main/btn_setting"));
        ASSERT_TRUE(FramesUntil([&] { return shown("Top/SettingPanel/btn_close"); }, 2.0f));
        Frames(30);
        EXPECT_GT(localization.LabelCount(), atRest) << "the settings have labels of their own";
        ASSERT_TRUE(Tap("Top/SettingPanel/btn_close"));
        // Waits until the panel's node is gone, not merely hidden, since labels go with their
        // nodes.
        ASSERT_TRUE(FramesUntil([&] { return runtime->FindPath("Top/SettingPanel") == nullptr; }, 2.0f));
        Frames(2);
        EXPECT_EQ(localization.LabelCount(), atRest);
    }
}

} // namespace
} // namespace Zembrin
