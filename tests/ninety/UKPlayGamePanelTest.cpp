// The round view of a 90-ball room as a player watches it: pages of six cards with their dots and the page
// scroller, the rail of called balls, cards that move to their sorted places, line displays, the winning list,
// and the end of the round on the 60th ball's countdown with its banner, its summary and the purchase view after.
#include <map>
#include <set>

#include "dialogs/PayoutsPanel.h"
#include "ninety/RoomScreenFixture.h"
#include "ninety/UKCard.h"
#include "ninety/UKWinningMsg.h"
#include "round/GameBall.h"

namespace Zembrin::Testing {
namespace {

// Follows whole rounds frame by frame and holds three things against each other: the round's own
// state, the lists the view keeps of its pages, dots, balls and plates, and the nodes really on
// screen. Buy leads from the purchase view into the round, and the longer tests then step until
// the summary panel appears. Objects that the view uses again are told apart by their node
// addresses. Where a test needs certain wins or none, it sets every room's line values after Boot
// and before EnterRoom.
class UKPlayGamePanelTest : public RoomScreenTest {
protected:
    // Neither the room nor its view is checked for null, so this may be called only between
    // entering a room and leaving it.
    UKPlayGamePanel& View() { return *Room()->playGamePanel; }
    // The rail's ball objects (every child of the rail that is not one of its own parts).
    std::vector<Engine::Node*> BallObjects() {
        std::vector<Engine::Node*> balls;
        Engine::Node* rail = At(std::string(PLAY) + "content/node_balls");
        // The rail is tested in the loop's condition, so a missing one gives an empty list. Hidden
        // balls are collected too, since they stay children of the rail.
        for (size_t i = 0; rail && i < rail->ChildCount(); ++i) {
            Engine::Node* child = rail->Child(i);
            if (child->Find("img_ball")) {
                balls.push_back(child);
            }
        }
        return balls;
    }
    // Objects that wait to be used again stay on the rail but inactive, so only the active ones
    // count as shown.
    int ShownBalls() {
        int shown = 0;
        for (Engine::Node* ball : BallObjects()) {
            shown += ball->ActiveSelf() ? 1 : 0;
        }
        return shown;
    }
    // Every card stands on the page of its place, at that place (once its move has ended).
    void ExpectCardsInTheirPlaces() {
        for (const UKCard* card : Round().cardList) {
            const Engine::Node* node = card->Root();
            ASSERT_NE(node, nullptr);
            // cardIdx is the card's sorted place, counted from 0. Place 13 is on page_3, since 13
            // / 6 + 1 = 3, at pos2, since 13 % 6 + 1 = 2. dealIdx only names the card in a
            // failure.
            const std::string page = "page_" + std::to_string(card->cardIdx / 6 + 1);
            EXPECT_EQ(node->Parent()->Name(), page) << "card " << card->dealIdx;
            const Engine::Node* pos = node->Parent()->Find("pos" + std::to_string(card->cardIdx % 6 + 1));
            ASSERT_NE(pos, nullptr);
            EXPECT_NEAR(node->anchoredPosition.x, pos->anchoredPosition.x, 0.5f) << "card " << card->dealIdx;
            EXPECT_NEAR(node->anchoredPosition.y, pos->anchoredPosition.y, 0.5f) << "card " << card->dealIdx;
        }
    }
    static void NoWins() {
        // Without wins no line display holds the calls, so the balls come at an even pace.
        for (SceneConfig& room : Config().UKConfig.configs) {
            room.line = {0, 0, 0, 0};
        }
    }
};

TEST_F(UKPlayGamePanelTest, CardsComeInPagesOfSixWithADotForEachPageAndTheScrollerTurnsThem) {
    struct Case {
        int32_t button;
        int32_t cards;
        int32_t pages;
    };
    for (const Case& c : {Case{1, 6, 1}, Case{2, 12, 2}, Case{3, 18, 3}, Case{4, 24, 4}}) {
        SCOPED_TRACE(c.cards);
        Shutdown();
        TestReset();
        MakeRuntime();
        Boot();
        EnterRoom(1);
        Buy(c.button);
        EXPECT_EQ(static_cast<int32_t>(Round().cardList.size()), c.cards);
        EXPECT_EQ(static_cast<int32_t>(View().pageList.size()), c.pages);
        // A single page gets no dots: the container is hidden and the list of dots stays empty.
        EXPECT_EQ(Shown(std::string(PLAY) + "content/card_area/point_container"), c.pages > 1);
        EXPECT_EQ(static_cast<int32_t>(View().pointList.size()), c.pages > 1 ? c.pages : 0);
        for (int32_t p = 1; p <= c.pages; ++p) {
            const Engine::Node* page = View().pageList[static_cast<size_t>(p - 1)].Get();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Name(), "page_" + std::to_string(p));
            // The page also holds its pos markers, so cards are recognised by their TextID child.
            // With 18 cards, page 3 must hold min(6, 18 - 12) = 6.
            EXPECT_EQ(static_cast<int32_t>(std::count_if(page->Children().begin(), page->Children().end(),
                                                         [](const auto& n) { return n->Find("TextID") != nullptr; })),
                      std::min(6, c.cards - (p - 1) * 6));
        }
        // The real pages are named page_1 and up; this other node under the content must not be
        // seen.
        EXPECT_FALSE(Shown(std::string(PLAY) + "content/card_area/ScrollView/Viewport/Content/1"));
        ExpectCardsInTheirPlaces();
        // The turning of pages is tried only with four, where both the steps and the stop at the
        // end can be seen.
        if (c.pages < 4) {
            continue;
        }
        // Three flicks to the left: page 4 of 4, the marker on its dot; the fourth flick stays.
        const std::string view = std::string(PLAY) + "content/card_area/ScrollView";
        const Engine::Node* marker = At(std::string(PLAY) + "content/card_area/point_container/point");
        for (int32_t page = 1; page <= 4; ++page) {
            ASSERT_TRUE(Run("drag " + view + " -260 0 0.15"));
            Seconds(0.8f);
            // CurrentPage counts from 0 and starts at 0, so the flicks lead to 1, 2, 3 and, at the
            // end, 3 again.
            const int32_t want = std::min(page, 3);
            EXPECT_EQ(View().CurrentPage(), want);
            EXPECT_FLOAT_EQ(marker->anchoredPosition.x,
                            View().pointList[static_cast<size_t>(want)].Get()->anchoredPosition.x);
        }
        // The page shown is the one the marker names: its first card is in the view.
        const Engine::Node* viewNode = At(view);
        const Engine::Node* first = View().pageList[3].Get()->Find("pos1");
        // Compared in world positions: scrolling moves the content as a whole, which a position
        // inside its page wouldn't show.
        EXPECT_NEAR(first->WorldCenter().x, viewNode->WorldCenter().x, 2.0f);
        ASSERT_TRUE(Run("drag " + view + " 260 0 0.15"));
        Seconds(0.8f);
        EXPECT_EQ(View().CurrentPage(), 2) << "page 3 of 4";
    }
}

TEST_F(UKPlayGamePanelTest, TheRailShowsAtMostFiveBallsAndReusesItsEightObjectsOldestFirst) {
    Boot(30.0f);
    NoWins();
    EnterRoom(2);
    Buy(1);
    // Counted before the first call and again after the twelfth, so an object made or lost in
    // between would be noticed.
    ASSERT_EQ(BallObjects().size(), 8u) << "eight ball objects, made once";
    std::vector<const Engine::Node*> objects;
    for (int32_t called = 1; called <= 12; ++called) {
        ASSERT_TRUE(Until([called] { return Game().currentBallIndex >= called; }, 5.0f));
        Seconds(0.3f);
        EXPECT_LE(ShownBalls(), 5);
        // The third ball leaves three shown, the ninth only five.
        EXPECT_EQ(ShownBalls(), std::min(called, 5));
        // The view keeps its newest ball at the front, the game at the back of its list.
        const GameBall* newest = View().gameBalls.front();
        EXPECT_EQ(newest->ball_num, Game().ballsCreated.back());
        EXPECT_EQ(newest->Root()->Find("txt_num")->GetText(), std::to_string(newest->ball_num));
        // Rounds up to groups of 18: ball 18 gives 35 / 18 = 1, ball 19 gives 36 / 18 = 2 and ball
        // 90 gives 107 / 18 = 5.
        const std::string face = "UKBalls/" + std::to_string((newest->ball_num + 17) / 18);
        EXPECT_EQ(newest->Root()->Find("img_ball")->Image()->sprite, face);
        objects.push_back(newest->Root());
        // A round calls 60 of the 90 numbers, so 48 are left after the twelfth.
        EXPECT_EQ(TextOf(std::string(PLAY) + "content/node_balls/txt_left"), std::to_string(60 - called));
    }
    // Entry i belongs to ball i + 1. Eight objects in turn bring the ninth ball back to the first
    // object and the twelfth to the fourth.
    EXPECT_EQ(objects[8], objects[0]) << "the ninth ball takes the oldest object";
    EXPECT_EQ(objects[11], objects[3]);
    EXPECT_EQ(BallObjects().size(), 8u);
    // The newest stands on the first slot, the next four on theirs, smaller.
    Seconds(1.0f);
    for (size_t j = 0; j < 5; ++j) {
        const Engine::Node* slot = At(std::string(PLAY) + "content/node_balls/pos_ball_" + std::to_string(j + 1));
        const Engine::Node* ball = View().gameBalls[j]->Root();
        EXPECT_NEAR(ball->anchoredPosition.x, slot->anchoredPosition.x, 0.5f) << j;
        // The scale is compared as well, because a ball takes over both the place and the size of
        // its slot.
        EXPECT_NEAR(ball->scale.x, slot->scale.x, 0.01f) << j;
    }
}

TEST_F(UKPlayGamePanelTest, ALineShowsOnItsCardAndAsThePlayersPlateAndTheCardsMoveToTheirSortedPlaces) {
    Boot();
    for (SceneConfig& room : Config().UKConfig.configs) {
        room.line = {1, 0, 0, 0}; // every card makes one line
    }
    EnterRoom(1);
    Buy(2);
    ASSERT_TRUE(Until([] { return Round().pauseTime > 0.0f; }, 200.0f));
    // The hold is seen first; the display and the plate get two frames to appear.
    Frames(2);
    const UKCard* winner = nullptr;
    for (const UKCard* card : Round().cardList) {
        // Several cards can make their line on the same ball. Any of them will do, and the last
        // one found is used.
        if (card->bingoLines == UKCard::LINE_1) {
            winner = card;
        }
    }
    ASSERT_NE(winner, nullptr);
    const Engine::Node* display = winner->Root()->Find("1_line");
    ASSERT_NE(display, nullptr) << "the line shows on its card";
    EXPECT_EQ(display->Find("txt_title")->GetText(), "1 Line");
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    const UKWinningMsg& list = *View().WinningMsg();
    ASSERT_FALSE(list.robotObjs.empty());
    const Engine::Node* plate = list.robotObjs.front().Get();
    EXPECT_TRUE(plate->Find("Me")->ActiveSelf()) << "the player's own plate";
    EXPECT_EQ(plate->Find("Me/txt_me")->GetText(), "You");
    EXPECT_EQ(plate->Find("bingoText")->GetText(), "1 Line");
    EXPECT_EQ(plate->Find("icon")->Image()->sprite, "ProfileIcons/1");
    Seconds(UKCard::LINE_SECONDS + 0.2f);
    // The display must be gone from the card altogether, not just hidden.
    EXPECT_EQ(winner->Root()->Find("1_line"), nullptr) << "the display goes when its time is up";
    // The round on: after every ball the cards stand in their sorted places.
    for (int32_t called = Game().currentBallIndex + 1; called <= 40; ++called) {
        ASSERT_TRUE(Until([called] { return Game().currentBallIndex >= called; }, 10.0f));
        Seconds(0.3f);
        // Places are compared only while no line display is running.
        if (Round().pauseTime <= 0.0f) {
            ExpectCardsInTheirPlaces();
        }
    }
}

// Hints and line displays are used again from square to square and card to card: each one shown, the first time
// or a later one, is the right one in the right place, starting its animation from the beginning.
TEST_F(UKPlayGamePanelTest, ReusedHintsAndLineDisplaysShowAsNewOnesDo) {
    Boot(30.0f);
    for (SceneConfig& room : Config().UKConfig.configs) {
        room.line = {1, 0, 0, 0}; // every card makes one line
    }
    EnterRoom(1);
    Buy(4);
    ASSERT_EQ(Round().cardList.size(), 24u);
    // One step at the rate given to Boot; the two have to change together.
    const float frame = 1.0f / 30.0f;
    std::map<const Engine::Node*, std::set<const Engine::Node*>> hintPlaces; // hint -> squares it stood on
    std::map<const Engine::Node*, std::set<const UKCard*>> displayCards;     // display -> cards it showed on
    std::map<const Engine::Node*, const Engine::Node*> hintNow;              // hint -> its square last frame
    std::map<const Engine::Node*, const UKCard*> displayNow;                 // display -> its card last frame
    // Stops at the summary, or after 400 seconds of play if it never comes.
    for (int i = 0; i < 30 * 400 && !Ui().IsPanelExist("PayoutsPanel"); ++i) {
        Frames(1);
        // Built anew every frame, so a hint that left its square and returns later counts as newly
        // placed and has its blink checked again.
        std::map<const Engine::Node*, const Engine::Node*> hints;
        std::map<const Engine::Node*, const UKCard*> displays;
        for (const UKCard* card : Round().cardList) {
            for (const auto& [number, data] : card->numObjs) {
                const Engine::Node* square = data.obj.Get();
                ASSERT_NE(square, nullptr);
                const Engine::Node* hint = square->Find("hint");
                // The data and the screen must agree in both directions: no hint without the flag
                // and no flag without a hint.
                ASSERT_EQ(hint != nullptr, data.hasHint) << "number " << number;
                if (!hint) {
                    continue;
                }
                ASSERT_TRUE(hint->ActiveSelf()) << "number " << number;
                hints[hint] = square;
                // A hint not seen in the last frame reads as null here, so its first appearance is
                // checked like any later one.
                if (hintNow[hint] != square) {
                    // Just placed on this square: its blink starts from the beginning.
                    ASSERT_NE(hint->Clip(), nullptr);
                    // Two frames, about 0.067 s, is the most a clip may have run when it is first
                    // seen. A reused one that wasn't rewound would be further on.
                    EXPECT_LE(hint->Clip()->time, 2.0f * frame) << "number " << number;
                    hintPlaces[hint].insert(square);
                }
            }
            const Engine::Node* display = card->Root()->Find("1_line");
            // An inactive display may still hang under a card and doesn't count as showing.
            if (!display || !display->ActiveSelf()) {
                continue;
            }
            displays[display] = card;
            if (displayNow[display] != card) {
                EXPECT_EQ(display->Find("txt_title")->GetText(), "1 Line");
                EXPECT_EQ(display->Parent(), card->Root());
                const Engine::Vec2 at = card->Root()->Find("aniPos")->WorldPosition();
                EXPECT_NEAR(display->WorldPosition().x, at.x, 0.5f);
                EXPECT_NEAR(display->WorldPosition().y, at.y, 0.5f);
                ASSERT_NE(display->Clip(), nullptr);
                EXPECT_FALSE(display->Clip()->playing.empty()) << "its animation plays";
                EXPECT_LE(display->Clip()->time, 2.0f * frame) << "from the beginning";
                displayCards[display].insert(card);
            }
        }
        // Only this frame's places are kept for the next comparison.
        hintNow = std::move(hints);
        displayNow = std::move(displays);
    }
    ASSERT_TRUE(Ui().IsPanelExist("PayoutsPanel"));
    // An object was used again if its set holds more than one square or card. Without such a case
    // the checks above would have covered new objects only.
    const auto reused = [](const auto& places) {
        return std::count_if(places.begin(), places.end(), [](const auto& entry) { return entry.second.size() > 1; });
    };
    EXPECT_GT(reused(hintPlaces), 0) << "a hint stood on more than one square";
    EXPECT_GT(reused(displayCards), 0) << "a line display showed on more than one card";
    size_t lines = 0;
    for (const auto& entry : displayCards) {
        lines += entry.second.size();
    }
    // Each display adds the number of different cards it stood on. A card without its line would
    // bring the sum below 24, and one shown by two displays above it.
    EXPECT_EQ(lines, 24u) << "every card's line showed once";
}

TEST_F(UKPlayGamePanelTest, TheWinningListShowsAtMostSevenPlatesAndNeverUsesAJackpotPlateTwice) {
    Boot(60.0f);
    EnterRoom(3);
    // Each round costs 24 * 50 = 1200, so both are covered even if the first wins nothing.
    Player().UKTickets = 10000; // two rounds of 24 cards at 50
    std::set<const Engine::Node*> jackpotPlates;
    int pooledJackpots = 0;
    size_t most = 0;
    for (int round = 0; round < 2; ++round) {
        Buy(4);
        EXPECT_TRUE(View().WinningMsg()->robotObjs.empty()) << "a new round starts with an empty list";
        for (int i = 0; i < 60 * 200 && !Ui().IsPanelExist("PayoutsPanel"); ++i) {
            Frames(1);
            const UKWinningMsg& list = *View().WinningMsg();
            most = std::max(most, list.robotObjs.size());
            // Checked in every frame, so a list that is too long for just a moment fails too.
            ASSERT_LE(list.robotObjs.size(), UKWinningMsg::SHOWN);
            int shown = 0;
            const Engine::Node* column = At(std::string(PLAY) + "content/winning_msg");
            for (size_t k = 0; k < column->ChildCount(); ++k) {
                const Engine::Node* child = column->Child(k);
                // Counts the plates really on screen, apart from the view's own list. A destroyed
                // node can still be among the children and is left out.
                shown += child->Find("bingoText") && child->ActiveSelf() && !child->IsDestroyed() ? 1 : 0;
            }
            ASSERT_LE(shown, 7);
            for (const Engine::NodeHandle& handle : list.robotObjs) {
                // A handle can come back empty, so the pointer is tested before the name is read.
                if (const Engine::Node* plate = handle.Get(); plate && plate->Name() == "Jackpot") {
                    jackpotPlates.insert(plate);
                }
            }
            for (const Engine::NodeHandle& handle : list.robotPool) {
                // The pool is searched in every frame, because a jackpot plate put there could be
                // taken out again before the end.
                pooledJackpots += handle.Get() && handle.Get()->Name() == "Jackpot" ? 1 : 0;
            }
        }
        ASSERT_TRUE(UntilSummary(5.0f));
        Seconds(1.5f);
        ASSERT_TRUE(Tap("Top/PayoutsPanel/node_main/node_group/node_reward/btn_close"));
        Seconds(0.5f);
        SitOutAdvert();
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::BuyCard; }, 5.0f));
    }
    // The limit was really reached; otherwise the checks against it would prove little.
    EXPECT_EQ(most, UKWinningMsg::SHOWN) << "a full list";
    EXPECT_EQ(pooledJackpots, 0);
    // Without a single jackpot plate the pool checks would pass without having tested anything.
    EXPECT_FALSE(jackpotPlates.empty()) << "rivals claim jackpots in two rounds of 24 cards: pick another room";
    for (const Engine::Node* plate : jackpotPlates) {
        // The plates may no longer exist by now, so their addresses are only compared and never
        // followed.
        EXPECT_EQ(std::count_if(View().WinningMsg()->robotPool.begin(), View().WinningMsg()->robotPool.end(),
                                [plate](const Engine::NodeHandle& h) { return h.Get() == plate; }),
                  0);
    }
}

