// The 90-ball room screen as a player meets it: the purchase view's bet, prices and prize table, the stored bet,
// too few tickets, one purchase per round however the buttons are pressed, the give-up dialog on the back key in
// the purchase view and in a round (which it holds), and the way back to the lobby.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/AnalyticsSink.h"
#include "engine/core/Input.h"
#include "ninety/RoomScreenFixture.h"
#include "round/GameBall.h"

namespace Zembrin::Testing {
namespace {

// Plays the room through the running game: a test boots, enters a room, then taps, queues pointer
// events or presses the back key while frames are stepped. Results are read from several sides at
// once: the texts on screen, the player's balance, the game status, the round log, the stored
// preferences and the analytics file. Tests that need a fresh game for each pass call Shutdown,
// TestReset, MakeRuntime and Boot in that order. Changes to the room configuration come after Boot
// and before EnterRoom, so the round is dealt from them.
class UKMainPanelTest : public RoomScreenTest {
protected:
    // Buttons count from 1 and button n sells 6 * n cards, so Cost(4) is the label of the 24-card
    // price. BUY already ends in a slash.
    static std::string Cost(int32_t button) {
        return std::string(BUY) + "buy_card/area/card_" + std::to_string(button) + "/count_bg/cost";
    }
    // The analytics events of that name written so far.
    std::vector<nlohmann::json> Events(const std::string& name) {
        // Events still held in memory must reach the file before it is read, or the counts come
        // out too low.
        runtime->Analytics().Flush();
        std::vector<nlohmann::json> found;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that isn't JSON gives a discarded value, which fails
            // is_object() and is skipped.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            // is_object() has to come first, since value() throws on anything but an object. An
            // event without a name compares as an empty string.
            if (event.is_object() && event.value("event", "") == name) {
                found.push_back(event);
            }
        }
        return found;
    }
    int SelectEvents(const std::string& state) {
        int count = 0;
        for (const nlohmann::json& event : Events("click_to_select_cards")) {
            // The state is searched with its quotes in the whole serialized event, so it matches a
            // complete string wherever it stands and not a part of a longer word.
            count += event.dump().find("\"" + state + "\"") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Every press of the four card buttons' centres queued for one frame.
    void PressTwiceInOneFrame(int32_t button) {
        const Engine::Node* node = At(std::string(BUY) + "buy_card/area/card_" + std::to_string(button));
        // A fatal assertion leaves only this helper; the test that called it runs on.
        ASSERT_NE(node, nullptr);
        const Engine::Vec2 at = node->WorldCenter();
        // Both down and up pairs are queued before the one frame is stepped. A frame between them
        // would turn this into two separate presses, which is a different case.
        for (int i = 0; i < 2; ++i) {
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        }
        Frames(1);
    }
    std::string LastMusic() const {
        std::string name;
        // The name is overwritten by each PlayMusic record, so the last one in the history wins.
        // With none the result is empty and the callers' searches fail.
        for (const Engine::Audio::Record& record : runtime->GetAudio().History()) {
            if (record.request == Engine::Audio::Request::PlayMusic) {
                name = record.name;
            }
        }
        return name;
    }
};

TEST_F(UKMainPanelTest, ThePricesFollowTheBetAndThePrizeTableGrowsOnlyWhenTheBetGoesUp) {
    Boot();
    EnterRoom(2); // 20 tickets a card
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::UKBuyCard);
    EXPECT_NE(LastMusic().find("bgm_uk90"), std::string::npos) << LastMusic();
    const std::string count = std::string(BUY) + "payout/line1/credit/count";
    const int32_t multi[] = {1, 2, 4, 8};
    // Rooms count from 1 and the configuration from 0, so room 2 is configs[1].
    const std::vector<float>& bonus = Config().UKConfig.configs[1].bonus;
    for (int32_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), std::to_string(multi[index]) + "X");
        // The index is stored with each change and not when the room is left. The default of -1
        // equals no valid index, so a missing entry fails here.
        EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_LAST_UK_BET_INDEX, -1), index);
        for (int32_t button = 1; button <= 4; ++button) {
            // The price is the room's ticket price times the cards times the bet: for button 3 at
            // 4X, 20 * 18 * 4 = 1440.
            EXPECT_EQ(TextOf(Cost(button)), std::to_string(20 * 6 * button * multi[index]));
        }
        // The bonus is a float and the product is cut to a whole number, not rounded. The first
        // entry belongs to one line and the fourth to the jackpot.
        EXPECT_EQ(TextOf(count), std::to_string(static_cast<int>(20 * multi[index] * bonus[0])));
        EXPECT_EQ(TextOf(std::string(BUY) + "payout/jackpot/credit/count"),
                  std::to_string(static_cast<int>(20 * multi[index] * bonus[3])));
        // No press on the last pass: the bet stands at 8X there, and the press at the limit is
        // checked after the loop.
        if (index < 3) {
            ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn+"));
            // The tap's frames are a part of the growth already; it peaks at 0.3 s.
            Seconds(0.1f);
            EXPECT_GT(At(count)->scale.x, 1.05f) << "the table grows on the way up";
            Seconds(0.5f);
            EXPECT_FLOAT_EQ(At(count)->scale.x, 1.0f);
        }
    }
    // At 8X the + button does nothing; down again, the table is filled without growing.
    ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn+"));
    EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), "8X");
    // Four presses for three steps: 8X goes to 4X, 2X and 1X, and the fourth press must leave it
    // at 1X.
    for (const char* want : {"4X", "2X", "1X", "1X"}) {
        ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn-"));
        EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), want);
        EXPECT_FLOAT_EQ(At(count)->scale.x, 1.0f) << "no growth on the way down";
        // Looked at again after 0.1 s, the moment at which the growth on the way up is past 1.05,
        // so one that starts late would show too.
        Seconds(0.1f);
        EXPECT_FLOAT_EQ(At(count)->scale.x, 1.0f);
    }
    EXPECT_EQ(TextOf(Cost(4)), "480");
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(UKMainPanelTest, AStoredBetIndexOutsideItsRangeIsTakenAsTheNearestBet) {
    struct Case {
        int stored;
        const char* shows;
        const char* cost24;
    };
    Boot();
    // In a room at 10 tickets a card, 24 cards cost 240 times the bet. Index 7 is taken as 3, so
    // 240 * 8 = 1920; -2 is taken as 0, so 240; 2 is in range and stays, so 240 * 4 = 960.
    for (const Case& c : {Case{7, "8X", "1920"}, Case{-2, "1X", "240"}, Case{2, "4X", "960"}}) {
        SCOPED_TRACE(c.stored);
        runtime->Prefs().SetInt(ConstData::PLAYERPREFS_LAST_UK_BET_INDEX, c.stored);
        EnterRoom(1);
        EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), c.shows);
        EXPECT_EQ(TextOf(Cost(4)), c.cost24);
        // Each pass goes all the way back to the lobby, so that the next one enters a new room
        // after its own index has been stored.
        Back();
        Seconds(1.0f);
        ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
        Seconds(1.0f);
        SitOutAdvert();
        ASSERT_EQ(Room(), nullptr);
    }
}

