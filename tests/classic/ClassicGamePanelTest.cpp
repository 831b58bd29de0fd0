// Rounds on the real classic screen, opened as the lobby opens them and played to the summary: the auto-daub
// offer, the four-card switch, the ball rail, the speed button, the pause dialog, the extra-balls offer, the
// clover counter, the layout of every template on both canvas shapes, and the pictures.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "app/ConstData.h"
#include "classic/AddBallPanel.h"
#include "classic/ClassicGameCard.h"
#include "classic/ClassicScreenFixture.h"
#include "classic/GamePausePanel.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Templates.h"
#include "support/LayoutCheck.h"
#include "support/PrefsOnDisk.h"
#include "ui/widgets/EnPreferredLayout.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin {
namespace {

using Engine::Rect;
using Testing::ClassicScreenTest;

// Plays rounds on the real classic screen and checks what the player sees, what is saved and what
// is drawn. A test usually goes through Open, Decline or a watched advert, and WaitForPlay, then
// taps nodes by their path and ends with PlayToSummary or BackToLobby. One root path serves a
// single card and the other two or four cards, so the paths follow the number of cards opened.
// Dialogs appear some frames after they are asked for, so the tests pump until a dialog is there
// before they tap it. The game, the texts and the panels are shared singletons, so a changed
// language is set back.
const char* const SCREEN_1 = "Normal/GamePanel_1Card";
const char* const SCREEN_2 = "Normal/GamePanel_2Card";

class ClassicGamePanelTest : public ClassicScreenTest {
protected:
    // Plays on, skipping every extra-balls offer, until the summary is asked for.
    void PlayToSummary() {
        // A round makes at most two offers, so the third pass finds the summary. Each pass waits
        // for whichever comes first, an offer or the summary.
        for (int offers = 0; offers < 3; ++offers) {
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(PumpUntil([this] { return PayoutsOpened() > 0 || Ui().IsPanelExist("AddBallPanel"); }, 200))
                << "the round neither failed nor ended";
            if (PayoutsOpened() > 0) {
                break;
            }
            // Half a second at 60 frames a second, so that the dialog is at rest before its close
            // button is tapped.
            Frame(30);
            Tap("Top/AddBall/node_main/btn_close");
        }
        ASSERT_TRUE(PumpUntil([this] { return PayoutsOpened() > 0; }, 5));
        // Keeps the game running after the first summary, so that a second one would be counted.
        Seconds(1.5f);
        EXPECT_EQ(PayoutsOpened(), 1) << "the summary opens once";
    }
    // The cast is unchecked and relies on the round being a classic one; at() throws for an index
    // past the dealt cards.
    ClassicGameCard& Card(size_t i) { return static_cast<ClassicGameCard&>(*Game().gameCards.at(i)); }
    // Counts any mark, right or wrong, as a daub. A number that is not on the card also gives
    // false, so a check over all cards must compare the result with OnCard.
    bool Daubed(size_t card, int32_t number) {
        for (const auto& square : Card(card).allCardNums) {
            if (square->CardNum == number) {
                return square->numState != ENUM_GAME_NUM_STATE::None;
            }
        }
        return false;
    }
    bool OnCard(size_t card, int32_t number) {
        const auto& nums = Card(card).CardNum;
        return std::find(nums.begin(), nums.end(), number) != nums.end();
    }
    // Fails the round now, as the judgement of the 25th ring does.
    void FailNow() {
        // The round is out of balls before it fails, as after a real last ball. The offer opens
        // later, and the half second after it lets the dialog settle so that callers can tap at
        // once.
        Game().BallsCount = 0;
        Game().GameFailed();
        ASSERT_TRUE(PumpUntil([] { return Singleton<MyUIManager>::Instance().IsPanelExist("AddBallPanel"); }));
        Seconds(0.5f);
    }
};

TEST_F(ClassicGamePanelTest, OneCardDecliningAutoDaubPlaysToTheSummaryWithoutDaubingByItself) {
    // Speed index 3 is the fastest, so the whole round to the summary takes fewer frames.
    Game().TimeScale(3);
    ClassicGamePanel& screen = Open(1);
    EXPECT_TRUE(Shown(std::string(SCREEN_1) + "/node_cards/pos_card1_1"));
    EXPECT_FALSE(Shown(std::string(SCREEN_1) + "/node_switch")) << "no switch with one card";
    EXPECT_TRUE(Shown(std::string(SCREEN_1) + "/node_skill/img_bg_1"));
    EXPECT_FALSE(Shown(std::string(SCREEN_1) + "/node_skill/img_bg_2"));
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::None) << "nothing runs while the offer is open";
    Decline();
    EXPECT_FALSE(Shown(std::string(SCREEN_1) + "/node_autodaub"));
    EXPECT_FALSE(screen.isAutoDaubWait);
    EXPECT_TRUE(Shown(std::string(SCREEN_1) + "/node_start"));
    WaitForPlay();
    EXPECT_FALSE(Game().AutoDaub);
    // currentBallIndex counts the balls called, so the loop below looks at three or more. A number
    // missing from the card passes as well, as it cannot be daubed there.
    ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 3; }, 20));
    for (int32_t number : Game().ballsCreated) {
        EXPECT_FALSE(Daubed(0, number)) << number;
    }
    EXPECT_EQ(TextOf(std::string(SCREEN_1) + "/node_balls/txt_left"), std::to_string(Game().BallsCount));
    PlayToSummary();
    EXPECT_EQ(Save().PlayerData().ClassicGamePlayCount, 1);
}

// The rings a daub plays are made as the card is built: daubs tapped in quick succession each play a ring on their
// square, from the beginning, and no ring is copied during play.
TEST_F(ClassicGamePanelTest, DaubsPlayTheRingsMadeAsTheCardWasBuilt) {
    Open(2);
    Decline();
    WaitForPlay();
    // A lambda cannot name itself, so the recursion goes through a std::function captured by
    // reference. It counts hidden rings too, since it looks at names and not at visibility.
    const std::function<int(const Engine::Node&)> rings = [&rings](const Engine::Node& node) {
        int count = node.Name() == "spine_effect" ? 1 : 0;
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            count += rings(*node.Child(i));
        }
        return count;
    };
    // Uses EXPECT because ASSERT needs a function that returns nothing, and counts 0 for a card
    // without a root so that the test can go on.
    const auto allRings = [&] {
        int count = 0;
        for (size_t c = 0; c < 2; ++c) {
            EXPECT_NE(Card(c).Root(), nullptr);
            count += Card(c).Root() ? rings(*Card(c).Root()) : 0;
        }
        return count;
    };
    // Taken before the first daub. The same total at the end proves that the daubs reused waiting
    // rings, because a copy would have added a node.
    const int made = allRings();
    EXPECT_GE(Game().IdleCount(ClassicGameNum::CARD_EFFECT), 8u) << "rings waiting before the first daub";
    int daubs = 0;
    // Daubs numbers as they are called, up to eight, and gives up after 3600 frames, which is a
    // minute at 60 frames a second.
    for (int frame = 0; frame < 60 * 60 && daubs < 8; ++frame) {
        Frame();
        for (int32_t tag = 1; tag <= 50 && daubs < 8; ++tag) {
            // Tags 1 to 50 run over both cards: tag 32 gives card index 1 and square 7.
            ClassicGameNum& square = *Card(static_cast<size_t>((tag - 1) / 25)).Square((tag - 1) % 25 + 1);
            const auto& called = Game().ballsCreated;
            // Leaves out daubed squares, the centre square (index 12 of 25) and numbers not called
            // yet; tapping one of those last would be a bad call.
            if (square.RightMarked() || (tag - 1) % 25 == 12 ||
                std::find(called.begin(), called.end(), square.CardNum) == called.end()) {
                continue;
            }
            const Engine::Vec2 at = square.Root()->WorldCenter();
            // Press and release go into separate frames, as a finger's would, and the second frame
            // handles the release before the mark is checked.
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
            Frame();
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
            Frame();
            ASSERT_TRUE(square.RightMarked()) << "tag " << tag;
            // While it plays, the ring hangs under the square's number text, so it is looked for
            // there and not in the pool.
            const Engine::Node* ring = square.numTxt->Find("spine_effect");
            ASSERT_NE(ring, nullptr) << "tag " << tag;
            EXPECT_TRUE(ring->ActiveSelf());
            ASSERT_NE(ring->Clip(), nullptr);
            EXPECT_EQ(ring->Clip()->playing, ClassicGameNum::CARD_EFFECT_CLIP);
            // A reused ring must start again. One that kept its old clip time would stand well
            // past 0.1 s here.
            EXPECT_LE(ring->Clip()->time, 0.1f) << "the ring plays from its start";
            ++daubs;
        }
    }
    EXPECT_EQ(daubs, 8);
    EXPECT_EQ(allRings(), made) << "no ring copied during play";
    // Long enough for the eight effects to end and return, so the pool is again as full as before
    // the first daub.
    Seconds(2.0f);
    EXPECT_GE(Game().IdleCount(ClassicGameNum::CARD_EFFECT), 8u) << "the rings went back";
}