// The round to its end at the frame rates phones run at: the 60th ball, its countdown, the banner, one
// summary that pays what it shows, the daily task, and the purchase view again.
TEST_F(UKPlayGamePanelTest, TheRoundEndsOnTheLastBallsCountdownAndItsSummaryPaysWhatItShows) {
    for (const float rate : {10.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(rate);
        Shutdown();
        TestReset();
        MakeRuntime();
        Boot(rate);
        // Both counters start at zero, so the single round played here must bring the task to
        // exactly 1.
        Save().DailyTaskProgress(0);
        Save().DailyPlayCount(0);
        EnterRoom(2);
        Buy(2);
        ASSERT_TRUE(Until([] { return Game().currentBallIndex == 60; }, 200.0f));
        // The call of the last ball and the end of the round are two separate moments, and the
        // banner belongs to the second.
        EXPECT_FALSE(Round().IsRoundOver()) << "the 60th ball's countdown is still to run";
        ASSERT_TRUE(Until([] { return Round().IsRoundOver(); }, 10.0f));
        EXPECT_TRUE(Shown(std::string(PLAY) + "over/img_bg"));
        EXPECT_EQ(TextOf(std::string(PLAY) + "over/img_bg/txt_over"), "Round Over");
        // The banner stands alone at first; the summary follows within 3 seconds and takes it
        // away.
        EXPECT_FALSE(Ui().IsPanelExist("PayoutsPanel"));
        ASSERT_TRUE(UntilSummary(3.0f));
        EXPECT_FALSE(Shown(std::string(PLAY) + "over"));
        EXPECT_EQ(Save().DailyTaskProgress(), 1) << "the round counts for the daily task";
        // With its prize in the summary, the round can no longer be given up.
        Back();
        Seconds(0.5f);
        EXPECT_FALSE(Ui().IsPanelExist("GamePausePanel"));
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
        EXPECT_EQ(CountLog("round over"), 1);
        Seconds(1.5f);
        const std::string reward = "Top/PayoutsPanel/node_main/node_group/node_reward/";
        const int32_t tickets = std::stoi(TextOf(reward + "node_item3/txt_count"));
        const int32_t coins = std::stoi(TextOf(reward + "node_item1/txt_count"));
        EXPECT_EQ(tickets, Game().UKResultTickets);
        // The multiple depends on the coins the player holds, so this has to be worked out before
        // collecting changes them.
        EXPECT_EQ(coins, Game().UKResultCoin * MyConfigManager::GetCoinMultiple(Player().Coin));
        const int32_t ticketsBefore = Player().UKTickets;
        const int32_t coinsBefore = Player().Coin;
        ASSERT_TRUE(Tap("Top/PayoutsPanel/node_main/node_group/btn_collect"));
        // The payment is complete as soon as the button has been tapped, without waiting for the
        // panel to close.
        EXPECT_EQ(Player().UKTickets, ticketsBefore + tickets);
        EXPECT_EQ(Player().Coin, coinsBefore + coins);
        ASSERT_TRUE(Until([] { return !Ui().IsPanelExist("PayoutsPanel"); }, 5.0f));
        SitOutAdvert();
        ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::BuyCard; }, 3.0f));
        EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::UKBuyCard);
        EXPECT_TRUE(Shown(std::string(BUY) + "buy_card/area/card_1"));
        EXPECT_FALSE(Shown(PLAY));
        // The game's results are cleared here, so the amounts read from the summary serve for the
        // last comparison.
        EXPECT_EQ(Game().UKResultTickets, 0) << "the results go as the purchase view comes back";
        EXPECT_EQ(Player().UKTickets, ticketsBefore + tickets) << "paid once";
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }
}

} // namespace
} // namespace Zembrin::Testing