TEST_F(UKMainPanelTest, TooFewTicketsShowTheMessageAndSpendNothing) {
    Boot();
    EnterRoom(1);
    // One ticket below the price of six cards at 10, the nearest balance that must be refused.
    Player().UKTickets = 59;
    ASSERT_TRUE(PressCards(1)); // 60 tickets
    Seconds(0.5f);
    EXPECT_TRUE(Shown("Balloon/TipsPanel/node_main/btn_no"));
    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/txt_title"), "Info");
    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/txt_content"), "Not enough tickets");
    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/btn_no/txt_content"), "OK");
    ASSERT_TRUE(Tap("Balloon/TipsPanel/node_main/btn_no"));
    // A charge comes at the end of the ready animation and not with the press, so the balance is
    // read only after a wait that would let a late one show.
    Seconds(3.0f);
    EXPECT_EQ(Player().UKTickets, 59);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::BuyCard);
    EXPECT_TRUE(Shown(std::string(BUY) + "buy_card/area/card_1"));
    EXPECT_EQ(SelectEvents("fail"), 1);
    EXPECT_EQ(SelectEvents("success"), 0);
}

// One purchase per round: from the first press that can pay until the round shows, presses do nothing, and the
// balance is looked at again when it is charged.
TEST_F(UKMainPanelTest, EveryWayOfPressingBuysOnceAndChargesTheExactPrice) {
    enum class Presses { TwoInOneFrame, TwoOneSecondApart, ExactlyEnough, OthersDuringTheReadyAnimation };
    for (const Presses presses : {Presses::TwoInOneFrame, Presses::TwoOneSecondApart, Presses::ExactlyEnough,
                                  Presses::OthersDuringTheReadyAnimation}) {
        SCOPED_TRACE(static_cast<int>(presses));
        // Every way of pressing starts from a new game, so one pass leaves no round or half-done
        // purchase to the next.
        Shutdown();
        TestReset();
        MakeRuntime();
        Boot();
        EnterRoom(1);
        const int32_t price = 120; // 12 cards at 10
        // With exactly 120 the balance must end at 0. With 1000 it must end at 880, and a second
        // charge would show as 760.
        Player().UKTickets = presses == Presses::ExactlyEnough ? price : 1000;
        const int32_t before = Player().UKTickets;
        // Counted before the presses and compared as a difference, so events that are already in
        // the file don't matter.
        const int selected = SelectEvents("success");
        switch (presses) {
        case Presses::TwoInOneFrame:
            PressTwiceInOneFrame(2);
            break;
        case Presses::TwoOneSecondApart:
            ASSERT_TRUE(PressCards(2));
            Seconds(1.0f);
            ASSERT_TRUE(PressCards(2));
            break;
        case Presses::ExactlyEnough:
            ASSERT_TRUE(PressCards(2));
            break;
        case Presses::OthersDuringTheReadyAnimation:
            ASSERT_TRUE(PressCards(2));
            Seconds(0.5f);
            // The balance would cover these 24 cards too, at 240, so it can't be a lack of tickets
            // that stops the press.
            ASSERT_TRUE(PressCards(4));
            ASSERT_TRUE(Tap(std::string(BUY) + "change_bet/btn+"));
            EXPECT_EQ(TextOf(std::string(BUY) + "change_bet/bet"), "1X") << "the bet stays as it was bought";
            break;
        }
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }, 6.0f));
        // Time for a second charge or a second round to appear after the first.
        Seconds(3.0f);
        EXPECT_EQ(Player().UKTickets, before - price);
        EXPECT_GE(Player().UKTickets, 0);
        EXPECT_EQ(Round().cardCount, 12);
        EXPECT_EQ(Round().bet, 10);
        EXPECT_EQ(CountLog("play cards="), 1) << "one round laid out";
        // Presses that do nothing must not be reported as purchases either.
        EXPECT_EQ(SelectEvents("success"), selected + 1);
        const nlohmann::ordered_json dump = host->Dump();
        EXPECT_EQ(dump["record"]["PlayerData"]["UKTickets"], before - price) << "the record holds the new balance";
    }
}