TEST_F(ClassicGamePanelTest, TwoCardsTakingAutoDaubKeepTheIndicatorAndDaubFromTheFirstBall) {
    Game().TimeScale(3);
    ClassicGamePanel& screen = Open(2);
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/AutoDaubPanel/node_main/btn_ads"); }));
    Seconds(1.0f); // the advert has loaded
    Tap("Top/AutoDaubPanel/node_main/btn_ads");
    WatchAdvert();
    EXPECT_TRUE(Game().AutoDaub);
    EXPECT_TRUE(Logged(">>>>>>>>>>>>>>>>>>Start AutoDaub"));
    WaitForPlay();
    EXPECT_TRUE(Shown(std::string(SCREEN_2) + "/node_autodaub"));
    EXPECT_TRUE(screen.isAutoDaubWait);
    ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 1; }, 5));
    const int32_t first = Game().ballsCreated.front();
    for (size_t card = 0; card < 2; ++card) {
        // A card that holds the number must be daubed and one that does not must stay untouched;
        // comparing with OnCard covers both without knowing the deal.
        EXPECT_EQ(Daubed(card, first), OnCard(card, first)) << "card " << card;
    }
    PlayToSummary();
}

TEST_F(ClassicGamePanelTest, AnAdvertThatReportsNoSuccessLeavesTheOfferOpen) {
    Open(1);
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/AutoDaubPanel/node_main/btn_ads"); }));
    Seconds(1.0f);
    Tap("Top/AutoDaubPanel/node_main/btn_ads");
    ASSERT_TRUE(PumpUntil([this] { return runtime->Ads().IsShowing(); }));
    runtime->Ads().Close(); // closed before its end: no reward
    // Gives a late reward time to arrive. The status stays None because the round does not start
    // until the offer has been answered.
    Seconds(1.0f);
    EXPECT_TRUE(Ui().IsPanelExist("AutoDaubPanel"));
    EXPECT_FALSE(Game().AutoDaub);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::None);
}

TEST_F(ClassicGamePanelTest, NoAdvertReadyShowsTheMessageWhoseButtonDeclinesTheOffer) {
    // Set before the screen opens, so no advert is ready by the time the button is tapped.
    runtime->GetSettings().Set("ads.available", "false");
    ClassicGamePanel& screen = Open(1);
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/AutoDaubPanel/node_main/btn_ads"); }));
    Tap("Top/AutoDaubPanel/node_main/btn_ads");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].content, Singleton<Localization>::Instance().GetText(ConstData::VIDEO_NOT_PREPARED));
    EXPECT_EQ(messages[0].button, "OK");
    // The message was only recorded, so its button is pressed by calling the callback. That has
    // the effect of declining the offer, and the round then starts.
    messages[0].onButton();
    EXPECT_FALSE(screen.isAutoDaubWait);
    WaitForPlay();
}

TEST_F(ClassicGamePanelTest, FourCardsSwitchPairsAndTheHighlightShowsBlinkingNumbersOfTheHiddenPair) {
    ClassicGamePanel& screen = Open(4);
    const std::string root = SCREEN_2;
    Decline();
    WaitForPlay();
    EXPECT_TRUE(Shown(root + "/node_switch"));
    EXPECT_TRUE(Shown(root + "/node_skill/img_bg_2"));
    // Looks at all four slots, so a card that should have been hidden fails the check as surely as
    // one that is missing.
    const auto pairShown = [&](int a, int b) {
        for (int i = 1; i <= 4; ++i) {
            const bool expected = i == a || i == b;
            EXPECT_EQ(Shown(root + "/node_cards/pos_card2_" + std::to_string(i)), expected) << i;
        }
    };
    pairShown(1, 2);
    EXPECT_EQ(TextOf(root + "/node_switch/txt_card1"), "1");
    Tap(root + "/node_switch");
    // cardIndex counts pairs from 0: 0 shows cards 1 and 2, and 1 shows cards 3 and 4.
    EXPECT_EQ(screen.cardIndex, 1);
    pairShown(3, 4);
    EXPECT_EQ(TextOf(root + "/node_switch/txt_card1"), "3");
    EXPECT_EQ(TextOf(root + "/node_switch/txt_card2"), "4");

    // A number only on card 1, blinking while cards 3 and 4 show: the highlight lights; back on 1 and 2 it goes.
    int32_t only1 = 0;
    // OnCard counts cards from 0, so this looks for a number of card 1 that is on none of the
    // other three. Only the hidden pair can then light the highlight.
    for (int32_t n : Card(0).CardNum) {
        if (!OnCard(1, n) && !OnCard(2, n) && !OnCard(3, n)) {
            only1 = n;
            break;
        }
    }
    ASSERT_NE(only1, 0);
    Game().GamePause(false); // no further ball clears the hints
    // Starts the blinking directly, without a call. The 0.6 s after it gives the highlight time to
    // light.
    Game().Hint(only1);
    Seconds(0.6f);
    EXPECT_TRUE(Shown(root + "/node_switch/img_hint"));
    Tap(root + "/node_switch");
    pairShown(1, 2);
    EXPECT_FALSE(Shown(root + "/node_switch/img_hint"));
    Game().GameContinue();
    Game().TimeScale(3);
    PlayToSummary();
}

