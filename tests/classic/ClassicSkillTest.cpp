// Power-ups: the charge of the bar, firing on every card, and the change to the next one.
#include "ClassicTestFixture.h"

namespace Zembrin::Testing {
namespace {

// Follows a power-up from the charging of the bar to the change to the next one. Daubs raise the
// bar through MyGameManager, which reports each level to the recording panel; a full bar starts
// the cooldown, and the panel fires the current power-up if fireSkills is set. Other tests call
// the manager's power-up methods directly to look at one effect. Effects and the change run on
// game time, so Seconds() has to step frames before they can be seen.
class ClassicSkillTest : public ClassicTest {
protected:
    // The name decides which manager method the recording panel's UseSkill calls, so tests set it
    // before the bar can fill.
    void Use(const std::string& name) { Game().CurrentSkill = SkillInfo(0, name, {1, 1, 1}); }
    void Daub(size_t card, std::initializer_list<int32_t> tags) {
        for (int32_t tag : tags) {
            // No ball has been called when these daubs are made; passing false daubs the square
            // all the same, where Tap() passes true.
            Card(card).Square(tag)->CheckClick(false);
        }
    }
    int Multiplied(size_t card, float by) {
        int n = 0;
        for (const auto& square : Card(card).allCardNums) {
            n += square->RewardCount == by ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ClassicSkillTest, ThreeDaubsFillTheTwoCardBarWhichFiresAndIgnoresDaubsUntilTheChange) {
    StartRound(2);
    panel->fireSkills = false;
    Use("skill_icon_coin");
    MyGameManager& game = Game();
    Daub(0, {1, 2});
    EXPECT_EQ(panel->skillProgress, (std::vector<float>{0.36f, 0.64f}));
    // Set before the third daub because the panel fires inside the progress report that reaches
    // 1.0.
    panel->fireSkills = true;
    Daub(0, {3});
    EXPECT_EQ(panel->skillProgress.back(), 1.0f);
    EXPECT_TRUE(game.isSkillCooldown);
    EXPECT_EQ(Count(sounds, "prop_fly"), 1);
    const size_t before = panel->skillProgress.size();
    Daub(0, {4}); // during the 0.8 s before the change
    EXPECT_EQ(panel->skillProgress.size(), before) << "ignored by the bar";
    Seconds(0.9f);
    EXPECT_FALSE(game.isSkillCooldown);
    EXPECT_EQ(game.currentSkillProgress, 0);
    EXPECT_EQ(panel->skillInits, 1);
    EXPECT_EQ(Count(sounds, "prop_down"), 1);
}

TEST_F(ClassicSkillTest, FourCardsNeedFourDaubsAndABadCallEmptiesTheBar) {
    StartRound(4);
    panel->fireSkills = false;
    Daub(0, {1, 2});
    EXPECT_EQ(panel->skillProgress, (std::vector<float>{0.25f, 0.5f}));
    Game().UpdateSkillProgress(false);
    EXPECT_EQ(panel->skillProgress.back(), 0.0f);
    // The bad call dropped the bar from 0.5 to 0, so these three daubs reach only 0.75. They also
    // complete tags 1 to 5, a bingo pattern, and the daub of tag 6 still charges the bar.
    Daub(0, {3, 4, 5});
    EXPECT_FALSE(Game().isSkillCooldown);
    Daub(0, {6});
    // The cooldown begins when the bar is full, even though fireSkills is off and nothing was
    // fired.
    EXPECT_TRUE(Game().isSkillCooldown);
    EXPECT_EQ(panel->skillProgress.back(), 1.0f);
}

TEST_F(ClassicSkillTest, AMultiplierWithNothingToRaiseChangesThePowerUpAtOnce) {
    StartRound(2);
    Use("skill_icon_2coin");
    Game().UpdateRewardBySkill({});
    // No frame has been stepped, so the change can't have waited for the usual delay.
    EXPECT_EQ(panel->skillInits, 1) << "changed at once";
    EXPECT_EQ(Count(sounds, "prop_fly"), 0);
}

TEST_F(ClassicSkillTest, AMultiplierRaisesAtMostThreePlainPrizesOfItsKindOnEachCard) {
    StartRound(2);
    // Five coins on the first card exceed the limit of three, while the second card's single coin
    // shows that the limit counts per card.
    for (int32_t tag : {2, 5, 8, 13, 21}) {
        Card(0).Square(tag)->RewardType = ENUM_REWARD::Coin;
    }
    Card(0).Square(3)->RewardType = ENUM_REWARD::Cash;
    Card(1).Square(9)->RewardType = ENUM_REWARD::Coin;
    Use("skill_icon_midcoin");
    Game().UpdateRewardBySkill({});
    Seconds(0.7f);
    EXPECT_EQ(Multiplied(0, 1.5f), 0) << "the icons are still flying";
    // This brings the total to 0.8 s, when the raise takes effect.
    Seconds(0.1f);
    EXPECT_EQ(Multiplied(0, 1.5f), 3);
    EXPECT_EQ(Multiplied(1, 1.5f), 1);
    EXPECT_EQ(Card(0).Square(3)->RewardCount, 1.0f);
    EXPECT_STREQ(ClassicGameNum::RaisedSprite(ENUM_REWARD::Coin, 1.5f), "CardItems/icon_coin2");
    EXPECT_STREQ(ClassicGameNum::RaisedSprite(ENUM_REWARD::Cash, 3.0f), "CardItems/icon_cash3");
    // A raised square pays its multiple.
    Card(1).Square(9)->CheckClick(false);
    EXPECT_FLOAT_EQ(Card(1).ResultCollected.coins, 1.5f);
}

TEST_F(ClassicSkillTest, APrizePowerUpPrintsOneCashOrCoinOnAFreeSquareOfEveryCard) {
    StartRound(2);
    Use("skill_icon_ticket");
    Game().AddRewardBySkill({});
    for (size_t c = 0; c < 2; ++c) {
        int cash = 0;
        for (const auto& square : Card(c).allCardNums) {
            cash += square->RewardType == ENUM_REWARD::Cash ? 1 : 0;
        }
        EXPECT_EQ(cash, 1);
    }
    Seconds(0.9f);
    EXPECT_EQ(panel->skillInits, 1);
}

TEST_F(ClassicSkillTest, AFreeDaubSkipsAFullCardAndCanCompleteABingo) {
    StartRound(2);
    // Keeps the recorded slot machine from reporting that it closed, so the pause after the bingo
    // is still there to check at the end.
    closeSlotsAtOnce = false;
    panel->fireSkills = false;
    for (int32_t tag = 1; tag <= 25; ++tag) {
        Card(0).Square(tag)->numState = ENUM_GAME_NUM_STATE::Marked;
    }
    // Card 2 has only tags 5 and 6 undaubed: either free daub completes patterns.
    PreMark(1, {1, 2, 3, 4});
    // Together with tags 1 to 4 above, this leaves 5 and 6 free. Tag 5, for example, would
    // complete both {5, 4, 3, 2, 1} and {1, 5, 13, 21, 25}, which is why the bingo count below is
    // a minimum.
    for (int32_t tag = 6; tag <= 25; ++tag) {
        if (tag != 6) {
            Card(1).Square(tag)->numState = ENUM_GAME_NUM_STATE::Marked;
        }
    }
    Use("skill_icon_free");
    Game().UseFreeDaubSkill({});
    EXPECT_EQ(Count(sounds, "prop_fly"), 1) << "the second card did something";
    Seconds(0.7f);
    const bool fiveDaubed = Card(1).Square(5)->RightMarked();
    const bool sixDaubed = Card(1).Square(6)->RightMarked();
    // Which square is chosen is left open; two unequal flags mean that one was daubed and the
    // other was not.
    EXPECT_NE(fiveDaubed, sixDaubed) << "exactly one of the two free squares was daubed";
    EXPECT_GE(Card(1).ResultCollected.bingo, 1) << "the free daub completed patterns";
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
}

} // namespace
} // namespace Zembrin::Testing