TEST_F(UKMainPanelTest, ABalanceSpentBeforeTheChargeBuysNothing) {
    Boot();
    EnterRoom(1);
    ASSERT_TRUE(PressCards(1));
    Seconds(0.5f);
    // The press was accepted with enough tickets; now one is missing from the price of 60 when the
    // charge looks again.
    Player().UKTickets = 59; // spent elsewhere while the ready animation runs
    Seconds(2.0f);
    EXPECT_EQ(Player().UKTickets, 59);
    EXPECT_TRUE(Shown("Balloon/TipsPanel/node_main/btn_no"));
    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/txt_content"), "Not enough tickets");
    ASSERT_TRUE(Tap("Balloon/TipsPanel/node_main/btn_no"));
    Seconds(1.0f);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::BuyCard);
    EXPECT_EQ(CountLog("play cards="), 0);
    Player().UKTickets = 1000;
    // 1000 - 60 = 940. A refused charge has to release the hold on the buttons, or this purchase
    // would never start.
    Buy(1);
    EXPECT_EQ(Player().UKTickets, 940) << "the buttons take presses again";
}

TEST_F(UKMainPanelTest, TheBackKeyInThePurchaseViewAsksBeforeGoingBackToTheLobby) {
    Boot();
    EnterRoom(3);
    Back();
    Seconds(1.0f);
    ASSERT_TRUE(Shown("Top/GamePause/node_main/btn_no"));
    EXPECT_EQ(TextOf("Top/GamePause/node_main/txt_content"), "Leave this room and go back to the lobby?");
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    Back(); // a second press while it shows opens nothing more
    Seconds(2.0f);
    EXPECT_EQ(Ui().openedPanel.size(), 5u) << "the lobby, its entrances, the top bar, the room and one dialog";
    ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_no"));
    Seconds(0.5f);
    // "No" gives back the status from before the dialog, here BuyCard. The same dialog opened in a
    // round has to return to the round.
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::BuyCard);
    EXPECT_FALSE(Ui().IsPanelExist("GamePausePanel"));

    Back();
    Seconds(1.0f);
    ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
    Seconds(1.0f);
    SitOutAdvert();
    EXPECT_EQ(Room(), nullptr);
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    // The game's own pointer to the room has to be cleared with it, or it would be left pointing
    // at a closed panel.
    EXPECT_EQ(Game().gamePanel, nullptr);
    EXPECT_NE(LastMusic().find("bgm_lobby_uk90"), std::string::npos) << "the lobby comes back in 90-ball mode";
    EXPECT_TRUE(Shown(std::string(LOBBY) + "node_uk/btn_play"));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The give-up dialog holds the round at every frame rate: no ball, no ring, until "No".
