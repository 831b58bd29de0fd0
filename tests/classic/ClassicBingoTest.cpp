// Bingos and square prizes: detection, the effects and the slot spins they owe, finishing a card and the round,
// the start-of-round prizes, collecting, and the slot results on the cards.
#include "ClassicTestFixture.h"

namespace Zembrin::Testing {
namespace {

// Plays rounds on one or two cards by daubing chosen squares, then moves time on and compares
// counters, sounds and panels. A daub that completes a pattern pauses the round for the
// celebration, and the spins it owes reach slotsCount and open the slot machine once that is over.
// Each TryToOpenSlotsPanel call then stands for one machine closing: it opens the next spin owed,
// or lets the round go on. Tags run down the columns in fives, so 1 to 5 is column 1 and 1, 6, 11,
// 16, 21 is row 1.
class ClassicBingoTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        panel->fireSkills = false;
        // The machine stays open until a test closes it, so the state between two spins can be
        // checked.
        closeSlotsAtOnce = false;
    }
    // Daubs the squares of these tags without a tap (every daub checks the card for bingos).
    void Daub(size_t card, std::initializer_list<int32_t> tags) {
        for (int32_t tag : tags) {
            Card(card).Square(tag)->CheckClick(false);
        }
    }
    int32_t Prizes(size_t card, ENUM_REWARD kind) {
        int32_t n = 0;
        for (const auto& square : Card(card).allCardNums) {
            n += square->RewardType == kind ? 1 : 0;
        }
        return n;
    }
    // Counts squares, not lights: one shared by two patterns adds 1 here, though its bingoCount is
    // 2.
    int32_t LitSquares(size_t card) {
        int32_t n = 0;
        for (const auto& square : Card(card).allCardNums) {
            n += square->bingoMarked ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ClassicBingoTest, OneDaubCompletingTwoPatternsOwesTwoSpinsWithOneVoice) {
    StartRound(2);
    // Column 1 and row 1 now both lack only their shared corner, tag 1.
    PreMark(0, {2, 3, 4, 5, 6, 11, 16, 21});
    Daub(0, {1}); // column 1 and row 1 at once
    ClassicGameCard& card = Card(0);
    EXPECT_EQ(card.ResultCollected.bingo, 2);
    EXPECT_EQ(card.ResultCollected.doublebingo, 1);
    EXPECT_EQ(card.currentBingos, 2);
    EXPECT_FALSE(card.AllBingoed);
    EXPECT_EQ(Count(sounds, "voice_bingo"), 1);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause) << "the bingo animation holds the round";
    EXPECT_EQ(slotsOpened, 0);
    Seconds(1.0f);
    // The two patterns light 10 entries (the shared corner twice): 9 squares, and one "sound_bingo" per
    // pattern plus the one for the call.
    EXPECT_EQ(LitSquares(0), 9);
    EXPECT_EQ(card.Square(1)->bingoCount, 2);
    EXPECT_EQ(Count(sounds, "sound_bingo"), 3);
    // The lights run 10 x 0.08 + 0.5 s; the slot machine waits for the whole celebration.
    EXPECT_EQ(card.AnimationCount, 1);
    EXPECT_EQ(slotsOpened, 0) << "the celebration is still playing";
    // 1.35 s have now passed, just beyond the 1.3 s of lights, so the animation count is back to
    // zero while the machine still waits.
    Seconds(0.35f);
    EXPECT_EQ(card.AnimationCount, 0);
    EXPECT_EQ(slotsOpened, 0);
    // The 1.35 s already played are taken off the celebration, and 0.05 s more carries the clock
    // just past its end.
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS - 1.35f + 0.05f);
    EXPECT_EQ(Game().slotsCount, 2);
    EXPECT_EQ(slotsOpened, 1);
    EXPECT_TRUE(Game().isShowSlots);
}

TEST_F(ClassicBingoTest, GoingFromOneToThreePatternsWithOneDaubIsTheFullHouseOnly) {
    StartRound(2);
    Daub(0, {1, 2, 3, 4, 5});
    ASSERT_EQ(Card(0).currentBingos, 1);
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS + 0.1f);
    Game().TryToOpenSlotsPanel(); // the first spin's machine closes; the round resumes
    ASSERT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    sounds.clear();
    // With column 1 already daubed, row 1 lacks only 21, and so does the diagonal 5, 9, 13, 17,
    // 21. The next daub therefore takes the card from one pattern to three and never stops at two.
    PreMark(0, {6, 11, 16, 9, 13, 17});
    Daub(0, {21}); // row 1 and the rising diagonal
    ClassicGameCard& card = Card(0);
    EXPECT_EQ(card.ResultCollected.bingo, 3);
    EXPECT_EQ(card.ResultCollected.multibingo, 1);
    EXPECT_TRUE(card.AllBingoed);
    EXPECT_EQ(Count(sounds, "voice_bingo"), 0);
    EXPECT_EQ(Count(sounds, "sound_house"), 1);
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS + 0.1f);
    EXPECT_EQ(Game().slotsCount, 1) << "one spin for the finishing bingo";
}