TEST_F(ClassicGamePanelTest, TheNinthBallReusesTheFirstDisplayAndTheRailShowsFiveBalls) {
    Game().TimeScale(3);
    ClassicGamePanel& screen = Open(1);
    // The rail's eight displays are made as the screen opens, hidden until their balls come.
    ASSERT_EQ(screen.spareBalls_.size(), 8u);
    for (const auto& ball : screen.spareBalls_) {
        ASSERT_NE(ball->Root(), nullptr);
        EXPECT_FALSE(ball->Root()->ActiveInHierarchy());
    }
    const Engine::Node* rail = screen.ballsNode.Get();
    ASSERT_NE(rail, nullptr);
    // The rail's children are counted before play; an equal count after nine balls shows that no
    // display was added.
    const size_t railChildren = rail->ChildCount();
    Decline();
    WaitForPlay();
    ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 1; }, 5));
    const Engine::Node* firstDisplay = screen.gameBalls.front()->Root();
    ASSERT_NE(firstDisplay, nullptr);
    ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 8; }, 30));
    EXPECT_EQ(screen.gameBalls.size(), 8u);
    // The newest ball stands at the front of the list, so after eight calls the first display has
    // moved to the back and is the next to be reused.
    EXPECT_EQ(screen.gameBalls.back()->Root(), firstDisplay);
    ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 9; }, 5));
    Seconds(0.5f);
    EXPECT_EQ(screen.gameBalls.size(), 8u) << "no ninth display";
    EXPECT_TRUE(screen.spareBalls_.empty());
    EXPECT_EQ(rail->ChildCount(), railChildren) << "no display was made after the screen opened";
    // The ninth ball takes the display from the back to the front. Its name and ball_num must
    // change with it, here to ballsCreated[8], the ninth call.
    EXPECT_EQ(screen.gameBalls.front()->Root(), firstDisplay);
    EXPECT_EQ(firstDisplay->Name(), std::to_string(Game().ballsCreated[8]));
    EXPECT_EQ(screen.gameBalls.front()->ball_num, Game().ballsCreated[8]);
    int shown = 0;
    for (const auto& ball : screen.gameBalls) {
        shown += ball->Root()->ActiveSelf() ? 1 : 0;
    }
    // Eight displays exist but only five are active; the other three stay in the list, hidden,
    // until their turn comes.
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(screen.actingBall, screen.gameBalls.front().get());
    PlayToSummary();
}

// Screenshots taken every half second through a round, as a script takes them, by one renderer that lives as long
// as the run: once the rail recycles its displays, every ball reads as the same moment drawn from scratch does.
TEST_F(ClassicGamePanelTest, ScreenshotsOfRecycledBallsShowTheirNewNumbers) {
    Game().TimeScale(3);
    ClassicGamePanel& screen = Open(1);
    Decline();
    WaitForPlay();
    const Engine::Vec2 size = runtime->Canvas().Size();
    // This renderer lives through the whole round and keeps what it stored for earlier frames. The
    // one made at the end has no past, so a difference between the two pictures comes from
    // something kept too long.
    Engine::SoftwareRenderer shots(static_cast<int>(size.x), static_cast<int>(size.y), ZEMBRIN_DEFAULT_ASSET_DIR);
    ASSERT_TRUE(shots.Ok());
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Drawing inside the condition lets the pictures be taken while the round runs, one
            // every 30 frames or half a second at 60 frames a second.
            if (runtime->Time().frameCount % 30 == 0) {
                shots.Render(runtime->Canvas());
            }
            // Fourteen balls on eight displays mean that six displays have been given a new
            // number.
            return Game().currentBallIndex >= 14;
        },
        60));
    Seconds(1.0f); // the rail at rest
    // Both renderers draw the resting scene twice, so they are compared after the same draws of
    // one unchanged moment.
    shots.Render(runtime->Canvas());
    shots.Render(runtime->Canvas());
    Engine::SoftwareRenderer fresh(static_cast<int>(size.x), static_cast<int>(size.y), ZEMBRIN_DEFAULT_ASSET_DIR);
    fresh.Render(runtime->Canvas());
    fresh.Render(runtime->Canvas());
    // The number's ink (its dark pixels): each inked pixel of one picture has ink at most a pixel away in the
    // other. The two may place a glyph's edge a pixel apart (a kept scaled copy against a direct draw); another
    // number's digits leave whole strokes without a partner.
    const auto ink = [](const Engine::SoftwareRenderer& r, int x, int y) {
        // A pixel counts as ink when its three channels average below 110: (100, 100, 100) adds up
        // to 300 and counts, (120, 120, 120) adds up to 360 and does not.
        const auto p = r.PixelAt(x, y);
        return p.r + p.g + p.b < 3 * 110;
    };
    // Returns how many inked pixels of a have no ink in the nine pixels around the same place in
    // b. The total goes out through inked, so that the caller can set the limit as a share of it.
    const auto unmatched = [&](const Engine::SoftwareRenderer& a, const Engine::SoftwareRenderer& b, int x0, int y0,
                               int x1, int y1, int& inked) {
        int lone = 0;
        inked = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!ink(a, x, y)) {
                    continue;
                }
                ++inked;
                bool near = false;
                // Both loops stop at the first match, since one inked neighbour is enough.
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        near = ink(b, x + dx, y + dy);
                    }
                }
                lone += near ? 0 : 1;
            }
        }
        return lone;
    };
    int checked = 0;
    for (const auto& ball : screen.gameBalls) {
        const Engine::Node* text = ball->txt_ball.Get();
        if (!text || !text->ActiveInHierarchy()) {
            continue;
        }
        SCOPED_TRACE(text->GetText());
        ++checked;
        const Engine::Rect box = WorldBox(*text);
        // World y runs up from the canvas's middle, pixel rows down from its top.
        const int x0 = static_cast<int>(box.x + size.x / 2), x1 = static_cast<int>(box.x + box.w + size.x / 2);
        // The top edge gives the smaller row: on a canvas 1280 high, a box from y 500 to 540
        // covers rows 100 to 140.
        const int y0 = static_cast<int>(size.y / 2 - box.y - box.h), y1 = static_cast<int>(size.y / 2 - box.y);
        int shotInk = 0, freshInk = 0;
        // Compared both ways, because each way finds one fault only: an old digit's stroke that
        // stayed, or a new digit's stroke that is missing.
        const int lostInShot = unmatched(shots, fresh, x0, y0, x1, y1, shotInk);
        const int lostInFresh = unmatched(fresh, shots, x0, y0, x1, y1, freshInk);
        // Without this an empty box would pass, with no ink and nothing unmatched. Above 50 pixels
        // the share allowed below is also at least one pixel.
        EXPECT_GT(freshInk, 50) << "the number is drawn";
        // Two percent in whole pixels: 120 inked pixels allow 2 without a partner.
        EXPECT_LE(lostInShot, shotInk / 50) << "the screenshot shows strokes the number does not have";
        EXPECT_LE(lostInFresh, freshInk / 50) << "the screenshot lacks strokes of the number";
    }
    // The loop skips hidden displays, so this makes sure that the five in the rail really were
    // compared.
    EXPECT_EQ(checked, 5);
    Shot("recycled-balls.png");
}

TEST_F(ClassicGamePanelTest, TheSpeedButtonCyclesFromX1ToX4AndTheNextRoundStartsAtTheLastChoice) {
    Open(2);
    const std::string button = std::string(SCREEN_2) + "/node_balls/btn_speedup";
    Decline();
    WaitForPlay();
    EXPECT_EQ(TextOf(button + "/txt_content"), "x1");
    // The fourth label shows the wrap from x4 to x1. The fifth leaves the choice at x2, which is
    // index 1 in the game and in the stored preference.
    for (const char* label : {"x2", "x3", "x4", "x1", "x2"}) {
        Tap(button);
        EXPECT_EQ(TextOf(button + "/txt_content"), label);
    }
    EXPECT_EQ(Game().timeScale, 1);
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, -1), 1);
    Tap(button);
    Tap(button); // x4
    PlayToSummary();
    // The first screen must be gone before the next one opens. The new round then reads the stored
    // choice, index 3, without a tap.
    Ui().BackToLobby();
    Frame(2);
    Open(1);
    EXPECT_EQ(Game().timeScale, 3);
    EXPECT_EQ(TextOf(std::string(SCREEN_1) + "/node_balls/btn_speedup/txt_content"), "x4");
}