TEST_F(UKMainPanelTest, TheGiveUpDialogHoldsTheRoundUntilNoAndYesLeavesWithoutPay) {
    for (const float rate : {10.0f, 30.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(rate);
        Shutdown();
        TestReset();
        MakeRuntime();
        Boot(rate);
        // A room that deals no wins, so nothing else holds the calls.
        for (SceneConfig& room : Config().UKConfig.configs) {
            room.line = {0, 0, 0, 0};
        }
        EnterRoom(1);
        Buy(1);
        ASSERT_TRUE(Until([] { return Game().currentBallIndex >= 3; }, 20.0f));
        Seconds(0.5f);
        Back();
        Seconds(0.5f);
        ASSERT_TRUE(Shown("Top/GamePause/node_main/btn_no"));
        EXPECT_EQ(TextOf("Top/GamePause/node_main/txt_content"), "Leave this round? Your cards will be lost.");
        // Both the ball count and the ring are noted with the dialog already open, so they must
        // not move at all from here on.
        const int32_t called = Game().currentBallIndex;
        const float ring = Round().actingBall->countdown_timer;
        // Enough for several balls: after "No" the next one is expected within 3 seconds.
        Seconds(12.0f);
        EXPECT_EQ(Game().currentBallIndex, called) << "no ball is called behind the dialog";
        EXPECT_FLOAT_EQ(Round().actingBall->countdown_timer, ring) << "the ring stands still";
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
        ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_no"));
        ASSERT_TRUE(Until([called] { return Game().currentBallIndex > called; }, 3.0f)) << "the balls come again";

        // The top bar's quit button opens it too; "yes" leaves the round unpaid.
        ASSERT_TRUE(Tap("Top/TopPanel/node_main/btn_quit"));
        Seconds(0.5f);
        // Read after the cards were paid for and before "yes", so a refund would fail the check
        // below just as a prize would.
        const int32_t tickets = Player().UKTickets;
        ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
        Seconds(1.0f);
        SitOutAdvert();
        // Time for a summary or a payment that arrives after the room has gone.
        Seconds(3.0f);
        EXPECT_EQ(Room(), nullptr);
        EXPECT_FALSE(Ui().IsPanelExist("PayoutsPanel"));
        EXPECT_EQ(Player().UKTickets, tickets);
        EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    }
}

TEST_F(UKMainPanelTest, TheBackKeyDuringALineDisplayOpensTheDialogAndNoKeepsTheDisplaysHold) {
    Boot();
    for (SceneConfig& room : Config().UKConfig.configs) {
        room.line = {1, 0, 0, 0}; // every card makes one line
    }
    EnterRoom(1);
    Buy(1);
    // More than half a second must be left of the display, so that it still runs while the back
    // key is handled and the dialog opens.
    ASSERT_TRUE(Until([] { return Round().pauseTime > 0.5f; }, 200.0f)) << "a line shows";
    Back();
    Frames(1);
    // One frame after the key the panel may not exist yet, so the room's own answer that the
    // dialog is open counts as well.
    ASSERT_TRUE(Ui().IsPanelExist("GamePausePanel") || Room()->GiveUpOpen());
    const int32_t called = Game().currentBallIndex;
    Seconds(0.3f);
    ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_no"));
    // Two holds overlap here. If the display has time left, closing the dialog must leave its
    // pause in force; if it has run out, there is nothing to keep.
    if (Round().pauseTime > 0.0f) {
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause) << "the line's display still holds the calls";
    }
    Seconds(1.0f);
    EXPECT_EQ(Game().currentBallIndex, called);
    ASSERT_TRUE(Until([called] { return Game().currentBallIndex > called; }, 5.0f));
}

