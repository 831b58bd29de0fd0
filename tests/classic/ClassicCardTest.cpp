// Daubing a classic card: daubs and bad calls, the blinking hints, auto-daub, and the card on screen.
#include <set>

#include "ClassicTestFixture.h"
#include "engine/core/Templates.h"

namespace Zembrin::Testing {
namespace {

// Checks how calls, taps and auto-daub change the squares of classic cards. A test deals with
// StartRound or NewRound, calls balls with CallBall or CallOnto, taps a number, and then reads the
// squares, the penalty, the skill bar and the recorded sounds. The helpers compare a card's
// CardNum with the balls called so far, so they need a dealt round and their answers change with
// each call. The last two tests call UseScreen first, because they read the nodes that a card and
// a ball display drive.
class ClassicCardTest : public ClassicTest {
protected:
    // A number of card `card` that has not been called.
    int32_t Uncalled(size_t card) {
        // Takes the first uncalled number in the card's own order; 0 means that every number on
        // the card has been called.
        for (int32_t n : Card(card).CardNum) {
            if (!Game().CheckValidNum(n)) {
                return n;
            }
        }
        return 0;
    }
    // Calls balls until one lands on card `card`; returns it.
    int32_t CallOnto(size_t card) {
        // Balls that miss the card stay called, so several may be out when this returns. If none
        // are left it returns 0, which the caller must check before using the number.
        while (Game().BallsCount > 0) {
            CallBall();
            const int32_t n = Game().ballsCreated.back();
            const auto& nums = Card(card).CardNum;
            if (std::find(nums.begin(), nums.end(), n) != nums.end()) {
                return n;
            }
        }
        return 0;
    }
    std::set<int32_t> Blinking(size_t card) {
        std::set<int32_t> numbers;
        for (const auto& square : Card(card).allCardNums) {
            if (square->IsHint) {
                numbers.insert(square->CardNum);
            }
        }
        return numbers;
    }
};

// The good daub comes first so that the bar holds 1; otherwise the fall to 0 after the bad call
// could not be seen.
TEST_F(ClassicCardTest, ATapOnAnUncalledNumberIsABadCallAndOnACalledOneADaub) {
    StartRound(2);
    MyGameManager& game = Game();
    const int32_t called = CallOnto(0);
    ASSERT_NE(called, 0);
    Tap(0, called);
    EXPECT_EQ(game.currentSkillProgress, 1);
    sounds.clear();
    const int32_t bad = Uncalled(0);
    // A bad call still returns true: the result says that the square took the tap, not that the
    // number was right. The later tap on the daubed square returns false.
    EXPECT_TRUE(Tap(0, bad));
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound_badcall"}));
    EXPECT_EQ(game.currentSkillProgress, 0) << "a bad call empties the bar";
    EXPECT_EQ(panel->skillProgress.back(), 0.0f);
    EXPECT_EQ(Card(0).ResultCollected.penalty, 1);
    for (const auto& square : Card(0).allCardNums) {
        if (square->CardNum == bad) {
            EXPECT_EQ(square->numState, ENUM_GAME_NUM_STATE::None);
        }
        if (square->CardNum == called) {
            EXPECT_TRUE(square->RightMarked());
        }
    }
    // A daubed square ignores further taps: no sound, no charge.
    sounds.clear();
    EXPECT_FALSE(Tap(0, called));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(game.currentSkillProgress, 0);
}

TEST_F(ClassicCardTest, BeforeTheFirstBallEveryTapIsABadCall) {
    StartRound(1);
    Tap(0, Card(0).CardNum[3]);
    EXPECT_EQ(Card(0).ResultCollected.penalty, 1);
    EXPECT_EQ(Count(sounds, "sound_badcall"), 1);
}

TEST_F(ClassicCardTest, TheBlinkingSquaresAreTheCalledUndaubedNumbers) {
    StartRound(2, 31);
    MyGameManager& game = Game();
    // The expected set is rebuilt after each ball from the called numbers and the marks. Card 0 is
    // daubed on balls 0, 2, 4 and so on, while card 1 is left alone, so both a shrinking and a
    // growing set are compared.
    for (int ball = 0; ball < 20; ++ball) {
        CallBall();
        // Daub every other called number on card 0 as it comes.
        if (ball % 2 == 0) {
            const int32_t n = game.ballsCreated.back();
            for (const auto& square : Card(0).allCardNums) {
                if (square->CardNum == n) {
                    square->CheckClick(true);
                }
            }
        }
        for (size_t c = 0; c < 2; ++c) {
            std::set<int32_t> expected;
            for (const auto& square : Card(c).allCardNums) {
                if (game.CheckValidNum(square->CardNum) && !square->RightMarked()) {
                    expected.insert(square->CardNum);
                }
            }
            ASSERT_EQ(Blinking(c), expected) << "ball " << ball << " card " << c;
            EXPECT_EQ(Card(c).HasHintNum(), !expected.empty());
        }
    }
}

TEST_F(ClassicCardTest, AutoDaubDaubsTheNumberOnEveryCardThatHoldsIt) {
    // Find a seed whose first ball lies on at least two of four cards.
    uint32_t seed = 1;
    // NewRound deals without calling, so the first ball can be read from allBallsList in advance.
    // Dealing again with the seed that was found gives the same cards and balls for the real
    // check.
    for (;; ++seed) {
        NewRound(4, seed);
        const int32_t first = Game().allBallsList[0];
        int holders = 0;
        for (size_t c = 0; c < 4; ++c) {
            holders += std::count(Card(c).CardNum.begin(), Card(c).CardNum.end(), first) > 0 ? 1 : 0;
        }
        if (holders >= 2) {
            break;
        }
    }
    NewRound(4, seed);
    MyGameManager& game = Game();
    // Must be on before the first ball, since that ball's daubs are what the test counts.
    game.AutoDaub = true;
    game.GameStart();
    CallBall();
    const int32_t first = game.ballsCreated[0];
    int holders = 0;
    for (size_t c = 0; c < 4; ++c) {
        for (const auto& square : Card(c).allCardNums) {
            if (square->CardNum == first) {
                ++holders;
                EXPECT_TRUE(square->RightMarked());
                EXPECT_FALSE(square->IsHint);
            }
        }
    }
    EXPECT_EQ(Count(sounds, "daub"), holders);
    EXPECT_EQ(game.currentSkillProgress, std::min(holders, 4)) << "each daub charges the bar";
}

TEST_F(ClassicCardTest, OnScreenTheCardIsBuiltFromItsTemplateByTag) {
    UseScreen();
    // The card needs its parent before the deal; the two frames after it let the template arrive.
    panel->cardParent = slots;
    NewRound(1);
    Frame(2);
    ClassicGameCard& card = Card(0);
    ASSERT_NE(card.Root(), nullptr) << "the card template arrived";
    ASSERT_EQ(card.allCardNums.size(), 25u);
    EXPECT_TRUE(card.bingoRoot && card.markRoot && card.CollectRoot);
    // Tags count from 1 and CardNum from 0, so tag 7 shows CardNum[6].
    for (int32_t tag = 1; tag <= 25; ++tag) {
        ClassicGameNum& square = *card.Square(tag);
        ASSERT_NE(square.Root(), nullptr);
        EXPECT_EQ(square.Root()->Parent()->Name(), "node_" + std::to_string(tag));
        EXPECT_EQ(square.numTxt->GetText(), std::to_string(card.CardNum[static_cast<size_t>(tag - 1)]));
    }
    // Tags run down the columns: tag 2 is below tag 1, tag 6 right of tag 1.
    const Engine::Vec2 one = card.Square(1)->Root()->WorldPosition();
    // World y grows upwards, so a lower square has the smaller y. With five rows to a column, tag
    // 6 is the top of the second column.
    EXPECT_LT(card.Square(2)->Root()->WorldPosition().y, one.y);
    EXPECT_GT(card.Square(6)->Root()->WorldPosition().x, one.x);
    EXPECT_FLOAT_EQ(card.Square(6)->Root()->WorldPosition().y, one.y);

    // A tap on the square's button daubs a called number and shows the daub mark.
    Game().GameStart();
    const int32_t n = card.CardNum[0];
    while (!Game().CheckValidNum(n)) {
        CallBall();
    }
    ClassicGameNum& square = *card.Square(1);
    EXPECT_TRUE(square.IsHint);
    EXPECT_TRUE(square.hintTxt->ActiveSelf());
    square.Root()->Click()->onClick();
    EXPECT_TRUE(square.RightMarked());
    EXPECT_FALSE(square.hintTxt->ActiveSelf());
    // One second outlasts the daub effect, so the mark is back at full size and the effect's
    // object has been released.
    Seconds(1.0f);
    EXPECT_TRUE(square.selectedImg->ActiveSelf());
    EXPECT_FLOAT_EQ(square.selectedImg->scale.x, 1.0f);
    EXPECT_FALSE(square.numTxt->ActiveSelf()) << "the number shows on the mark once the effect has played";
    EXPECT_GE(Game().IdleCount(ClassicGameNum::CARD_EFFECT), 1u) << "the effect went back to the pool";
}

} // namespace
} // namespace Zembrin::Testing