TEST_F(ClassicGamePanelTest, TheChosenSpeedSurvivesQuittingInTheMiddleOfTheRound) {
    Open(2);
    Decline();
    WaitForPlay();
    const std::string button = std::string(SCREEN_2) + "/node_balls/btn_speedup";
    Tap(button);
    Tap(button); // x3
    // The game ends here, with nothing else written; the next start reads the file.
    Stop();
    Start(1280.0f);
    // Read from the preference file itself, so a value that had only been held in memory could not
    // pass. Two taps from x1 give x3, which is index 2.
    EXPECT_EQ(Testing::StoredInt(runtime->Prefs().File(), ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE), 2);
    Open(1);
    EXPECT_EQ(TextOf(std::string(SCREEN_1) + "/node_balls/btn_speedup/txt_content"), "x3");
}

TEST_F(ClassicGamePanelTest, GivingUpInThePauseDialogGoesBackWithoutPayoutAndNoIsPlayingOn) {
    Open(2);
    Decline();
    WaitForPlay();
    Game().GamePause(true);
    // The dialog asks whether to give up, so btn_no plays on and btn_yes leaves the round.
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/GamePause/node_main/btn_no"); }));
    EXPECT_EQ(TextOf("Top/GamePause/node_main/btn_yes/txt_label"), "Yes");
    Seconds(0.5f);
    Tap("Top/GamePause/node_main/btn_no");
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    // Holds as soon as the panel is missing either from the manager or from the tree; it need not
    // have left both yet.
    EXPECT_FALSE(Ui().IsPanelExist("GamePausePanel") && Find<GamePausePanel>());

    Game().GamePause(true);
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/GamePause/node_main/btn_yes"); }));
    Seconds(0.5f);
    Tap("Top/GamePause/node_main/btn_yes");
    // Time enough for a payout to appear if quitting led to the result after all.
    Seconds(5.0f);
    EXPECT_EQ(PayoutsOpened(), 0);
    EXPECT_EQ(Save().PlayerData().ClassicGamePlayCount, 0);
    EXPECT_EQ(Find<ClassicGamePanel>(), nullptr);
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    // The game must let go of the screen that is now closed, or later calls would still go to it.
    EXPECT_EQ(Game().gamePanel, nullptr);
}

TEST_F(ClassicGamePanelTest, GoingBackToTheLobbyAlsoClosesADialogBuiltInTheSameFrame) {
    Open(2);
    Decline();
    WaitForPlay();
    // Once its template is loaded, a pause dialog is built at once and admitted at the next frame step.
    Game().GamePause(true);
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/GamePause/node_main/btn_no"); }));
    Seconds(0.5f);
    Tap("Top/GamePause/node_main/btn_no");
    Frame();
    Game().GamePause(true);
    // These two checks pin down the moment under test: the dialog's node is in the tree, but the
    // manager does not list it yet. A close that went only by the manager's list would leave it on
    // the screen.
    ASSERT_NE(At("Top/GamePause"), nullptr);
    ASSERT_FALSE(Ui().IsPanelExist("GamePausePanel"));
    // No frame may run between the dialog's building and this call, or the dialog would be
    // admitted and the case lost.
    Ui().BackToLobby();
    Frame(2);
    EXPECT_EQ(At("Top/GamePause"), nullptr);
    EXPECT_FALSE(Ui().IsPanelExist("GamePausePanel"));
    EXPECT_EQ(Find<ClassicGamePanel>(), nullptr);
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
}

TEST_F(ClassicGamePanelTest, ExtraBallsFor4999CoinsOnlyHintFor5000AreChargedOnceAndThenForAVideo) {
    Open(1);
    Decline();
    WaitForPlay();
    // One coin short of the price of 5000, so the tap may only show the hint; coins, status and
    // countdown must go on as they were.
    Save().PlayerData().Coin = 4999;
    FailNow();
    const std::string add = "Top/AddBall/node_main/btn_add";
    EXPECT_EQ(TextOf("Top/AddBall/node_main/btn_add/txt_price"), "5000");
    EXPECT_FALSE(Shown("Top/AddBall/node_main/node_tips"));
    Tap(add);
    EXPECT_TRUE(Shown("Top/AddBall/node_main/node_tips"));
    EXPECT_EQ(Save().PlayerData().Coin, 4999);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Fail);
    Seconds(2.1f);
    EXPECT_FALSE(Shown("Top/AddBall/node_main/node_tips")) << "the hint goes after 2 s";
    EXPECT_TRUE(Ui().IsPanelExist("AddBallPanel"));
    EXPECT_LT(Find<AddBallPanel>()->SecondsLeft(), 12) << "the countdown runs on";

    Save().PlayerData().Coin = 5000;
    Engine::Node* button = At(add);
    ASSERT_NE(button, nullptr);
    // Taken once, before the taps, because the first tap closes the dialog and the button with it.
    const Engine::Vec2 at = button->WorldCenter();
    // Two taps in quick succession.
    for (int i = 0; i < 2; ++i) {
        // All four events are queued before a frame runs, so the second tap comes before the panel
        // has had a frame to close.
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
    }
    Frame(2);
    EXPECT_EQ(Save().PlayerData().Coin, 0) << "charged once";
    // Three balls and not six: the second tap gave nothing, just as it charged nothing.
    EXPECT_EQ(Game().BallsCount, 3);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_TRUE(Game().IsAddBall);

    FailNow();
    // Gives the advert time to load before the free button asks for it.
    Seconds(1.0f);
    Tap("Top/AddBall/node_main/btn_free");
    WatchAdvert();
    EXPECT_TRUE(Logged(">>>>>>>>>>>>>>>>>>Add Ball Success"));
    EXPECT_EQ(Game().BallsCount, 3);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);

    // The third failure shows the result directly.
    Game().BallsCount = 0;
    // Both offers are used up, one paid with coins and one with a video, so this failure must go
    // past the dialog.
    Game().GameFailed();
    ASSERT_TRUE(PumpUntil([this] { return PayoutsOpened() > 0; }, 5));
    EXPECT_FALSE(Ui().IsPanelExist("AddBallPanel"));
}

TEST_F(ClassicGamePanelTest, TheExtraBallsOfferCountsDownFromTwelveAndThenShowsTheResult) {
    // Set before the round, as the offer decides by today's count whether its video button shows.
    Save().TodayClassicGameCount(15);
    Open(1);
    Decline();
    WaitForPlay();
    FailNow();
    EXPECT_FALSE(Shown("Top/AddBall/node_main/btn_free")) << "no video after 15 rounds today";
    // With the free button gone the paid one takes the middle, so its x is 0.
    EXPECT_FLOAT_EQ(At("Top/AddBall/node_main/btn_add")->anchoredPosition.x, 0.0f);
    EXPECT_EQ(TextOf("Top/AddBall/node_main/txt_time/txt_countdown"), "12s");
    // About 10.5 s after the offer opened ten whole seconds are gone, so 12 - 10 = 2 shows and the
    // result is not due yet.
    Seconds(10.0f);
    EXPECT_EQ(TextOf("Top/AddBall/node_main/txt_time/txt_countdown"), "2s");
    EXPECT_EQ(PayoutsOpened(), 0);
    ASSERT_TRUE(PumpUntil([this] { return PayoutsOpened() > 0; }, 4));
    EXPECT_TRUE(Game().isShowResult);
}