TEST_F(ClassicBingoTest, AFourthPatternOnAFinishedCardLightsUpAndPaysNothing) {
    StartRound(1);
    Daub(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}); // columns 1 and 2, one by one
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS + 0.1f);
    Game().TryToOpenSlotsPanel();
    Game().TryToOpenSlotsPanel();
    // Completes column 3, the third pattern, which finishes the card.
    Daub(0, {15});
    ASSERT_TRUE(Card(0).AllBingoed);
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS + 0.1f);
    // The spins owed are noted only after the third celebration has added its own, so any later
    // change would come from the fourth column.
    const int32_t owed = Game().slotsCount;
    sounds.clear();
    // Only 20 completes column 4; a finished card still takes daubs and counts the pattern.
    Daub(0, {16, 17, 18, 19, 20});
    EXPECT_EQ(Card(0).ResultCollected.bingo, 4);
    EXPECT_TRUE(Card(0).Square(20)->bingoMarked);
    Seconds(1.0f);
    EXPECT_EQ(Count(sounds, "voice_bingo") + Count(sounds, "sound_house"), 0);
    EXPECT_EQ(Game().slotsCount, owed);
}

TEST_F(ClassicBingoTest, TheLastCardFinishedWinsTheRoundAndShowsTheResultAfterItsLights) {
    StartRound(1);
    Daub(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // With a single card the third column ends the round at once; the status changes now, but the
    // result panel has to wait.
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Win);
    // Spins owed keep the result back until the slot machine has ended.
    Seconds(3.0f);
    EXPECT_EQ(panel->roundOvers, 0);
    while (Game().slotsCount > 0) {
        Game().TryToOpenSlotsPanel();
    }
    EXPECT_EQ(panel->roundOvers, 1);
    EXPECT_EQ(Game().AllResultCollected.bingo, 3);
    // Gives a delayed second showing time to turn up before the count is checked again.
    Seconds(3.0f);
    EXPECT_EQ(panel->roundOvers, 1) << "the result shows once";
}

TEST_F(ClassicBingoTest, StartOfRoundPrizesFollowTheLifetimePlayCount) {
    struct Band {
        int32_t played;
        std::vector<std::pair<int32_t, int32_t>> outcomes; // (coins, cash) that may come out
    };
    // The play counts sit on both sides of each band edge: 30 and 31, 150 and 151, 500 and 501. An
    // empty outcome list means that coins and cash are each checked against the range 3 to 5
    // instead of fixed pairs.
    const std::vector<Band> bands = {
        {0, {}},
        {30, {}},
        {31, {{2, 1}}},
        {150, {{2, 1}}},
        {151, {{2, 1}, {0, 0}}},
        {500, {{2, 1}, {0, 0}}},
        {501, {{2, 0}, {0, 0}}},
        {5000, {{2, 0}, {0, 0}}},
    };
    for (const Band& band : bands) {
        std::set<std::pair<int32_t, int32_t>> seen;
        // 40 seeds on two cards give 80 samples per band, so that each permitted outcome has room
        // to appear.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Save().PlayerData().ClassicGamePlayCount = band.played;
            NewRound(2, seed);
            Game().PutItem();
            for (size_t c = 0; c < 2; ++c) {
                EXPECT_EQ(Prizes(c, ENUM_REWARD::LuckyClover), 3);
                EXPECT_EQ(Prizes(c, ENUM_REWARD::Wheel), 3);
                const std::pair<int32_t, int32_t> got{Prizes(c, ENUM_REWARD::Coin), Prizes(c, ENUM_REWARD::Cash)};
                if (band.outcomes.empty()) {
                    EXPECT_GE(got.first, 3);
                    EXPECT_LE(got.first, 5);
                    EXPECT_GE(got.second, 3);
                    EXPECT_LE(got.second, 5);
                } else {
                    EXPECT_NE(std::find(band.outcomes.begin(), band.outcomes.end(), got), band.outcomes.end())
                        << band.played << ": " << got.first << "," << got.second;
                }
                seen.insert(got);
            }
        }
        if (!band.outcomes.empty()) {
            // Each pair was already found in the band's list, so equal sizes mean that none of the
            // listed pairs is missing.
            EXPECT_EQ(seen.size(), band.outcomes.size()) << "every outcome of band " << band.played << " occurs";
        } else {
            // Nine pairs are possible. If coins and cash shared one count there could be at most
            // three, so five or more shows that they vary separately.
            EXPECT_GE(seen.size(), 5u) << "counts from 3 to 5 both for coins and cash";
        }
    }
}

