// Whole 90-ball rounds headless: the ball clock at the frame rates phones run at, the calls held for win displays
// and the jackpot, the end on the last ball's countdown with its prize, the same round at any frame rate, rounds
// compared with the logs saved for their seed (ZEMBRIN_UPDATE_ROUND_LOGS=1 writes them anew after a deliberate
// change), the return to player of each room against the figure its README documents, and the automation dump.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "app/AutomationDump.h"
#include "ninety/NinetyTestFixture.h"
#include "ninety/UKRobot.h"
#include "support/ChiSquare.h"
#include "support/RoomFigures.h"

namespace Zembrin::Testing {
namespace {

const std::filesystem::path LOG_DIR = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "ninety";

class UKRoundTest : public NinetyTest {
protected:
    // A room where no card wins anything, so nothing holds the calls.
    static SceneConfig NoWins() {
        SceneConfig config = Room(1);
        config.line = {0, 0, 0, 0};
        return config;
    }
    // The log without its frame numbers.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& line : roundLog) {
            events.push_back(line.substr(line.find(' ') + 1));
        }
        return events;
    }
    // Gives a dealt card these rows (columns 0 to 4) and lays it out again.
    static void Arrange(UKCard& card, std::vector<std::vector<int32_t>> rows) {
        card.ballNums.clear();
        for (const std::vector<int32_t>& numbers : rows) {
            UKCardRow row;
            for (size_t i = 0; i < numbers.size(); ++i) {
                row.push_back({static_cast<int32_t>(i), numbers[i]});
            }
            card.ballNums.push_back(row);
        }
        card.InitCard(nullptr);
    }
    // Marks numbers as called without counting them, as if they had come before.
    static void PreMark(UKCard& card, std::initializer_list<int32_t> numbers) {
        for (int32_t n : numbers) {
            card.numObjs.at(n).isCalled = true;
        }
    }
    // Moves the round on to `called` balls called, with `number` as the next ball.
    void CallNext(int32_t called, int32_t number) {
        MyGameManager& game = Game();
        auto& order = game.allBallsList;
        std::iter_swap(std::find(order.begin(), order.end(), number), order.begin() + called);
        game.currentBallIndex = called;
        game.ballsCreated.assign(order.begin(), order.begin() + called);
        game.BallsCount = Config().UKBallsCount - called;
    }
    bool WaitForBall(int32_t number) {
        for (int i = 0; i < 60 * 10 && (panel.balls.empty() || panel.balls.back() != number); ++i) {
            Frame(1.0f / 60.0f);
        }
        return !panel.balls.empty() && panel.balls.back() == number;
    }
    int CountPrefix(const std::string& prefix) const {
        return static_cast<int>(std::count_if(roundLog.begin(), roundLog.end(), [&](const std::string& line) {
            return line.find(' ' + prefix) == line.find(' ');
        }));
    }
};

TEST_F(UKRoundTest, BallsComeEvery2Point2SecondsAfterThe0Point4SecondStartAtEveryFrameRate) {
    const SceneConfig quiet = NoWins();
    for (float fps : {10.0f, 30.0f, 60.0f, 120.0f}) {
        OpenRoom(1, &quiet);
        Buy(6, 0, 17);
        ASSERT_TRUE(PlayToEnd(fps)) << fps;
        ASSERT_EQ(panel.ballTimes.size(), 60u) << fps;
        const float frameTime = 1.0f / fps;
        EXPECT_NEAR(panel.ballTimes[0], 0.4f, frameTime + 1e-4f) << fps;
        for (size_t i = 1; i < panel.ballTimes.size(); ++i) {
            EXPECT_NEAR(panel.ballTimes[i] - panel.ballTimes[i - 1], 2.2f, frameTime + 1e-3f) << fps << " ball " << i;
        }
        // The last ball's ring (0.2 s to grow in, then 5 game seconds) ends the round, not the ball itself.
        const auto over = std::find_if(roundLog.begin(), roundLog.end(), [](const std::string& line) {
            return line.find("round over") != std::string::npos;
        });
        ASSERT_NE(over, roundLog.end());
        EXPECT_EQ(CountPrefix("round over"), 1);
        EXPECT_EQ(Game().BallsCount, 0);
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing) << "the status stays until the purchase view";
        roundLog.clear();
    }
}

