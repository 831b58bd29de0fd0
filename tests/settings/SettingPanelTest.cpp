// The settings screens as a player uses them: switches that survive a restart, the language changing every open
// text, the rating, feedback and legal links opening only what the settings name, the help tips in their order,
// the way back from the 90-ball card purchase, and layouts that fit in every language on both canvas shapes.
#include "settings/SettingsShopFixture.h"

#include "app/Enums.h"
#include "engine/core/Platform.h"
#include "engine/core/Settings.h"
#include "round/MyGameManager.h"
#include "settings/HelpPanel.h"
#include "settings/LanguageSelectPanel.h"
#include "settings/RateUsPanel.h"
#include "settings/SettingPanel.h"

namespace Zembrin {
namespace {

// Drives the settings, language, rating and help panels by tapping node paths, then reads back the
// texts, node positions, stored preferences and opened links. Panels open and close over several
// frames, so the tests wait with FramesUntil before they go on. The scene type in the
// MyGameManager singleton decides which settings layout appears: this path is the lobby one, and
// the 90-ball card purchase uses another root.
constexpr const char* SETTINGS = "Top/SettingPanel";

class SettingPanelTest : public Testing::SettingsShopTest {
protected:
    // Opens whichever layout the current scene type calls for, so paths built on SETTINGS match
    // only while the scene is not UKBuyCard.
    std::shared_ptr<SettingPanel> OpenSettings() {
        return OpenAndSettle<SettingPanel>([] { SettingPanel::NewPanel(); });
    }
    // The knob rests at -27 when the switch is on and at 27 when it is off. A missing knob gives
    // 999, which matches neither, so the comparison fails instead of reading a null node.
    float KnobX(const std::string& row) {
        Engine::Node* knob = At(std::string(SETTINGS) + "/node_main/" + row + "/btn_toggle/img_toggle");
        return knob ? knob->LocalPosition().x : 999.0f;
    }
    // A node under a hidden parent counts as not shown. A path that leads nowhere gives false too,
    // so a false answer does not tell hidden from absent.
    bool Shown(const std::string& path) {
        Engine::Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    // The list grows through a test, so callers compare it whole or look at how much longer it
    // became.
    const std::vector<std::string>& Opened() { return runtime->GetPlatform().OpenedUrls(); }
};

TEST_F(SettingPanelTest, ASwitchTurnedOffStaysOffAfterARestartAndTurnsBackOn) {
    struct Case {
        const char* row;
        const char* prefKey;
        // A pointer to member lets one loop body check either the sound or the music volume.
        float MyAudioManager::*volume;
    };
    for (const Case& c : {Case{"node_sound", ConstData::PLAYERPREFS_SOUND, &MyAudioManager::soundVolumn},
                          Case{"node_music", ConstData::PLAYERPREFS_MUSIC, &MyAudioManager::bgmVolumn}}) {
        SCOPED_TRACE(c.row);
        const std::string toggle = std::string(SETTINGS) + "/node_main/" + c.row + "/btn_toggle";
        OpenSettings();
        EXPECT_EQ(KnobX(c.row), -27.0f);
        EXPECT_TRUE(Shown(toggle + "/txt_on"));
        Tap(toggle);
        // The fallback is the opposite of the expected value, so a key that was never written
        // fails the check. Turning the switch back on is read with a fallback of 0 for the same
        // reason.
        EXPECT_EQ(runtime->Prefs().GetInt(c.prefKey, 1), 0);
        EXPECT_EQ((*audio).*c.volume, 0.0f);
        EXPECT_EQ(KnobX(c.row), 27.0f);
        EXPECT_TRUE(Shown(toggle + "/txt_off"));
        EXPECT_FALSE(Shown(toggle + "/txt_on"));

        // The volume is checked before the settings are opened again, which shows that the stored
        // value alone mutes it and not the panel.
        Restart();
        EXPECT_EQ((*audio).*c.volume, 0.0f) << "the sound manager starts muted";
        OpenSettings();
        EXPECT_EQ(KnobX(c.row), 27.0f);
        EXPECT_TRUE(Shown(toggle + "/txt_off"));
        Tap(toggle);
        EXPECT_EQ(runtime->Prefs().GetInt(c.prefKey, 0), 1);
        EXPECT_EQ((*audio).*c.volume, 1.0f);
        EXPECT_EQ(KnobX(c.row), -27.0f);
        // Closed and waited for, so that the music row opens its own panel and does not find this
        // one.
        Tap(std::string(SETTINGS) + "/btn_close");
        ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<SettingPanel>(); }));
    }
}

