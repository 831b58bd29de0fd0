// The 90-ball screens laid out as a player sees them, on both canvas shapes: the lobby in either mode, the
// purchase view, a round of 24 cards with a full winning list, and the jackpot dialog. Nothing overlaps, every
// text fits its box in all eight languages, every target is big enough for a finger. And the pictures of them
// (ZEMBRIN_SHOT_DIR=DIR keeps them).
#include "ninety/RoomScreenFixture.h"
#include "ninety/UKCard.h"
#include "ninety/UKJackpot.h"
#include "ninety/UKWinningMsg.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"

namespace Zembrin::Testing {
namespace {

class RoomLayoutTest : public RoomScreenTest {
protected:
    // The parts under `root` (paths below it), none of which may overlap another, all inside the canvas's width
    // and below the top bar.
    void ExpectApart(const std::string& root, const std::vector<std::string>& paths, float height,
                     float tolerance = 0.0f) {
        SCOPED_TRACE(root);
        std::vector<const Engine::Node*> parts;
        const float topBar = height / 2.0f - (height > 1280.0f ? 186.0f : 120.0f);
        for (const std::string& path : paths) {
            const Engine::Node* node = At(root + path);
            ASSERT_TRUE(node && node->ActiveInHierarchy()) << path;
            const Engine::Rect box = WorldBox(*node);
            EXPECT_GE(box.x, -360.5f) << path;
            EXPECT_LE(box.x + box.w, 360.5f) << path;
            EXPECT_GE(box.y, -height / 2.0f - 0.5f) << path;
            EXPECT_LE(box.y + box.h, topBar + 0.5f) << path;
            parts.push_back(node);
        }
        EXPECT_EQ(OverlapProblems(parts, &runtime->Canvas(), tolerance), std::vector<std::string>{});
    }
    // Every text of the canvas fits and every target is big enough, in every language.
    void ExpectFitsInEveryLanguage() {
        Localization& texts = Singleton<Localization>::Instance();
        for (int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            texts.SetLanguage(language);
            Frames(1);
            EXPECT_EQ(FitProblems(runtime->Canvas(), &runtime->Canvas()), std::vector<std::string>{});
        }
        texts.SetLanguage(Localization::ENGLISH);
        Frames(1);
    }
    // The room list's entry in the middle.
    std::string MiddleRoom() const {
        Engine::Node* content = At(std::string(LOBBY) + "node_uk/node_scenes/content");
        for (size_t i = 0; content && i < content->ChildCount(); ++i) {
            const Engine::Node* item = content->Child(i);
            if (item->ActiveSelf() && std::abs(item->WorldCenter().x) < 1.0f) {
                return "node_uk/node_scenes/content/" + item->Name() + "/";
            }
        }
        return "(no room in the middle)/";
    }
    static void Everywhere(float line1, float line2, float house, float jackpot) {
        for (SceneConfig& room : Config().UKConfig.configs) {
            room.line = {line1, line2, house, jackpot};
        }
    }
};

TEST_F(RoomLayoutTest, NothingOverlapsEveryTextFitsInEveryLanguageAndTargetsAreLargeOnBothShapes) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Shutdown();
        TestReset();
        MakeRuntime(height);
        Boot(60.0f, height);
        const std::vector<std::string> bottom = {"node_bottom/node_gift", "node_bottom/node_sale",
                                                 "node_bottom/node_advertise"};
        std::vector<std::string> classic = {"node_mode/node_switch",
                                            "node_classic/node_cards",
                                            "node_classic/btn_addCard",
                                            "node_classic/item_scene",
                                            "btn_left",
                                            "btn_right"};
        classic.insert(classic.end(), bottom.begin(), bottom.end());
        ExpectApart(LOBBY, classic, height);
        ExpectFitsInEveryLanguage();
        ASSERT_TRUE(Tap(std::string(LOBBY) + "node_mode/node_switch/btn_uk"));
        Seconds(0.5f);
        std::vector<std::string> ninety = {"node_mode/node_switch", MiddleRoom() + "img_bg", "btn_left", "btn_right",
                                           "node_uk/btn_play"};
        ninety.insert(ninety.end(), bottom.begin(), bottom.end());
        // The play button pulses up to 1.1: it keeps 5 pixels from the room's card at its largest.
        ExpectApart(LOBBY, ninety, height, -5.0f);
        ExpectFitsInEveryLanguage();

        EnterRoom(3);
        Player().UKTickets = 100000;
        ExpectApart(BUY,
                    {"payout", "change_bet/txt_title", "change_bet/btn-", "change_bet/img_bet", "change_bet/btn+",
                     "buy_card/txt_title", "buy_card/area/card_1", "buy_card/area/card_2", "buy_card/area/card_3",
                     "buy_card/area/card_4"},
                    height);
        ExpectApart(BUY, {"payout/line1/txt_name", "payout/line1/icon", "payout/line1/credit"}, height);
        ExpectApart(BUY, {"buy_card/area/card_4/card_icon/num", "buy_card/area/card_4/count_bg"}, height);
        ExpectFitsInEveryLanguage();