TEST_F(ClassicGamePanelTest, TheExtraBallsCountdownWaitsWhileAnAdvertCoversTheScreen) {
    Open(1);
    Decline();
    WaitForPlay();
    // The interstitial must be up before the round fails, so that the offer opens underneath it.
    ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowInteVideo({}, {}));
    FailNow(); // the offer opens under the interstitial
    const std::string countdown = "Top/AddBall/node_main/txt_time/txt_countdown";
    // Eight of the twelve seconds would be gone if the countdown ran under the advert.
    Seconds(8.0f);
    EXPECT_EQ(Find<AddBallPanel>()->SecondsLeft(), 12);
    EXPECT_EQ(TextOf(countdown), "12s");
    EXPECT_EQ(PayoutsOpened(), 0);
    // The player closes the advert, and only then do the twelve seconds run.
    Engine::Node* close = runtime->FindPath("Overlay/btn_close");
    ASSERT_NE(close, nullptr);
    runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, close->WorldCenter()});
    Frame();
    runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, close->WorldCenter()});
    Frame();
    ASSERT_FALSE(runtime->Ads().IsShowing());
    Seconds(3.0f);
    EXPECT_EQ(TextOf(countdown), "9s");
    EXPECT_TRUE(Ui().IsPanelExist("AddBallPanel"));
}

TEST_F(ClassicGamePanelTest, ExtraBallsWhoseRewardIsReportedAfterTheAdvertClosedAreGivenOnce) {
    runtime->GetSettings().Set("ads.reward_after_close", "0.5");
    Open(1);
    Decline();
    WaitForPlay();
    FailNow();
    Seconds(1.0f);
    Tap("Top/AddBall/node_main/btn_free");
    WatchAdvert(); // watched to its end and closed; the reward comes half a second later
    // Goes well past the half second by which the reward is late. A round that took the closed
    // advert for a refusal would show its summary by now.
    Seconds(3.0f);
    // The log line is written once per gift, so its count shows that the close and the late reward
    // together gave the balls only once.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("Add Ball Success") != std::string::npos; }),
              1);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_TRUE(Game().IsAddBall);
    EXPECT_EQ(PayoutsOpened(), 0) << "the round goes on with its three balls";
}

TEST_F(ClassicGamePanelTest, AVideoClosedBeforeItsEndStillEndsTheFailedRound) {
    Open(1);
    Decline();
    WaitForPlay();
    FailNow();
    Seconds(1.0f);
    Tap("Top/AddBall/node_main/btn_free");
    ASSERT_TRUE(PumpUntil([this] { return runtime->Ads().IsShowing(); }));
    // Closed early, so no reward will ever come. The failed round has to reach its summary from
    // the close alone.
    runtime->Ads().Close();
    ASSERT_TRUE(PumpUntil([this] { return PayoutsOpened() > 0; }, 5)) << "the round must not hang in its failure";
}

TEST_F(ClassicGamePanelTest, TheCloverCounterShowsTheCloversAndATapOpensThePuzzleBoxes) {
    Save().PlayerData().CloverCount = 2;
    ClassicGamePanel& screen = Open(2);
    const std::string clover = std::string(SCREEN_2) + "/node_clover";
    EXPECT_TRUE(Shown(clover + "/item_2"));
    EXPECT_FALSE(Shown(clover + "/item_3"));
    EXPECT_FALSE(Shown(clover + "/img_dot"));
    Save().PlayerData().CloverCount = 3;
    // No frame runs between this call and the checks, so the counter is brought up to date within
    // the save.
    Save().SavePlayerData(false);
    EXPECT_TRUE(Shown(clover + "/item_3"));
    EXPECT_TRUE(Shown(clover + "/img_dot"));
    Decline();
    WaitForPlay();
    int opened = 0;
    // Replaces the puzzle dialog with a counter, so that the boxes cannot hold the round and each
    // opening can be counted.
    Game().Dialogs.Puzzle = [&opened] { ++opened; };
    Tap(clover);
    EXPECT_EQ(opened, 1);
    // By itself (the third clover): the counter shakes first, then the boxes open once.
    screen.OpenCloverPanel(false);
    Seconds(0.5f);
    EXPECT_EQ(opened, 1);
    Seconds(1.5f);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(At(clover)->anchoredPosition.x, 235.0f) << "the shake ends at home";
}

// A multiplier power-up fired by a tapped daub raises exactly the plain coin prizes it chose, by its own factor,
// at the frame rates a phone runs at: the next power-up is drawn while its icons are still landing.
class PowerUpFrameRateTest : public ClassicGamePanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(PowerUpFrameRateTest, AMultiplierRaisesByItsOwnFactorEvenWhenTheNextPowerUpComesFirst) {
    // Set before the screen opens, so the opening, the effects and the power-up all run on the
    // same frame length.
    gameFrame.SetRate(GetParam());
    Open(2);
    Decline();
    WaitForPlay();
    ClassicGameNum* daub = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Waits for a square that is called but not yet daubed. Once it is found, the test on
            // daub ends the outer loop as well.
            for (size_t card = 0; card < 2 && !daub; ++card) {
                for (const auto& square : Card(card).allCardNums) {
                    if (!square->RightMarked() && Game().CheckValidNum(square->CardNum)) {
                        daub = square.get();
                        break;
                    }
                }
            }
            return daub != nullptr;
        },
        60.0f));
    // Three plain coin prizes on the first card, nothing else on either card.
    std::vector<ClassicGameNum*> coins;
    for (size_t card = 0; card < 2; ++card) {
        for (const auto& square : Card(card).allCardNums) {
            // Clears every prize first, so the three coins are the only ones that the power-up can
            // choose from.
            square->RewardType = ENUM_REWARD::None;
            square->RewardCount = 1.0f;
            // The square to be daubed is left out because its prize would be taken by the tap, and
            // squares already marked have given theirs.
            if (card == 0 && coins.size() < 3 && square.get() != daub && !square->RightMarked()) {
                square->RewardType = ENUM_REWARD::Coin;
                coins.push_back(square.get());
            }
        }
    }
    ASSERT_EQ(coins.size(), 3u);
    // The bar one daub short of full, charging the x2 coin power-up.
    Game().CurrentSkill = SkillInfo(0, "skill_icon_2coin", {1, 1, 1});
    // The bar is full at the size minus one: a bar of five steps would stand at 3, and the daub
    // takes it to 4.
    Game().currentSkillProgress = static_cast<int32_t>(Game().skillProgress.size()) - 2;
    // The number text's parent is the square's button. Its path sends the tap through real input,
    // as a player's tap goes.
    Engine::Node* button = daub->numTxt.Get() ? daub->numTxt.Get()->Parent() : nullptr;
    ASSERT_NE(button, nullptr);
    Tap(runtime->PathOf(*button));
    ASSERT_TRUE(daub->RightMarked());
    Seconds(2.0f);
    // Checked before the prizes: the next power-up has already been drawn and the bar is empty, so
    // the icons of the old one had to keep their own factor.
    EXPECT_FALSE(Game().isSkillCooldown) << "the next power-up was drawn";
    EXPECT_EQ(Game().currentSkillProgress, 0);
    for (ClassicGameNum* square : coins) {
        // 1 x 2 = 2. A raise that was lost would leave 1, and one applied twice would give 4.
        EXPECT_EQ(square->RewardCount, 2.0f) << "number " << square->CardNum;
    }
}