TEST_F(SettingPanelTest, ChoosingFrenchRelabelsTheOpenSettingsAndEnglishBringsThemBack) {
    OpenSettings();
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/txt_title"), "Settings");
    Tap(std::string(SETTINGS) + "/node_main/btn_language");
    ASSERT_TRUE(FramesUntil([this] { return OpenPanel<LanguageSelectPanel>() != nullptr; }));
    Seconds(0.5f);
    Tap("Top/LanguageSelectPanel/node_main/node_nation/node_fr");
    // Picking a language closes the selector by itself; no close button is tapped.
    ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<LanguageSelectPanel>(); }));
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE), Localization::FRENCH);
    // The settings panel has stayed open underneath since the start, so the new title proves that
    // open texts are rewritten in place.
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/txt_title"), "Paramètres");
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/node_main/btn_language/txt_content"), "Langue");
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/node_main/node_sound/btn_toggle/txt_on"), "OUI");
    // French sets a no-break space before the colon, written here as its two UTF-8 bytes; a plain
    // space would not match.
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/node_main/txt_userid"),
              "ID joueur\xC2\xA0: " + std::to_string(Save().PlayerData().UserID));

    Tap(std::string(SETTINGS) + "/node_main/btn_language");
    ASSERT_TRUE(FramesUntil([this] { return OpenPanel<LanguageSelectPanel>() != nullptr; }));
    Seconds(0.5f);
    EXPECT_EQ(At("Top/LanguageSelectPanel/node_main/node_nation/node_fr")->Image()->sprite, "Common/btn_primary")
        << "the language showing is marked";
    Tap("Top/LanguageSelectPanel/node_main/node_nation/node_en");
    ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<LanguageSelectPanel>(); }));
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE), Localization::ENGLISH);
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/txt_title"), "Settings");
    EXPECT_EQ(TextAt(std::string(SETTINGS) + "/node_main/txt_userid"),
              "User ID: " + std::to_string(Save().PlayerData().UserID));
}

// Each legal link is underlined as wide as its label reads, in the language the player picks while the panel is
// open: a long German label once ran far past a line cut for the English one.
TEST_F(SettingPanelTest, TheLegalLinksAreUnderlinedAcrossTheirWholeLabelInEveryLanguage) {
    OpenSettings();
    Testing::TtfMeasure measure;
    // The same settings panel stays open for all five, so the line has to follow labels that get
    // shorter as well as longer.
    for (const char* code : {"de", "fr", "zh", "tr", "en"}) {
        SCOPED_TRACE(code);
        Tap(std::string(SETTINGS) + "/node_main/btn_language");
        ASSERT_TRUE(FramesUntil([this] { return OpenPanel<LanguageSelectPanel>() != nullptr; }));
        Seconds(0.5f);
        Tap(std::string("Top/LanguageSelectPanel/node_main/node_nation/node_") + code);
        ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<LanguageSelectPanel>(); }));
        // Lets the panel lay out its new labels before they are measured.
        Frame(2);
        for (const char* link : {"btn_terms", "btn_privacy"}) {
            SCOPED_TRACE(link);
            const Engine::Node* label = At(std::string(SETTINGS) + "/" + link + "/txt_label");
            const Engine::Node* line = At(std::string(SETTINGS) + "/" + link + "/img_line");
            ASSERT_NE(label, nullptr);
            ASSERT_NE(line, nullptr);
            const float text = measure(*label->Text(), 0.0f).x;
            // Without this, an unmeasured label of width 0 would agree with a line of width 0.
            ASSERT_GT(text, 0.0f) << label->GetText();
            // The line is as wide as the text but no wider than the label's box: in a box 150
            // wide, a text of 90 needs a line of 90 and a text of 180 a line of 150.
            EXPECT_NEAR(line->Size().x, std::min(text, label->Size().x), 1.0f) << label->GetText();
            const Engine::Rect labelBox = WorldBox(*label);
            const Engine::Rect lineBox = WorldBox(*line);
            EXPECT_NEAR(lineBox.x + lineBox.w / 2, labelBox.x + labelBox.w / 2, 1.0f) << "centred under the label";
        }
    }
}

TEST_F(SettingPanelTest, EveryLanguageButtonStoresItsNumber) {
    // Walks the panel's own table, so a language added there is tested too and needs a button
    // named node_ plus its code.
    for (const auto& [code, language] : LanguageSelectPanel::LANGUAGE_CODES) {
        SCOPED_TRACE(std::string(code));
        OpenAndSettle<LanguageSelectPanel>([] { LanguageSelectPanel::NewPanel(); });
        Tap("Top/LanguageSelectPanel/node_main/node_nation/node_" + std::string(code));
        ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<LanguageSelectPanel>(); }));
        // The stored number serves the next start and the current language serves this one; a tap
        // has to change both.
        EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE), language);
        EXPECT_EQ(Texts().CurrentLanguage(), language);
    }
}

