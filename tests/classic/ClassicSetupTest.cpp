// Dealing a classic round: the cards, the call order, the patterns, the power-up bar, the reset of the round's
// flags, and the fairness of the call order.
#include <array>
#include <set>

#include "ClassicTestFixture.h"
#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "engine/core/PrefStore.h"

namespace Zembrin::Testing {
namespace {

// Checks the state a round is dealt into, without stepping a frame. NewRound seeds the runtime's
// generator, sets the scene type, calls ClassicGameInit and then hands the cards to the recording
// panel, after which the tests read the shared MyGameManager. Settings that shape the deal, such
// as the scene id and the stored speed, have to be in place before that call. The fairness test
// skips the panel and calls ClassicGameInit directly, sampling 100,000 deals for chi-square
// checks, and a plain test compares the critical values behind them with known ones.
class ClassicSetupTest : public ClassicTest {};

TEST_F(ClassicSetupTest, EveryCardOfManySeedsHasFiveDifferentNumbersInEachBand) {
    keepLogs = false;
    for (int32_t cards : {1, 2, 4}) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            NewRound(cards, seed);
            MyGameManager& game = Game();
            ASSERT_EQ(game.gameCards.size(), static_cast<size_t>(cards));
            std::set<int32_t> union_;
            for (const auto& card : game.gameCards) {
                std::set<int32_t> all(card->CardNum.begin(), card->CardNum.end());
                // A set drops repeats, so fewer than 25 entries means a number was dealt twice on
                // one card.
                ASSERT_EQ(all.size(), 25u) << "seed " << seed;
                for (int band = 0; band < 5; ++band) {
                    std::set<int32_t> column;
                    for (int k = 0; k < 5; ++k) {
                        // CardNum holds the bands one after another, five numbers each: band 2
                        // with k 3 reads index 13, which has to lie in 31 to 45.
                        const int32_t n = card->CardNum[static_cast<size_t>(band * 5 + k)];
                        ASSERT_GE(n, band * 15 + 1);
                        ASSERT_LE(n, band * 15 + 15);
                        column.insert(n);
                    }
                    ASSERT_EQ(column.size(), 5u);
                }
                // The middle square holds an ordinary number of band 2, not a blank.
                ASSERT_GE(card->CardNum[12], 31);
                ASSERT_LE(card->CardNum[12], 45);
                union_.insert(all.begin(), all.end());
            }
            // Shared numbers are kept once, in the order first dealt.
            ASSERT_EQ(game.totalCardItemNumbers.size(), union_.size());
            ASSERT_EQ(game.totalCardItemNumbers.front(), game.gameCards[0]->CardNum[0]);
            // Sorting a copy leaves the round's own call order alone. With 1 to 75 present once
            // each, index i holds i + 1, and a repeat or a gap would shift the values.
            std::vector<int32_t> order = game.allBallsList;
            std::sort(order.begin(), order.end());
            for (int32_t i = 0; i < 75; ++i) {
                ASSERT_EQ(order[static_cast<size_t>(i)], i + 1);
            }
            ASSERT_EQ(game.skillProgress, MyGameManager::SkillProgressLevels(cards));
            // The empty bar counts as a level: two cards have four levels and fill on the third
            // daub, four cards have five and fill on the fourth.
            ASSERT_EQ(game.skillProgress.size(), cards == 4 ? 5u : 4u);
        }
    }
}