// A room whose card template is damaged on disk: its views never come, and the back key still leads out.
class DamagedRoomTest : public UKMainPanelTest {
protected:
    // Points the game at the damaged copy, so the real assets stay untouched.
    std::filesystem::path AssetDir() const override { return assets_; }
    void SetUp() override {
        assets_ = MakeTempDir("assets");
        std::filesystem::copy(ZEMBRIN_DEFAULT_ASSET_DIR, assets_, std::filesystem::copy_options::recursive);
        // The array and the object are left open, so the text can't be parsed. The temporary
        // stream closes at the end of the statement, so the file is complete on disk before the
        // base SetUp runs.
        std::ofstream(assets_ / "Panels/UKGame/UK1/Card.json") << "{\"name\": \"Card\", \"children\": [";
        UKMainPanelTest::SetUp();
    }
    void TearDown() override {
        // The game goes first and its files after it. The removal takes an error code, so a file
        // that can't be deleted doesn't throw out of the teardown.
        UKMainPanelTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    std::filesystem::path assets_;
};

TEST_F(DamagedRoomTest, ARoomWithoutItsTemplatesHasNoViewsAndTheBackKeyStillLeavesIt) {
    Boot();
    ASSERT_TRUE(Tap(std::string(LOBBY) + "node_mode/node_switch/btn_uk"));
    ASSERT_TRUE(Tap(std::string(LOBBY) + "node_uk/btn_play"));
    // A fixed wait, because the views that would mark the room as ready never come.
    Seconds(2.0f);
    ASSERT_NE(Room(), nullptr);
    // The panel itself exists and can be left; only its views are absent.
    EXPECT_FALSE(Room()->Loaded());
    EXPECT_EQ(At(BUY), nullptr) << "no purchase view without every template";
    const int32_t tickets = Player().UKTickets;
    Back();
    Seconds(1.0f);
    ASSERT_TRUE(Tap("Top/GamePause/node_main/btn_yes"));
    Seconds(1.0f);
    SitOutAdvert();
    EXPECT_EQ(Room(), nullptr);
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    EXPECT_EQ(Player().UKTickets, tickets);
}

} // namespace
} // namespace Zembrin::Testing