// Each rate runs as a test of its own with a name such as 10fps, so a failure tells the frame
// rate.
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, PowerUpFrameRateTest, ::testing::Values(10, 20, 30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(ClassicGamePanelTest, MainBindsTheRoundsDialogsToTheGamesPanels) {
    // The seams as the game binds them (the fixture put a recorder in place of the message box).
    Main::BindSeams();
    MyGameManager& game = Game();
    ASSERT_TRUE(game.Dialogs.AddBalls && game.Dialogs.Slots && game.Dialogs.Puzzle && game.Dialogs.ShowMessage &&
                game.Dialogs.IsSlotsOpen && game.Dialogs.IsPuzzleOpen && game.NewClassicCard);
    // Asked before anything is opened, so the yes at the end proves that the answer follows the
    // panels.
    EXPECT_FALSE(game.Dialogs.IsSlotsOpen());
    EXPECT_FALSE(game.Dialogs.IsPuzzleOpen());
    game.Dialogs.Slots();
    game.Dialogs.Puzzle();
    game.Dialogs.ShowMessage({"t", "c", "OK", {}});
    for (const char* panel : {"SlotsPanel", "PuzzlePanel", "TipsPanel"}) {
        // The panels are admitted on a later frame, so each one is waited for, up to a second.
        EXPECT_TRUE(PumpUntil([this, panel] { return Ui().IsPanelExist(panel); }, 1.0f)) << panel;
    }
    EXPECT_TRUE(game.Dialogs.IsSlotsOpen());
    EXPECT_TRUE(game.Dialogs.IsPuzzleOpen());
}

// ---------------------------------------------------------------------------------------------------------------
// The bingo moment

// A bingo on a card in view and on one of the pair not in view, at the frame rates a phone runs at: the pattern
// lights with its numbers readable, "BINGO!" bursts over the card that won with its confetti and its sound (or
// over the card switch when that card is not shown), and the slot machine opens once the celebration has played.
struct BingoCase {
    // Sets the frame length, and with it the tolerance of the timed checks.
    int fps;
    // Whether the pair with the first card is on show when its bingo comes; if not, the test
    // switches to the other pair beforehand.
    bool inView;
};

class BingoMomentTest : public ClassicGamePanelTest, public ::testing::WithParamInterface<BingoCase> {};

TEST_P(BingoMomentTest, TheBingoIsCelebratedWhereThePlayerLooksAndTheSlotMachineWaitsForIt) {
    // Seed 88 deals four cards of which the first has a line among the first 14 balls.
    constexpr uint32_t SEED = 88;
    gameFrame.SetRate(GetParam().fps);
    const float frameSeconds = gameFrame.FrameTime();
    ClassicGamePanel& screen = Open(4, SEED);
    Game().Dialogs.Puzzle = [] {}; // the third clover's puzzle boxes would hold the round
    std::vector<std::string> sounds;
    Game().SoundObserver = [&sounds](const std::string& name) { sounds.push_back(name); };
    float now = 0.0f;
    // Below 0 means that the slot machine has not opened yet; otherwise it holds the celebration's
    // time at the opening.
    float slotsAt = -1.0f;
    // Copied before the dialog is replaced, so the wrapper can note the time and still open the
    // real slot machine.
    const auto slots = Game().Dialogs.Slots;
    Game().Dialogs.Slots = [&] {
        slotsAt = now;
        slots();
    };
    // Auto-daub, so the hidden pair is daubed too.
    ASSERT_TRUE(PumpUntil([this] { return Shown("Top/AutoDaubPanel/node_main/btn_ads"); }));
    Seconds(1.0f);
    Tap("Top/AutoDaubPanel/node_main/btn_ads");
    WatchAdvert();
    WaitForPlay();
    Game().TimeScale(3);
    const std::string root = SCREEN_2;
    if (!GetParam().inView) {
        // Shows cards 3 and 4, so that the first card makes its bingo out of view.
        Tap(root + "/node_switch");
        ASSERT_EQ(screen.cardIndex, 1);
    }
    ClassicGameCard& card = Card(0);
    // Stops on the very frame that counts the bingo, which makes that frame the start of the
    // celebration's time.
    ASSERT_TRUE(PumpUntil([&] { return card.ResultCollected.bingo > 0; }, 60.0f)) << "the first card's line";
    const size_t voices = std::count(sounds.begin(), sounds.end(), "voice_bingo");
    EXPECT_EQ(voices, 1u) << "the bingo is heard whether or not its card is shown";
    // Looks for a living child by the start of its name, since the ending differs between the
    // displays. Destroyed ones are passed over, as such a node may still hang in the tree.
    const auto display = [&]() -> Engine::Node* {
        Engine::Node* bingo = card.bingoRoot.Get();
        for (size_t i = 0; bingo && i < bingo->ChildCount(); ++i) {
            if (bingo->Child(i)->Name().rfind("AnimBingo", 0) == 0 && !bingo->Child(i)->IsDestroyed()) {
                return bingo->Child(i);
            }
        }
        return nullptr;
    };
    // Frames of the celebration go through here so that now keeps step with the game; the time in
    // slotsAt is only as good as this count.
    const auto frame = [&] {
        Frame();
        now += frameSeconds;
    };
    // The frame that made the bingo counts towards the celebration, as it does for every timed step; a timed step
    // may end a frame either side of its time.
    now = frameSeconds;
    // Two frames and a millisecond before the end: at 10 frames a second that is 0.201 s early, at
    // 120 about 0.018 s. Until then the slot machine must stay shut.
    const float early = ClassicGameCard::BINGO_CELEBRATION_SECONDS - 2.0f * frameSeconds - 0.001f;
    bool burstSeen = false, badgeSeen = false, switched = false;
    while (now < early) {
        frame();
        // Told by the switch, the player goes to look: the badge has done its work and the card shows its burst.
        if (badgeSeen && !switched && now > 0.3f) {
            Tap(root + "/node_switch");
            // A tap runs two frames of its own, outside the frame helper, so they are added by
            // hand.
            now += 2.0f * frameSeconds;
            switched = true;
            EXPECT_FALSE(Shown(root + "/node_switch/node_bingo"));
        }
        Engine::Node* shown = display();
        // Judged only when nearly opaque, because a display that is still fading in may not be
        // complete.
        if (shown && shown->ActiveInHierarchy() && shown->alpha > 0.9f) {
            const Engine::Node* particles = shown->Find("node_particles");
            burstSeen = burstSeen || (particles && particles->ChildCount() >= 10);
            EXPECT_EQ(shown->Find("txt_title")->GetText(), "BINGO!");
        }
        badgeSeen = badgeSeen || Shown(root + "/node_switch/node_bingo");
        EXPECT_LT(slotsAt, 0.0f) << "the slot machine waits for the celebration, at " << now;
    }
    EXPECT_TRUE(burstSeen) << "the burst shows over the card that won";
    // The badge appears exactly when the winning card is hidden; with the card in view the burst
    // alone must do.
    EXPECT_EQ(badgeSeen, !GetParam().inView) << "a hidden card's bingo shows on the switch";
    EXPECT_EQ(switched, !GetParam().inView);
    // The pattern's squares are lit, their numbers on them.
    int lit = 0;
    for (const auto& square : card.allCardNums) {
        if (!square->bingoMarked) {
            continue;
        }
        ++lit;
        // The square must wear the highlight of its own scene and not the ordinary daub mark.
        EXPECT_EQ(square->selectedImg.Get()->Image()->sprite, square->HighlightSprite());
        EXPECT_TRUE(square->selectedNumTxt.Get()->ActiveSelf()) << "number " << square->CardNum << " readable";
    }
    // One line has five squares; more would mean that the lighting spread beyond the pattern.
    EXPECT_EQ(lit, 5);
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The condition is tried once a frame, so the time is counted here in place of the
            // frame helper.
            now += frameSeconds;
            return slotsAt >= 0.0f;
        },
        1.0f));
    // A fixed lower bound, so that shortening the constant itself would fail too. The two checks
    // after it tie the opening to the constant, within a few frames.
    EXPECT_GE(slotsAt, 1.4f) << "the celebration plays about a second and a half";
    EXPECT_GE(slotsAt, early);
    EXPECT_LE(slotsAt, ClassicGameCard::BINGO_CELEBRATION_SECONDS + frameSeconds + 0.001f);
    EXPECT_EQ(display(), nullptr) << "the display goes when the slot machine comes";
    EXPECT_FALSE(Shown(root + "/node_switch/node_bingo"));
}