namespace Zembrin::Testing {
namespace {

TEST_F(ClassicCardTest, ABallShowsItsColumnColourLetterAndNumberAndItsRingRunsDown) {
    UseScreen();
    Engine::Node* node = slots->AddChild(runtime->GetTemplates().Instantiate(GameBall::TEMPLATE));
    ASSERT_NE(node, nullptr);
    Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    Game().CurrentSceneId = 7; // a scene without a font of its own
    Game().IsAddBall = true;
    GameBall ball;
    ball.Init(node);
    const struct {
        int32_t number;
        const char* sprite;
        const char* letter;
    } cases[] = {{1, "Common/gameball_1", "B"},  {15, "Common/gameball_1", "B"}, {16, "Common/gameball_2", "I"},
                 {45, "Common/gameball_3", "N"}, {60, "Common/gameball_4", "G"}, {75, "Common/gameball_5", "O"}};
    // The cases sit on column edges: 15 is the last B and 16 the first I, which fits (number - 1)
    // / 15 with sprites counted from 1.
    for (const auto& c : cases) {
        ball.FillUI(c.number);
        EXPECT_EQ(ball.img_ball->Image()->sprite, c.sprite);
        EXPECT_EQ(ball.txt_letter->GetText(), c.letter);
        EXPECT_EQ(ball.txt_ball->GetText(), std::to_string(c.number));
    }
    EXPECT_EQ(ball.txt_ball->Text()->font, "Fonts/classicscene_1");
    EXPECT_TRUE(node->Find("icon_add")->ActiveSelf());
    EXPECT_FALSE(ball.img_countdown->ActiveSelf());
    EXPECT_FALSE(ball.Running());
    Game().TimeScale(1); // 1.5 game seconds per second
    ball.StartCountdown();
    EXPECT_TRUE(ball.img_countdown->ActiveSelf());
    // The ring lasts 5 game seconds. Two seconds at 1.5 use 3 and leave 2 of 5; the next second
    // leaves 0.5, and the one after that ends it.
    ball.Countdown(2.0f);
    EXPECT_NEAR(ball.img_progress->Image()->fillAmount, 2.0f / 5.0f, 1e-5f);
    ball.Countdown(1.0f);
    EXPECT_TRUE(ball.Running()) << "half a game second left";
    ball.Countdown(1.0f);
    EXPECT_FALSE(ball.Running());
    EXPECT_FALSE(ball.img_countdown->ActiveSelf());
}

} // namespace
} // namespace Zembrin::Testing