TEST_F(UKRoundTest, ARoundEndsOnTheLastBallsCountdownWithItsPrizeAndCountsForTheDailyTask) {
    OpenRoom(2);
    Save().DailyTaskProgress(0);
    Save().DailyPlayCount(0);
    Buy(12, 1, 21);
    // Up to the 60th ball: the round is not over yet.
    for (int i = 0; i < 60 * 400 && panel.balls.size() < 60; ++i) {
        Frame(1.0f / 60.0f);
    }
    ASSERT_EQ(panel.balls.size(), 60u);
    EXPECT_FALSE(round->IsRoundOver());
    ASSERT_TRUE(PlayToEnd());
    // Each card's final outcome, paid once.
    std::vector<int32_t> outcomes(4, 0);
    for (const auto& card : round->Cards()) {
        if (card->bingoLines > 0) {
            outcomes[static_cast<size_t>(card->bingoLines - 1)] += 1;
        }
    }
    const SceneConfig& room = Room(2);
    const int32_t bet = room.bet * 2;
    int32_t prize = 0;
    for (size_t i = 0; i < 4; ++i) {
        prize += static_cast<int32_t>(room.bonus[i] * static_cast<float>(bet * outcomes[i]));
    }
    EXPECT_GT(prize, 0) << "twelve cards of room 2 won nothing: pick another seed";
    EXPECT_EQ(Game().UKResultTickets, prize);
    EXPECT_EQ(Save().DailyPlayCount(), 0) << "the first task needs one round";
    EXPECT_EQ(Save().DailyTaskProgress(), 1);
    EXPECT_EQ(Count(sounds, "voice_roundover"), 1);
    // The ring event of a later ball number (another listener's) ends nothing twice.
    round->OnGameBallCountdown(EventData{EventValue(int32_t{60})});
    EXPECT_EQ(Save().DailyTaskProgress(), 1);
}

TEST_F(UKRoundTest, WinDisplaysHoldTheCallsForTheLongerDisplayAndTheCardsSortOnlyOnceItEnds) {
    OpenRoom(1);
    Buy(6, 0, 8);
    // Two cards finish on the same ball, the 40th: a Line 1 (1.5 s) and a House (2 s) hold the calls for 2 s.
    const int32_t shared = 77;
    UKCard& a = Card(0);
    UKCard& b = Card(1);
    Arrange(a, {{1, 2, 3, 4, shared}, {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}});
    Arrange(b, {{31, 32, 33, 34, shared}, {41, 42, 43, 44, 45}, {51, 52, 53, 54, 55}});
    PreMark(a, {1, 2, 3, 4});
    PreMark(b, {31, 32, 33, 34, 41, 42, 43, 44, 45, 51, 52, 53, 54, 55});
    for (UKCard* card : round->cardList) {
        if (card != &a && card != &b) {
            card->CheckCard(); // the others have counted their need, as after a first ball
        }
    }
    CallNext(39, shared);
    ASSERT_TRUE(WaitForBall(shared));
    EXPECT_EQ(a.bingoLines, UKCard::LINE_1);
    EXPECT_EQ(b.bingoLines, UKCard::HOUSE) << "ball 40 is past the jackpot";
    EXPECT_FLOAT_EQ(round->pauseTime, UKCard::HOUSE_SECONDS);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_EQ(a.order, 0);
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(a.togoCount, 0);
    const std::vector<UKCard*> held = round->cardList;
    const float calledAt = roundClock;
    Seconds(1.9f);
    EXPECT_EQ(round->cardList, held) << "no sorting while a display runs";
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_EQ(a.order, 5) << "the line counted again when its own display ended";
    EXPECT_EQ(b.order, 0) << "the house's display runs on";
    const size_t balls = panel.balls.size();
    for (int i = 0; i < 60 * 5 && panel.balls.size() == balls; ++i) {
        Frame(1.0f / 60.0f);
    }
    // The next ball comes 2.2 s after the held one plus the 2 s hold.
    EXPECT_NEAR(roundClock - calledAt, 4.2f, 2.0f / 60.0f);
    EXPECT_EQ(b.order, UKCard::NO_NEED);
    EXPECT_EQ(round->cardList.back(), &b) << "a finished card sorts after every card that still needs numbers";
    EXPECT_EQ(bingos, (std::vector<int32_t>{1, 3})) << "the house straight from nothing: only the house is shown";
    EXPECT_EQ(Count(sounds, "sound_line"), 1);
    EXPECT_EQ(Count(sounds, "sound_house"), 1);
}