// A few pairs stand for the whole grid: both views at 60, then the slowest rate in view and the
// fastest one hidden. The names read like 60fpsInView.
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, BingoMomentTest,
                         ::testing::Values(BingoCase{60, true}, BingoCase{60, false}, BingoCase{10, true},
                                           BingoCase{120, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.fps) + "fps" + (info.param.inView ? "InView" : "Hidden");
                         });

// Each classic scene's round is dressed as that scene: its background behind the round, its cards, daubs and
// bingo highlights.
TEST_F(ClassicGamePanelTest, EachScenesRoundShowsThatScenesBackgroundAndCards) {
    for (const int32_t scene : {1, 2, 3}) {
        SCOPED_TRACE(scene);
        // Chosen before Open, since the background and the card's template are picked by this
        // number as the screen is built.
        Game().CurrentSceneId = scene;
        Open(1);
        const std::string number = std::to_string(scene);
        EXPECT_EQ(At(std::string(SCREEN_1) + "/img_bg")->Image()->sprite, "Background/classic_bg_" + number);
        // The background is there at once but the card's template may arrive later, so its node is
        // waited for by its scene's name.
        ASSERT_TRUE(PumpUntil([this] {
            return At(std::string(SCREEN_1) + "/node_cards/pos_card1_1/Card" + std::to_string(Game().CurrentSceneId)) !=
                   nullptr;
        }));
        const ClassicGameNum& square = *Card(0).Square(1);
        EXPECT_EQ(std::string(square.MarkSprite()), "ClassicGame/icon_mark_" + number);
        EXPECT_EQ(std::string(square.HighlightSprite()), "ClassicGame/icon_reward" + number);
        // The mark picture carries the scene's sprite before any daub, so the square already
        // matches its scene when it is first marked.
        EXPECT_EQ(square.selectedImg.Get()->Image()->sprite, square.MarkSprite());
        Ui().BackToLobby();
        Frame(2);
    }
}

// The bingo displays' words ("Double bingo!", "Full house!" and the finished card's ribbon) in every language.
TEST_F(ClassicGamePanelTest, TheBingoDisplaysWordsFitInEveryLanguage) {
    Localization& texts = Singleton<Localization>::Instance();
    for (const auto& [path, key] : std::vector<std::pair<std::string, const char*>>{
             {"Items/ClassicGame/AnimBingo1_2/txt_sub", ConstData::CLASSIC_BINGO_DOUBLE},
             {"Items/ClassicGame/AnimBingo1_3/txt_sub", ConstData::CLASSIC_BINGO_FULL_HOUSE},
             {"Items/ClassicGame/AnimBingo1_3/node_done/txt_done", ConstData::CLASSIC_BINGO_FULL_HOUSE}}) {
        // The resource ends at the first slash after the common prefix. For the ribbon that gives
        // Items/ClassicGame/AnimBingo1_3, and node_done/txt_done remains as the label's path
        // inside the copy.
        const std::string resource = path.substr(0, path.find('/', std::string("Items/ClassicGame/").size()));
        std::unique_ptr<Engine::Node> copy = runtime->GetTemplates().Instantiate(resource);
        ASSERT_NE(copy, nullptr) << resource;
        Engine::Node* label = copy->Find(path.substr(resource.size() + 1));
        ASSERT_NE(label, nullptr) << path;
        for (int language : Localization::LANGUAGES) {
            texts.SetLanguage(language);
            texts.SetLabel(*label, key);
            // A width of 0 measures the text on unbroken lines, so its full length is held against
            // the label's box.
            const Engine::Vec2 need = EnPreferredLayout::MeasureText(*label->Text(), 0.0f);
            EXPECT_LE(need.x, label->Size().x) << path << " " << Localization::TableName(language);
            EXPECT_LE(need.y, label->Size().y) << path << " " << Localization::TableName(language);
        }
        // The texts still know this label, so it is taken out before the copy is destroyed at the
        // end of the pass.
        texts.RemoveLabel(*label);
    }
    // The language belongs to a shared object and would carry over into the next test.
    texts.SetLanguage(Localization::ENGLISH);
}