TEST_F(ClassicSetupTest, TheRoundStartsFreshAndTheCardsSquaresAreLaidOutByTag) {
    NewRound(2);
    MyGameManager& game = Game();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::None);
    EXPECT_EQ(game.BallsCount, 25);
    EXPECT_EQ(game.BingoPatterns.size(), 13u);
    // Patterns list tags counted from 1. This one is the whole first band, and the last one is the
    // four corners with the centre.
    EXPECT_EQ(game.BingoPatterns[0], (std::vector<int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(game.BingoPatterns[12], (std::vector<int32_t>{1, 5, 13, 21, 25}));
    EXPECT_FALSE(game.CurrentSkill.Name.empty());
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(Card(c).Tag, static_cast<int32_t>(c + 1));
        ASSERT_EQ(Card(c).allCardNums.size(), 25u);
        for (int32_t tag = 1; tag <= 25; ++tag) {
            // Square() takes a tag from 1 while the square's own Tag counts from 0, so Square(1)
            // has Tag 0 and shows CardNum[0].
            EXPECT_EQ(Card(c).Square(tag)->Tag, tag - 1);
            EXPECT_EQ(Card(c).Square(tag)->CardNum, Card(c).CardNum[static_cast<size_t>(tag - 1)]);
        }
    }
    EXPECT_FALSE(game.CheckValidNum(Card(0).CardNum[0])) << "nothing counts as called before the first ball";
    // The log lines of the deal.
    EXPECT_TRUE(
        std::any_of(logs.begin(), logs.end(), [](const std::string& l) { return l.rfind("Card1 all nums:", 0) == 0; }));
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.rfind("randomNumber [75] = ", 0) == 0; }));
}

TEST_F(ClassicSetupTest, ASetUpClearsWhatTheLastRoundLeftBehind) {
    StartRound(2);
    MyGameManager& game = Game();
    // Left in the moment between a full bar and the power-up's change, with spins owed.
    game.isSkillCooldown = true;
    // These values are set by hand because the next set-up has to clear them whatever path left
    // them behind.
    game.isShowSlots = true;
    game.slotsCount = 2;
    game.isWaitToGameOver = true;
    game.AutoDaub = true;
    game.addBallsCount = 2;
    NewRound(2, 5);
    EXPECT_FALSE(game.isSkillCooldown);
    EXPECT_FALSE(game.isShowSlots);
    EXPECT_EQ(game.slotsCount, 0);
    EXPECT_FALSE(game.isWaitToGameOver);
    EXPECT_FALSE(game.AutoDaub);
    EXPECT_EQ(game.addBallsCount, 0);
    // The bar charges again in the new round.
    game.UpdateSkillProgress(true);
    // The bar ignores daubs during a cooldown, so reaching level 1 shows that the flag was really
    // cleared and the level restarted from 0.
    EXPECT_EQ(game.currentSkillProgress, 1);
}

TEST_F(ClassicSetupTest, TheSpeedSettingIsStoredAndReadAtTheNextSetUp) {
    NewRound(1);
    EXPECT_EQ(Game().TimeScale(), 0) << "a first round ever starts at speed index 0";
    Game().TimeScale(3);
    // The fallback of -1 tells a missing preference from a stored speed.
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, -1), 3);
    Game().timeScale = 1; // changed without the setter: not stored
    // Set-up reads the speed from the preferences again, so the stored 3 replaces the 1 written
    // straight to the field.
    NewRound(1);
    EXPECT_EQ(Game().TimeScale(), 3);
}

TEST_F(ClassicSetupTest, TheSceneChoosesTheCardClass) {
    const std::array<const char*, 5> templates = {"Items/ClassicGame/Card1", "Items/ClassicGame/Card1",
                                                  "Items/ClassicGame/Card2", "Items/ClassicGame/Card3",
                                                  "Items/ClassicGame/Card1"};
    // Scenes 2 and 3 have card classes of their own; 0, 1 and 4 share the first. The scene id is
    // set before NewRound because the cards are created there.
    for (int32_t scene = 0; scene <= 4; ++scene) {
        Game().CurrentSceneId = scene;
        NewRound(1);
        EXPECT_STREQ(Card(0).TemplatePath(), templates[static_cast<size_t>(scene)]) << scene;
    }
    Game().CurrentSceneId = 2;
    NewRound(1);
    EXPECT_STREQ(Card(0).Square(1)->HighlightSprite(), "ClassicGame/icon_reward2");
}