TEST_F(SettingPanelTest, RatingOpensTheConfiguredStorePageAndStaysOpen) {
    runtime->GetSettings().Set(RateUsPanel::STORE_PAGE_SETTING, "https://store.example/app?id=zembrin");
    OpenSettings();
    Tap(std::string(SETTINGS) + "/node_main/btn_rate");
    ASSERT_TRUE(FramesUntil([this] { return OpenPanel<RateUsPanel>() != nullptr; }));
    Seconds(0.5f);
    EXPECT_EQ(TextAt("Top/RateUsPanel/node_main/btn_rate/txt_label"), "Rate Now");
    Tap("Top/RateUsPanel/node_main/btn_rate");
    // Comparing the whole list also proves that one tap opens the page just once.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://store.example/app?id=zembrin"}));
    EXPECT_TRUE(Ui().IsPanelExist<RateUsPanel>());
    Tap("Top/RateUsPanel/node_main/btn_close");
    ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<RateUsPanel>(); }));
    EXPECT_TRUE(Ui().IsPanelExist<SettingPanel>());
}

TEST_F(SettingPanelTest, OnlyWebPagesAndStoreLinksFromTheSettingsAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // A web page must be https, so plain http is refused along with file and script links. An
    // empty setting opens nothing.
    for (const Case& c : {Case{"https://zembrin.example/rate", true}, Case{"market://details?id=zembrin", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"http://zembrin.example/rate", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        runtime->GetSettings().Set(RateUsPanel::STORE_PAGE_SETTING, c.url);
        // Links opened by earlier rows stay in the list, so each row is judged by growth: one more
        // if accepted, none if refused.
        const size_t before = Opened().size();
        EXPECT_EQ(RateUsPanel::OpenStorePage(), c.opened);
        EXPECT_EQ(Opened().size(), before + (c.opened ? 1 : 0));
    }
}

TEST_F(SettingPanelTest, FeedbackWritesToTheSupportAddressAndTheLegalLinksOpenTheirPages) {
    runtime->GetSettings().Set("support.email", "help@zembrin.example");
    runtime->GetSettings().Set(SettingPanel::TERMS_URL_SETTING, "https://zembrin.example/terms");
    runtime->GetSettings().Set(SettingPanel::PRIVACY_URL_SETTING, "https://zembrin.example/privacy");
    OpenSettings();
    Tap(std::string(SETTINGS) + "/node_main/btn_feedback");
    ASSERT_EQ(Opened().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test; the subject's wording is left open.
    EXPECT_EQ(Opened()[0].rfind("mailto:help@zembrin.example?subject=", 0), 0u) << Opened()[0];
    Tap(std::string(SETTINGS) + "/btn_terms");
    Tap(std::string(SETTINGS) + "/btn_privacy");
    ASSERT_EQ(Opened().size(), 3u);
    EXPECT_EQ(Opened()[1], "https://zembrin.example/terms");
    EXPECT_EQ(Opened()[2], "https://zembrin.example/privacy");

    // An address that would add recipients or headers to the message is not used.
    runtime->GetSettings().Set("support.email", "help@zembrin.example?bcc=someone@else.example");
    Tap(std::string(SETTINGS) + "/node_main/btn_feedback");
    // Still the three links from before: the feedback tap added none.
    EXPECT_EQ(Opened().size(), 3u);
}

TEST_F(SettingPanelTest, HelpShowsTheTipsInItsOrderAndClosesOnTheBackKey) {
    OpenAndSettle<HelpPanel>([] { HelpPanel::NewPanel(); });
    const std::string content = "Top/HelpPanel/node_main/scroll_main/Viewport/Content/";
    // The item's place in the list is not the tip's number: item 2 shows tip 4 and item 4 shows
    // tip 2.
    const int order[] = {1, 4, 3, 2};
    // With y pointing up, box.y is an item's bottom edge and y plus height its top. An item from
    // 500 to 600 needs the next one's top below 500. The huge start value lets the first item
    // pass.
    float lastBottom = 1e9f;
    for (int k = 1; k <= 4; ++k) {
        const std::string item = content + "node_item" + std::to_string(k);
        const std::string tip = std::to_string(order[k - 1]);
        EXPECT_EQ(TextAt(item + "/node_title/txt_title"), Texts().GetText("HELP_PAGE_TIPS_" + tip + "_TITLE"));
        EXPECT_EQ(TextAt(item + "/txt_content"), Texts().GetText("HELP_PAGE_TIPS_" + tip + "_TXT"));
        const Engine::Rect box = WorldBox(*At(item));
        EXPECT_LT(box.y + box.h, lastBottom) << "the items are stacked top to bottom";
        lastBottom = box.y;
    }
    // The fifth tip has its own node outside the scrolling list, so the loop does not reach it.
    EXPECT_EQ(TextAt("Top/HelpPanel/node_main/node_info/txt_content"),
              Texts().GetText(ConstData::HELP_PAGE_TIPS_5_TXT));
    runtime->GetInput().TapKey(Engine::Keys::BACK);
    EXPECT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<HelpPanel>(); }, 1.0f));
}