// On a screen taller than the design the cards take the height between the rail and the controls: a single card
// the whole width, a pair one above the other and larger than side by side; the switch still turns the pairs.
TEST_F(ClassicGamePanelTest, OnATallScreenTheCardsGrowIntoTheHeight) {
    const auto cardBox = [this](const std::string& slot) { return WorldBox(*At(slot)); };
    // Filled during the pass at 1280, which has to come first because the pass at 1600 compares
    // with it.
    std::map<int, float> designWidth;
    for (const float height : {1280.0f, 1600.0f}) {
        Stop();
        Start(height);
        for (const int cards : {1, 2, 4}) {
            SCOPED_TRACE(std::to_string(cards) + " cards at " + std::to_string(static_cast<int>(height)));
            Open(cards);
            Decline();
            WaitForPlay();
            // Two and four cards share a screen; four only add the second pair and the switch.
            const std::string screen = cards == 1 ? SCREEN_1 : SCREEN_2;
            const std::string first = screen + (cards == 1 ? "/node_cards/pos_card1_1" : "/node_cards/pos_card2_1");
            const Rect box = cardBox(first);
            if (height == 1280.0f) {
                designWidth[cards] = box.w;
            } else {
                const Rect rail = WorldBox(*At(screen + "/node_balls/img_rail"));
                const Rect controls = WorldBox(*At(screen + "/node_skill"));
                // The free height between the rail's lower edge and the top of the controls, in
                // which the cards may grow.
                const float band = rail.y - (controls.y + controls.h);
                if (cards == 1) {
                    // Under the row it leaves the side-feature entrances.
                    EXPECT_GT(box.w, 0.9f * 720.0f) << "one card takes nearly the whole width";
                } else {
                    const Rect second = cardBox(screen + "/node_cards/pos_card2_2");
                    // World y grows upwards, so the first card's lower edge must lie above the
                    // second one's top; half a pixel is allowed for rounding.
                    EXPECT_GT(box.y, second.y + second.h - 0.5f) << "the pair stands one above the other";
                    EXPECT_GT(2.0f * box.h, 0.8f * band) << "the pair takes the height";
                }
                // At least a tenth wider than the same number of cards measured at 1280.
                EXPECT_GT(box.w, 1.1f * designWidth[cards]) << "larger than on the design's shape";
                if (cards == 4) {
                    Tap(screen + "/node_switch");
                    EXPECT_TRUE(Shown(screen + "/node_cards/pos_card2_3"));
                    EXPECT_FALSE(Shown(screen + "/node_cards/pos_card2_1"));
                    // Turning the pairs must not change the size: the third card takes the place
                    // and width of the first.
                    EXPECT_NEAR(cardBox(screen + "/node_cards/pos_card2_3").w, box.w, 0.5f);
                }
            }
            Ui().BackToLobby();
            Frame(2);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Layout

struct LayoutCase {
    // The path that the parts hang under. It only points at text, so the string behind it must
    // live as long as the case does.
    const char* root;
    std::vector<const char*> parts; // shown together: none may overlap another
};

TEST_F(ClassicGamePanelTest, NothingOverlapsEveryTextFitsInEveryLanguageAndTargetsAreLargeAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Stop();
        Start(height);
        // One card and four cards cover both screens, and each brings up a different dialog for
        // the checks.
        for (const int cards : {1, 4}) {
            SCOPED_TRACE(cards);
            Open(cards);
            Decline();
            WaitForPlay();
            // With four cards the round fails and opens the extra-balls offer; with one card it is
            // paused with its dialog. Either way no ball comes while the boxes are measured.
            if (cards == 4) {
                Save().PlayerData().Coin = 0;
                FailNow();
            } else {
                Game().GamePause(true);
                Seconds(1.0f);
            }
            const std::string screen = cards == 1 ? SCREEN_1 : SCREEN_2;
            std::vector<LayoutCase> cases = {
                {screen.c_str(),
                 {"node_balls/img_rail", "node_balls/txt_left", "node_balls/txt_content", "node_balls/btn_speedup",
                  cards == 1 ? "node_cards/pos_card1_1" : "node_cards/pos_card2_1", "node_autodaub", "node_skill",
                  "node_clover"}},
            };
            if (cards == 4) {
                cases[0].parts.push_back("node_switch");
                cases[0].parts.push_back("node_cards/pos_card2_2");
                cases.push_back({"Top/AddBall/node_main",
                                 {"txt_title", "btn_close", "node_balls", "txt_content", "txt_time",
                                  "txt_time/txt_countdown", "btn_free", "btn_add"}});
                // The hint has a list of its own, so it is held against the countdown and the paid
                // button but not against every other part.
                cases.push_back({"Top/AddBall/node_main", {"node_tips", "txt_time/txt_countdown", "btn_add"}});
            } else {
                cases.push_back(
                    {"Top/GamePause/node_main", {"txt_title", "img_icon", "txt_content", "btn_yes", "btn_no"}});
            }
            for (const LayoutCase& layout : cases) {
                for (size_t i = 0; i < layout.parts.size(); ++i) {
                    const Engine::Node* a = At(std::string(layout.root) + "/" + layout.parts[i]);
                    ASSERT_NE(a, nullptr) << layout.parts[i];
                    const Engine::Rect box = WorldBox(*a);
                    // The canvas is 720 wide with its middle at 0, so the sides lie at -360 and
                    // 360; half a pixel is allowed for rounding.
                    EXPECT_GE(box.x, -360.5f) << layout.parts[i];
                    EXPECT_LE(box.x + box.w, 360.5f) << layout.parts[i];
                    EXPECT_LE(box.y + box.h, height / 2) << layout.parts[i];
                    EXPECT_GE(box.y, -height / 2) << layout.parts[i];
                    // Starting at i + 1 compares each pair once and no part with itself.
                    for (size_t j = i + 1; j < layout.parts.size(); ++j) {
                        const Engine::Node* b = At(std::string(layout.root) + "/" + layout.parts[j]);
                        ASSERT_NE(b, nullptr) << layout.parts[j];
                        EXPECT_FALSE(Overlap(box, WorldBox(*b))) << layout.parts[i] << " and " << layout.parts[j];
                    }
                }
            }
            // Every text fits its box in every language; every tappable node is at least 48 pixels.
            for (int language : Localization::LANGUAGES) {
                Singleton<Localization>::Instance().SetLanguage(language);
                // Walks the tree with its own stack. A node that is switched off is dropped with
                // everything below it, as its texts and buttons cannot be seen.
                std::vector<const Engine::Node*> stack{&runtime->Canvas()};
                while (!stack.empty()) {
                    const Engine::Node* node = stack.back();
                    stack.pop_back();
                    if (!node->ActiveSelf() || node->Name() == "Overlay") {
                        continue;
                    }
                    for (const auto& child : node->Children()) {
                        stack.push_back(child.get());
                    }
                    if (const Engine::TextComponent* text = node->Text()) {
                        const Engine::Vec2 size = node->Size();
                        // Wrapping text is measured at its box's width and can only be too high.
                        // Other text is measured on one long line, so its width has to be checked
                        // as well.
                        const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
                        if (!text->wrap) {
                            EXPECT_LE(need.x, size.x + 0.5f) << node->PathFrom(&runtime->Canvas()) << " " << language;
                        }
                        EXPECT_LE(need.y, size.y + 0.5f) << node->PathFrom(&runtime->Canvas()) << " " << language;
                    }
                    if (node->Click()) {
                        const Engine::Rect box = WorldBox(*node);
                        // The shorter side decides: a button of 200 by 40 would fail.
                        EXPECT_GE(std::min(box.w, box.h), 48.0f) << node->PathFrom(&runtime->Canvas());
                    }
                }
            }
            // Back to English before the next screen, since the language is shared by the whole
            // run.
            Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
            Ui().BackToLobby();
            Frame(3);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures (ZEMBRIN_SHOT_DIR=DIR keeps them): the screen with one, two and four cards (both pairs), a bingo being
// lit, the extra-balls and the pause dialogs, on both canvas shapes. The checks are what a player must see.

TEST_F(ClassicGamePanelTest, PicturesOfTheScreenAndItsDialogs) {
    for (const float height : {1280.0f, 1600.0f}) {
        const std::string tag = height == 1280.0f ? "1280" : "1600";
        for (const int cards : {1, 2, 4}) {
            // Each number of cards starts with a new game, so that nothing left from the last
            // pictures shows in the next.
            Stop();
            Start(height);
            Save().PlayerData().CloverCount = 2;
            Open(cards);
            Seconds(0.5f);
            if (cards == 1) {
                Shot("autodaub-offer-" + tag + ".png");
            }
            Decline();
            Seconds(1.0f);
            if (cards == 2) {
                Shot("start-" + tag + ".png");
            }
            WaitForPlay();
            // Six balls are enough to fill the rail's five places, and the second after them lets
            // the last one come to rest.
            ASSERT_TRUE(PumpUntil([] { return Game().currentBallIndex >= 6; }, 60));
            Seconds(1.0f);
            const std::string name = "screen-" + std::to_string(cards) + "cards-" + tag;
            Shot(name + ".png");
            EXPECT_EQ(TextOf(std::string(cards == 1 ? SCREEN_1 : SCREEN_2) + "/node_balls/txt_left"),
                      std::to_string(Game().BallsCount));
            if (cards == 4) {
                Tap(std::string(SCREEN_2) + "/node_switch");
                Seconds(0.3f);
                Shot(name + "-pair2.png");
                Game().GamePause(true);
                Seconds(1.0f);
                Shot("pause-" + tag + ".png");
                // Playing on takes the round out of its pause, so the failure that follows starts
                // from a running round.
                Tap("Top/GamePause/node_main/btn_no");
                // Too few coins for the price, so the tap on the paid button shows the hint, and
                // the picture has it in view.
                Save().PlayerData().Coin = 100;
                FailNow();
                Tap("Top/AddBall/node_main/btn_add");
                Seconds(0.3f);
                Shot("addball-" + tag + ".png");
            }
            if (cards == 1) {
                // Daub a whole column: the bingo lights.
                MyGameManager& game = Game();
                ClassicGameCard& card = Card(0);
                // Tags 1 to 5 are the first column, a full line of five.
                for (int32_t tag5 : {1, 2, 3, 4, 5}) {
                    const int32_t number = card.CardNum[static_cast<size_t>(tag5 - 1)];
                    if (!game.CheckValidNum(number)) {
                        // An uncalled number is added to the called ones first. Otherwise the
                        // click would be a bad call and the column would stay open.
                        game.ballsCreated.push_back(number);
                    }
                    card.Square(tag5)->CheckClick(true);
                }
                Seconds(0.5f);
                Shot("bingo-" + tag + ".png");
                // At least one and not exactly one, since what counts here is only that the
                // finished column was noticed.
                EXPECT_GE(card.ResultCollected.bingo, 1);
            }
            Ui().BackToLobby();
            Frame(2);
        }
    }
}

} // namespace
} // namespace Zembrin