TEST_F(ClassicSetupTest, SettingTheSceneTypeAlwaysAnnouncesIt) {
    int heard = 0;
    const int key = 0;
    MyEventHandler::Register(ConstData::EVENTS_ON_SCENE_CHANGE,
                             GameEventHandler(&key, "scene", [&heard](const EventData&) { ++heard; }));
    // The second call sets the value already held and still raises the event, so listeners can't
    // take it as proof of a change.
    Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    EXPECT_EQ(heard, 2);
    Game().Init();
    EXPECT_EQ(heard, 2) << "Init puts the player in the lobby without the event";
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
}

// Fairness of the call order over 100,000 rounds of one seed: the first ball, and the first two balls as an
// ordered pair, are uniform; the first ball lies on the card a third of the time.
TEST_F(ClassicSetupTest, OverManyRoundsTheCallOrderIsUniformAndIndependentOfTheCards) {
    keepLogs = false;
    Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
    Game().RoundObserver = nullptr;
    // One seed for the whole run, with no reseeding between rounds, makes the statistics
    // repeatable: the checks can't pass on one run and fail on the next.
    runtime->GameRandom().Seed(20240601u);
    constexpr int ROUNDS = 100000;
    std::vector<double> first(75, 0.0);
    std::vector<double> pairs(75 * 75, 0.0);
    std::array<double, 2> onCard{};
    MyGameManager& game = Game();
    for (int r = 0; r < ROUNDS; ++r) {
        game.ClassicGameInit(nullptr, 1);
        const int32_t a = game.allBallsList[0];
        const int32_t b = game.allBallsList[1];
        first[static_cast<size_t>(a - 1)] += 1.0;
        // The pair is flattened with the first ball as the row: 3 then 10 goes to 2 * 75 + 9 =
        // 159.
        pairs[static_cast<size_t>((a - 1) * 75 + (b - 1))] += 1.0;
        const auto& numbers = game.gameCards[0]->CardNum;
        // Slot 0 counts first balls that are on the card, slot 1 those that are not.
        onCard[std::find(numbers.begin(), numbers.end(), a) != numbers.end() ? 0 : 1] += 1.0;
    }
    // Each ball is expected first about 1,333 times. The 75 counts have a fixed sum, which leaves
    // 74 degrees of freedom.
    EXPECT_LT(ChiSquare(first, ROUNDS / 75.0), ChiSquareCritical(74));
    std::vector<double> ordered;
    for (int a = 0; a < 75; ++a) {
        for (int b = 0; b < 75; ++b) {
            if (a != b) {
                ordered.push_back(pairs[static_cast<size_t>(a * 75 + b)]);
            } else {
                // A ball can't follow itself, so the diagonal has to stay empty and is kept out of
                // the statistic; 75 * 74 = 5,550 ordered pairs remain, each expected about 18
                // times.
                ASSERT_EQ(pairs[static_cast<size_t>(a * 75 + b)], 0.0);
            }
        }
    }
    EXPECT_LT(ChiSquare(ordered, ROUNDS / 5550.0), ChiSquareCritical(5549));
    // A card holds 25 of the 75 numbers, hence one third on and two thirds off.
    const double expectedOn = ROUNDS / 3.0;
    const double expectedOff = ROUNDS * 2.0 / 3.0;
    const double chi = (onCard[0] - expectedOn) * (onCard[0] - expectedOn) / expectedOn +
                       (onCard[1] - expectedOff) * (onCard[1] - expectedOff) / expectedOff;
    EXPECT_LT(chi, ChiSquareCritical(1));
}

TEST(ChiSquareCriticalTest, MatchesTheTables) {
    // Tabulated upper 0.1% points.
    EXPECT_NEAR(ChiSquareCritical(74), 117.3, 0.5);
    EXPECT_NEAR(ChiSquareCritical(100), 149.4, 0.5);
    // The approximation is loosest at few degrees of freedom: here it gives about 29.76 against
    // the tabulated 29.59, within the 0.3 allowed.
    EXPECT_NEAR(ChiSquareCritical(10), 29.59, 0.3);
}

} // namespace
} // namespace Zembrin::Testing