TEST_F(ClassicBingoTest, PrizesGoOnlyOnFreeSquaresAndCollectingPaysThem) {
    StartRound(1);
    ClassicGameCard& card = Card(0);
    // Fills 23 of the 25 squares, so a request for five coins can place only two, on 24 and 25.
    for (int32_t tag = 1; tag <= 23; ++tag) {
        card.Square(tag)->RewardType = ENUM_REWARD::Wheel;
    }
    card.PutItem(ENUM_REWARD::Coin, 5, 0.0f);
    EXPECT_EQ(Prizes(0, ENUM_REWARD::Coin), 2) << "only two squares were free";
    EXPECT_EQ(card.Square(24)->RewardType, ENUM_REWARD::Coin);
    // An amount other than 1 shows that collecting pays the square's RewardCount and does not just
    // count squares.
    card.Square(24)->RewardCount = 1.5f;
    // Replaces the coin just placed on 25; cash is paid into tickets, not coins.
    card.Square(25)->RewardType = ENUM_REWARD::Cash;
    Daub(0, {24, 25});
    EXPECT_FLOAT_EQ(card.ResultCollected.coins, 1.5f);
    EXPECT_FLOAT_EQ(card.ResultCollected.tickets, 1.0f);
    EXPECT_EQ(card.Square(24)->RewardType, ENUM_REWARD::None) << "collected once";
}

TEST_F(ClassicBingoTest, CloversAndSpinsStopAtThreeAndTheThirdCloverOpensTheBoxesOncePerRound) {
    StartRound(1);
    // One clover at the start means that the daub of 7 makes two and the daub of 8 makes three,
    // which opens the boxes. The spins start at their limit, so the wheel on 12 must add nothing.
    Save().PlayerData().CloverCount = 1;
    Save().PlayerData().SpinCount = 3;
    ClassicGameCard& card = Card(0);
    for (int32_t tag : {7, 8, 9}) {
        card.Square(tag)->RewardType = ENUM_REWARD::LuckyClover;
    }
    card.Square(12)->RewardType = ENUM_REWARD::Wheel;
    Daub(0, {7});
    EXPECT_TRUE(panel->cloverPanels.empty());
    Daub(0, {8});
    EXPECT_EQ(panel->cloverPanels, (std::vector<bool>{false}));
    Daub(0, {9, 12});
    EXPECT_EQ(Save().PlayerData().CloverCount, 3);
    EXPECT_EQ(Save().PlayerData().SpinCount, 3);
    EXPECT_EQ(panel->cloverPanels.size(), 1u) << "the automatic opening fires once per round";
    // The limit of once per round binds only the automatic opening, recorded as false; this direct
    // call still opens the boxes and is recorded as true.
    Game().OpenCloverPanel(true);
    EXPECT_EQ(panel->cloverPanels, (std::vector<bool>{false, true}));
}

TEST_F(ClassicBingoTest, ASlotMultiplierRaisesAtMostThreePlainSquaresAndNeverOneTwice) {
    StartRound(1);
    ClassicGameCard& card = Card(0);
    for (int32_t tag : {1, 4, 9, 16, 22}) {
        card.Square(tag)->RewardType = ENUM_REWARD::Coin;
    }
    card.Square(2)->RewardType = ENUM_REWARD::Cash;
    auto raised = [&card] {
        int n = 0;
        for (const auto& square : card.allCardNums) {
            // Matches a count of exactly 2, so a coin square tripled from 1 or raised a second
            // time would drop out of the total.
            n += square->RewardType == ENUM_REWARD::Coin && square->RewardCount == 2.0f ? 1 : 0;
        }
        return n;
    };
    Game().UpdateRewardBySlots(ENUM_REWARD::DoubleCoin);
    EXPECT_EQ(raised(), 3);
    EXPECT_EQ(card.Square(2)->RewardCount, 1.0f);
    // Only two of the five coin squares are still plain, so this multiplier raises two and the
    // total goes from 3 to 5.
    Game().UpdateRewardBySlots(ENUM_REWARD::DoubleCoin);
    EXPECT_EQ(raised(), 5);
    Game().UpdateRewardBySlots(ENUM_REWARD::TripleCoin);
    EXPECT_EQ(raised(), 5) << "a raised square is not eligible again";
    // Five new cash squares join the one on tag 2, which makes six.
    Game().UpdateRewardBySlots(ENUM_REWARD::Add5Cash);
    EXPECT_EQ(Prizes(0, ENUM_REWARD::Cash), 6);
}

TEST_F(ClassicBingoTest, EverySpinOwedOpensTheMachineAgainAndTheLastResumesTheRound) {
    StartRound(2);
    PreMark(0, {2, 3, 4, 5, 6, 11, 16, 21});
    Daub(0, {1});
    Seconds(ClassicGameCard::BINGO_CELEBRATION_SECONDS + 0.1f);
    ASSERT_EQ(slotsOpened, 1);
    // Closing the first machine opens the second for the other spin owed, so the round stays
    // paused; the next call finds no spin left and resumes play.
    Game().TryToOpenSlotsPanel();
    EXPECT_EQ(slotsOpened, 2);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    Game().TryToOpenSlotsPanel();
    EXPECT_EQ(slotsOpened, 2);
    EXPECT_FALSE(Game().isShowSlots);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
}

} // namespace
} // namespace Zembrin::Testing