TEST_F(UKRoundTest, AJackpotHoldsTheRoundUntilItsDialogCloses) {
    SceneConfig jackpots = Room(3);
    jackpots.line = {1, 1, 1, 1};
    int dialogs = 0;
    OpenRoom(3, &jackpots);
    // A dialog that closes itself after its count and wait, as the real one does.
    round->screen.OpenJackpot = [this, &dialogs](int32_t bet, const SceneConfig& config) {
        ++dialogs;
        EXPECT_EQ(bet, 50 * 4);
        EXPECT_EQ(config.id, 3);
        Game().Delay(UKRound::JACKPOT_DIALOG_SECONDS, [this] { round->SetPauseFlag(false); });
    };
    Buy(6, 2, 9);
    for (int i = 0; i < 30 * 200 && bingos.empty(); ++i) {
        Frame(1.0f / 30.0f);
    }
    ASSERT_EQ(bingos, (std::vector<int32_t>{UKCard::LINE_1})) << "a jackpot card shows its lines on the way";
    for (int i = 0; i < 30 * 200 && std::count(bingos.begin(), bingos.end(), UKCard::JACKPOT) == 0; ++i) {
        Frame(1.0f / 30.0f);
    }
    ASSERT_EQ(bingos.back(), UKCard::JACKPOT);
    EXPECT_LE(Game().currentBallIndex, 30);
    EXPECT_TRUE(round->pauseFlag);
    EXPECT_GE(Count(sounds, "voice_jackpot"), 1);
    const size_t balls = panel.balls.size();
    const float wonAt = roundClock;
    Seconds(0.4f, 30.0f);
    EXPECT_EQ(dialogs, 0) << "the dialog opens half a second after the jackpot";
    Seconds(0.2f, 30.0f);
    EXPECT_EQ(dialogs, 1);
    Seconds(2.5f, 30.0f);
    EXPECT_EQ(panel.balls.size(), balls) << "no ball while the dialog is open";
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    for (int i = 0; i < 30 * 20 && panel.balls.size() == balls; ++i) {
        Frame(1.0f / 30.0f);
    }
    // 0.5 s to the dialog, 3 s of dialog, then the 2.2 s the ball clock still owed.
    // 0.5 s to the dialog, 3 s of dialog, the frame that resumes, then the 2.2 s the ball clock still owed.
    EXPECT_NEAR(roundClock - wonAt, 0.5f + UKRound::JACKPOT_DIALOG_SECONDS + 2.2f, 4.0f / 30.0f);
    // Every card of this room is a jackpot card: all six complete within 30 balls, each paid once, with one
    // dialog for each ball that made jackpots.
    ASSERT_TRUE(PlayToEnd(30.0f));
    EXPECT_EQ(std::count(bingos.begin(), bingos.end(), UKCard::JACKPOT), 6);
    std::set<std::string> jackpotBalls;
    for (const std::string& line : roundLog) {
        if (const size_t at = line.find(" jackpot on ball "); at != std::string::npos) {
            jackpotBalls.insert(line.substr(at));
        }
    }
    EXPECT_EQ(dialogs, static_cast<int>(jackpotBalls.size()));
    EXPECT_EQ(Game().UKResultTickets, 6 * 200 * 200);
}