TEST_F(SettingPanelTest, OnlyTheNinetyBallCardPurchaseOffersTheWayBackToTheLobby) {
    OpenSettings();
    EXPECT_FALSE(Shown(std::string(SETTINGS) + "/node_main/btn_back"));
    EXPECT_FALSE(Shown(std::string(SETTINGS) + "/node_main/btn_clearData"));
    Tap(std::string(SETTINGS) + "/btn_close");
    ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<SettingPanel>(); }));

    // Set before the panel opens, because the layout is picked at that moment.
    Singleton<MyGameManager>::Instance().CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
    OpenSettings();
    const std::string back = "Top/SettingPanelInGame/node_main/btn_back";
    ASSERT_TRUE(Shown(back)) << "the in-game layout";
    Tap(back);
    EXPECT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<SettingPanel>(); }));
    // The button does more than close the panel: it also moves the scene type back to the lobby.
    EXPECT_EQ(Singleton<MyGameManager>::Instance().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "ad:ShowInteVideo")) << "an interstitial is asked for";
}

// Every settings screen in the long languages and Chinese, on both canvas shapes.
TEST_F(SettingPanelTest, EveryScreenFitsInEveryLanguageAtBothHeights) {
    struct Screen {
        const char* name;
        // Both settings layouts are the same panel class, so isOpen cannot tell them apart;
        // finding this root is what proves that the right one opened.
        const char* root;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    const std::vector<Screen> screens = {
        {"settings", "Top/SettingPanel", [] { SettingPanel::NewPanel(); },
         [this] { return OpenPanel<SettingPanel>() != nullptr; }},
        {"settings-ingame", "Top/SettingPanelInGame",
         [] {
             Singleton<MyGameManager>::Instance().CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
             SettingPanel::NewPanel();
         },
         [this] { return OpenPanel<SettingPanel>() != nullptr; }},
        {"help", "Top/HelpPanel", [] { HelpPanel::NewPanel(); }, [this] { return OpenPanel<HelpPanel>() != nullptr; }},
        {"language", "Top/LanguageSelectPanel", [] { LanguageSelectPanel::NewPanel(); },
         [this] { return OpenPanel<LanguageSelectPanel>() != nullptr; }},
        {"rating", "Top/RateUsPanel", [] { RateUsPanel::NewPanel(); },
         [this] { return OpenPanel<RateUsPanel>() != nullptr; }},
    };
    for (const float height : {1280.0f, 1600.0f}) {
        // Done once per height and before the language is set, so each language is applied to the
        // restarted game.
        Restart(height);
        for (const int language : Localization::LANGUAGES) {
            Texts().SetLanguage(language);
            for (const Screen& screen : screens) {
                SCOPED_TRACE(std::string(screen.name) + " " + std::string(Localization::TableName(language)) + " " +
                             std::to_string(static_cast<int>(height)));
                screen.open();
                ASSERT_TRUE(FramesUntil(screen.isOpen));
                Seconds(0.5f);
                Engine::Node* root = At(screen.root);
                ASSERT_NE(root, nullptr);
                CheckLayout(*root, height);
                // The layout check covers every language; pictures are saved for these three only.
                if (language == Localization::ENGLISH || language == Localization::FRENCH ||
                    language == Localization::GERMAN) {
                    // The name joins screen, language code and height, so no picture overwrites
                    // another.
                    Shot(std::string(screen.name) + "-" + std::string(Localization::LanguageCode(language)) + "-" +
                             std::to_string(static_cast<int>(height)) + ".png",
                         height);
                }
                // The newest panel is the screen just opened. Closing it directly works for every
                // screen, whatever its own close button is called.
                Ui().openedPanel.back()->Close();
                // Undoes the scene type set by the in-game entry; otherwise the next language's
                // "settings" entry would open the in-game layout and its lobby root would not be
                // found.
                Singleton<MyGameManager>::Instance().CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
                // Gives the closed panel time to go before the next screen opens.
                Frame(2);
            }
        }
    }
}

} // namespace
} // namespace Zembrin