        // A round of 24 cards, with lines and houses shown and the winning list full.
        Everywhere(0.9f, 0.6f, 0.3f, 0.0f);
        Room()->sceneConfig.line = Config().UKConfig.configs[2].line;
        Round().sceneConfig.line = Config().UKConfig.configs[2].line;
        Buy(4);
        ASSERT_TRUE(Until([] { return Room()->playGamePanel->WinningMsg()->robotObjs.size() == 7; }, 200.0f));
        ExpectApart(std::string(PLAY) + "content/",
                    {"node_balls/img_rail", "node_balls/txt_left", "node_balls/txt_content", "payout", "card_area",
                     "winning_msg"},
                    height);
        const UKCard& card = *Round().cardList.front();
        const std::string cardPath = runtime->PathOf(*card.Root()) + "/";
        ExpectApart(cardPath, {"TextID", "togo"}, height);
        for (const Engine::NodeHandle& plate : Room()->playGamePanel->WinningMsg()->robotObjs) {
            const std::string platePath = runtime->PathOf(*plate.Get()) + "/";
            if (plate.Get()->anchoredPosition.y < 400.0f) { // arrived in its place
                ExpectApart(platePath, {"icon", plate.Get()->Find("Me")->ActiveSelf() ? "Me" : "name", "bingoText"},
                            height);
            }
        }
        ExpectFitsInEveryLanguage();

        UKJackpot::NewPanel(Round().bet, Room()->sceneConfig);
        Seconds(1.5f);
        ExpectApart("Popup/JackpotBonus/node_main/", {"txt_title", "img_art", "txt_content", "bonus_bg"}, height);
        ExpectFitsInEveryLanguage();
    }
}

// The pictures of the 90-ball screens on both shapes, with what a player must see in each.
TEST_F(RoomLayoutTest, PicturesOfTheNinetyBallScreens) {
    for (const float height : {1280.0f, 1600.0f}) {
        const std::string tag = height == 1280.0f ? "1280" : "1600";
        Shutdown();
        TestReset();
        MakeRuntime(height);
        runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, 0); // the first lobby, for its hint
        Boot(60.0f, height);
        ASSERT_TRUE(Shown(std::string(LOBBY) + "node_mode/node_tips"));
        Shot("ninety-lobby-hint-" + tag + ".png");
        ASSERT_TRUE(Tap(std::string(LOBBY) + "node_mode/node_switch/btn_uk"));
        Seconds(0.5f);
        Shot("ninety-lobby-" + tag + ".png");
        Player().UKTickets = 100000;
        EnterRoom(1);
        Shot("ninety-buy-1x-" + tag + ".png");
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn+"));
        }
        Seconds(0.5f);
        EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), "8X");
        Shot("ninety-buy-8x-" + tag + ".png");
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn-"));
        }
        Buy(1);
        ASSERT_TRUE(Until([] { return Game().currentBallIndex >= 12 && Round().pauseTime <= 0.0f; }, 60.0f));
        Seconds(0.6f);
        Shot("ninety-round-6cards-" + tag + ".png");
        ASSERT_TRUE(Until([] { return Round().pauseTime > 1.0f; }, 120.0f)) << "a line in six cards";
        Seconds(0.4f);
        Shot("ninety-line-" + tag + ".png");
        ASSERT_TRUE(Until([] { return Room()->playGamePanel->WinningMsg()->robotObjs.size() == 7; }, 120.0f));
        Seconds(0.6f);
        Shot("ninety-winners-full-" + tag + ".png");
        ASSERT_TRUE(UntilSummary());
        Seconds(1.5f);
        Shot("ninety-summary-" + tag + ".png");
        ASSERT_TRUE(Tap("Top/PayoutsPanel/node_main/node_group/btn_collect"));
        ASSERT_TRUE(Until([] { return !Ui().IsPanelExist("PayoutsPanel"); }, 5.0f));
        SitOutAdvert();
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::BuyCard; }, 3.0f));

        // 24 cards on page 3 of 4.
        Buy(4);
        Seconds(20.0f);
        const std::string view = std::string(PLAY) + "content/card_area/ScrollView";
        ASSERT_TRUE(Run("drag " + view + " -260 0 0.15"));
        Seconds(0.8f);
        ASSERT_TRUE(Run("drag " + view + " -260 0 0.15"));
        Seconds(0.8f);
        EXPECT_EQ(Room()->playGamePanel->CurrentPage(), 2);
        Shot("ninety-round-24cards-page3-" + tag + ".png");
        Back();
        Seconds(0.5f);
        ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
        Seconds(1.0f);
        SitOutAdvert();

        // The jackpot dialog.
        Everywhere(1.0f, 1.0f, 1.0f, 1.0f);
        EnterRoom(2);
        Buy(1);
        ASSERT_TRUE(Until([] { return Ui().IsPanelExist("UKJackpot"); }, 120.0f));
        Seconds(1.4f);
        EXPECT_EQ(TextOf("Popup/JackpotBonus/node_main/bonus_bg/count"), "1200");
        Shot("ninety-jackpot-" + tag + ".png");
    }
}

} // namespace
} // namespace Zembrin::Testing