TEST_F(UKRoundTest, TwoJackpotsOnOneBallOpenOneDialogAndWithoutADialogTheRoundHoldsForAsLongAsItWould) {
    OpenRoom(1);
    Buy(6, 0, 12);
    const int32_t last = 90;
    Arrange(Card(2), {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, last}});
    Arrange(Card(4), {{21, 22, 23, 24, 25}, {26, 27, 28, 29, 30}, {31, 32, 33, 34, last}});
    PreMark(Card(2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    PreMark(Card(4), {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34});
    CallNext(29, last);
    ASSERT_TRUE(WaitForBall(last));
    EXPECT_EQ(Card(2).bingoLines, UKCard::JACKPOT) << "the house on ball 30 is the jackpot";
    EXPECT_EQ(Card(4).bingoLines, UKCard::JACKPOT);
    EXPECT_EQ(bingos, (std::vector<int32_t>{4, 4}));
    const size_t balls = panel.balls.size();
    const float wonAt = roundClock;
    for (int i = 0; i < 60 * 20 && panel.balls.size() == balls; ++i) {
        Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(CountPrefix("jackpot dialog"), 1);
    EXPECT_NEAR(roundClock - wonAt, 0.5f + UKRound::JACKPOT_DIALOG_SECONDS + 2.2f, 4.0f / 60.0f);
    // A jackpot card no longer reacts to balls.
    const int32_t coins = Game().UKResultCoin;
    Card(2).numObjs.at(last).isCalled = false;
    Card(2).CreateBall(last);
    EXPECT_FALSE(Card(2).numObjs.at(last).isCalled);
    EXPECT_EQ(Game().UKResultCoin, coins);
}

// The sort after a ball: a card with a new line (need 0) first, then by the numbers a row still needs, equal
// needs in the places they stood, finished cards last; nothing moves while a win display holds the round.
TEST_F(UKRoundTest, CardsSortByWhatTheyStillNeedKeepingTheirPlacesOnTiesButNotDuringADisplay) {
    constexpr int32_t DONE = UKCard::NO_NEED;
    struct Case {
        const char* what;
        std::vector<int32_t> places; // card (by deal) at each place before the sort
        std::vector<int32_t> order;  // each dealt card's need
        float pauseTime;
        std::vector<int32_t> after; // card (by deal) at each place after
    };
    const Case cases[] = {
        {"a new line first, then one to go before two",
         {0, 1, 2, 3, 4, 5},
         {2, 1, 0, 3, 2, DONE},
         0.0f,
         {2, 1, 0, 4, 3, 5}},
        {"equal needs keep their places", {5, 4, 3, 2, 1, 0}, {1, 1, 1, 1, 1, 1}, 0.0f, {5, 4, 3, 2, 1, 0}},
        {"ties stay in the order they stood", {3, 0, 5, 1, 4, 2}, {2, 2, 1, 2, 1, 2}, 0.0f, {4, 2, 3, 0, 5, 1}},
        {"finished cards go last", {0, 1, 2, 3, 4, 5}, {DONE, 3, DONE, 1, DONE, 2}, 0.0f, {3, 5, 1, 0, 2, 4}},
        {"no sort while a display holds the round", {0, 1, 2, 3, 4, 5}, {3, 2, 1, 0, 1, 2}, 0.5f, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenRoom(1);
        Buy(6, 0, 31, false);
        for (size_t place = 0; place < c.places.size(); ++place) {
            UKCard& card = Card(static_cast<size_t>(c.places[place]));
            card.cardIdx = static_cast<int32_t>(place);
            round->cardList[place] = &card;
        }
        for (size_t dealt = 0; dealt < c.order.size(); ++dealt) {
            Card(dealt).order = c.order[dealt];
        }
        round->pauseTime = c.pauseTime;
        round->ReorderCards();
        std::vector<int32_t> after;
        for (size_t place = 0; place < round->cardList.size(); ++place) {
            after.push_back(round->cardList[place]->dealIdx);
            EXPECT_EQ(round->cardList[place]->cardIdx, static_cast<int32_t>(place));
        }
        EXPECT_EQ(after, c.after);
    }
}

// ---- The same round at any frame rate, and the saved logs ----

struct RoundCase {
    int32_t room;
    int32_t betIdx;
    int32_t cards;
    int fps;
    uint32_t seed;
    std::string Name() const {
        return "room" + std::to_string(room) + "_bet" + std::to_string(betIdx) + "_" + std::to_string(cards) +
               "cards_" + std::to_string(fps) + "fps_seed" + std::to_string(seed);
    }
};

class UKRoundLogTest : public UKRoundTest, public ::testing::WithParamInterface<RoundCase> {
protected:
    std::vector<std::string> Play(const RoundCase& c) {
        OpenRoom(c.room);
        Buy(c.cards, c.betIdx, c.seed);
        EXPECT_TRUE(PlayToEnd(static_cast<float>(c.fps)));
        return roundLog;
    }
};

TEST_P(UKRoundLogTest, TheRoundReplaysItsSavedLog) {
    const RoundCase& c = GetParam();
    const std::vector<std::string> log = Play(c);
    ASSERT_FALSE(log.empty());
    const std::filesystem::path file = LOG_DIR / (c.Name() + ".txt");
    if (std::getenv("ZEMBRIN_UPDATE_ROUND_LOGS")) {
        std::filesystem::create_directories(LOG_DIR);
        std::ofstream out(file);
        for (const std::string& line : log) {
            out << line << "\n";
        }
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << "no saved log " << file;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) {
        expected.push_back(line);
    }
    ASSERT_EQ(log.size(), expected.size()) << file;
    for (size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(log[i], expected[i]) << "line " << i + 1 << " of " << file;
    }
}

// Every room at every bet multiplier, each card count three times, each frame rate three times.
INSTANTIATE_TEST_SUITE_P(Rooms, UKRoundLogTest,
                         ::testing::Values(RoundCase{1, 0, 6, 60, 101}, RoundCase{1, 1, 12, 10, 102},
                                           RoundCase{1, 2, 18, 30, 103}, RoundCase{1, 3, 24, 120, 104},
                                           RoundCase{2, 0, 12, 120, 201}, RoundCase{2, 1, 18, 60, 202},
                                           RoundCase{2, 2, 24, 10, 203}, RoundCase{2, 3, 6, 30, 204},
                                           RoundCase{3, 0, 18, 10, 301}, RoundCase{3, 1, 24, 30, 302},
                                           RoundCase{3, 2, 6, 120, 303}, RoundCase{3, 3, 12, 60, 304}),
                         [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.Name(); });

TEST_F(UKRoundLogTest, TheSameSeedPlaysTheSameRoundAtEveryFrameRate) {
    std::vector<std::string> at60;
    for (int fps : {60, 10, 24, 120}) {
        TearDown();
        SetUp();
        Play({3, 3, 24, fps, 77});
        const std::vector<std::string> events = Events();
        EXPECT_GT(CountPrefix("card "), 24) << "a busy round";
        if (at60.empty()) {
            at60 = events;
            continue;
        }
        ASSERT_EQ(events.size(), at60.size()) << fps;
        for (size_t i = 0; i < events.size(); ++i) {
            ASSERT_EQ(events[i], at60[i]) << fps << " fps, event " << i + 1;
        }
    }
}

// ---- The return to player ----

// Rounds of 24 cards per room, played by the rules without frames: each ball called, every display waited out.
// The full 100,000 rounds a room run in bench/NinetyRtp.cpp; here a few thousand, held to bounds that the
// room's own spread allows at this count.
TEST_F(UKRoundTest, EachRoomReturnsItsDocumentedShareAndDealsItsOutcomesAtItsTablesChances) {
    const std::map<int, RoomFigures> documented =
        DocumentedRoomFigures(std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Config" / "README.md");
    ASSERT_EQ(documented.size(), 3u);
    constexpr int ROUNDS = 2500;
    constexpr int CARDS = 24;
    Game().RoundObserver = nullptr;
    Game().SoundObserver = nullptr;
    for (int32_t room = 1; room <= 3; ++room) {
        OpenRoom(room);
        runtime->GameRandom().Seed(static_cast<uint32_t>(room) * 1000u + 7u);
        std::vector<double> outcomes(5, 0.0);
        double paid = 0.0;
        for (int r = 0; r < ROUNDS; ++r) {
            Game().EnterUKBuyCard();
            Game().GenerateUKBalls();
            round->PlayGame(CARDS, 0);
            Game().GameStart();
            for (int guard = 0; guard < 1000 && !round->IsRoundOver(); ++guard) {
                // A frame long enough for any ball, ring or display, short of two balls at once.
                Frame(2.0f);
            }
            ASSERT_TRUE(round->IsRoundOver());
            ASSERT_EQ(panel.balls.size() % 60, 0u);
            for (const auto& card : round->Cards()) {
                outcomes[static_cast<size_t>(card->bingoLines)] += 1.0;
            }
            paid += Game().UKResultTickets;
        }
        const SceneConfig& table = Room(room);
        const double spent = static_cast<double>(ROUNDS) * CARDS * table.bet;
        const RoomFigures& figures = documented.at(room);
        // Four standard errors of the mean payback of this many cards.
        const double tolerance = 4.0 * figures.spread / std::sqrt(static_cast<double>(ROUNDS) * CARDS);
        EXPECT_NEAR(paid / spent, figures.returnToPlayer, tolerance) << "room " << room;
        const std::vector<double> chances = DealtOutcomeChances(table);
        EXPECT_LT(Stats::Statistic(outcomes, chances), Stats::Critical001(Stats::Dof(chances))) << "room " << room;
    }
}

// ---- The automation dump ----

TEST_F(UKRoundTest, TheAutomationDumpShowsTheNinetyBallRound) {
    OpenRoom(2);
    nlohmann::ordered_json before;
    AutomationDump::Fill(before);
    EXPECT_TRUE(before["round"].is_null()) << "no cards bought yet";
    Buy(6, 1, 5);
    for (int i = 0; i < 60 * 200 && Game().UKResultCoin == 0; ++i) {
        Frame(1.0f / 60.0f);
    }
    nlohmann::ordered_json dump;
    AutomationDump::Fill(dump);
    const auto& dumped = dump["round"];
    EXPECT_EQ(dumped["variant"], "ninety");
    EXPECT_EQ(dumped["sceneType"], "UKGame");
    EXPECT_EQ(dumped["ballsCalled"], Game().ballsCreated);
    EXPECT_EQ(dumped["coinSquares"], Game().UKResultCoin);
    EXPECT_EQ(dumped["cashSquares"], Game().UKResultCash);
    EXPECT_EQ(dumped["prize"], 0);
    ASSERT_EQ(dumped["cards"].size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const UKCard& card = Card(i);
        const auto& rows = dumped["cards"][i]["rows"];
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1][4], (std::vector<int32_t>{card.ballNums[1][4].column, card.ballNums[1][4].number}));
        EXPECT_EQ(dumped["cards"][i]["lines"], card.bingoLines);
        EXPECT_EQ(dumped["cards"][i]["order"], card.order);
    }
    ASSERT_TRUE(PlayToEnd());
    nlohmann::ordered_json after;
    AutomationDump::Fill(after);
    EXPECT_EQ(after["round"]["prize"], Game().UKResultTickets);
    round.reset();
    nlohmann::ordered_json gone;
    AutomationDump::Fill(gone);
    EXPECT_TRUE(gone["round"].is_null()) << "the cards went with their round view";
}

} // namespace
} // namespace Zembrin::Testing
