// The round manager's half of the 90-ball round: the call order, dealing each card by the outcome its room's table
// draws for it, what dealing refuses, the ticket prize with its analytics events, and the speed the player chose
// for classic rounds surviving a 90-ball room.
#include <algorithm>
#include <limits>
#include <set>

#include "classic/ClassicScreenFixture.h"
#include "engine/core/PrefStore.h"
#include "ninety/NinetyTestFixture.h"
#include "support/ChiSquare.h"

namespace Zembrin::Testing {
namespace {

class MyGameManagerUKTest : public NinetyTest {
protected:
    // A room with this `line` table and the first room's bet and prizes.
    static SceneConfig WithLine(std::vector<float> line) {
        SceneConfig config = Room(1);
        config.line = std::move(line);
        return config;
    }
    // The place (0 = first call) of each number in the call order.
    std::vector<int> Places() const {
        std::vector<int> place(91, -1);
        const auto& order = Game().allBallsList;
        for (size_t i = 0; i < order.size(); ++i) {
            place[static_cast<size_t>(order[i])] = static_cast<int>(i);
        }
        return place;
    }
    // Rows whose five numbers are all called (among the first `called` balls).
    int CalledRows(const UKCardRows& rows, int called = 60) const {
        const std::vector<int> place = Places();
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const UKCardRow& row) {
            return std::all_of(row.begin(), row.end(),
                               [&](const UKSquare& s) { return place[static_cast<size_t>(s.number)] < called; });
        }));
    }
    // Fails unless the card is three rows of five distinct numbers 1..90 on distinct columns 0..8 of each row.
    static void ExpectWellFormed(const UKCardRows& rows) {
        ASSERT_EQ(rows.size(), 3u);
        std::set<int32_t> numbers;
        for (const UKCardRow& row : rows) {
            ASSERT_EQ(row.size(), 5u);
            std::set<int32_t> columns;
            for (const UKSquare& square : row) {
                EXPECT_GE(square.column, 0);
                EXPECT_LE(square.column, 8);
                EXPECT_GE(square.number, 1);
                EXPECT_LE(square.number, 90);
                columns.insert(square.column);
                numbers.insert(square.number);
            }
            EXPECT_EQ(columns.size(), 5u) << "a column used twice in a row";
        }
        EXPECT_EQ(numbers.size(), 15u) << "a number repeated on a card";
    }
};

TEST_F(MyGameManagerUKTest, TheCallOrderIsAlwaysNinetyDistinctBallsAndEachBallComesFirstAsOftenAsAnother) {
    std::vector<double> first(90, 0.0);
    for (uint32_t seed = 1; seed <= 9000; ++seed) {
        runtime->GameRandom().Seed(seed);
        Game().GenerateUKBalls();
        const auto& order = Game().allBallsList;
        if (seed <= 200) {
            ASSERT_EQ(order.size(), 90u);
            const std::set<int32_t> distinct(order.begin(), order.end());
            ASSERT_EQ(distinct.size(), 90u) << seed;
            EXPECT_EQ(*distinct.begin(), 1);
            EXPECT_EQ(*distinct.rbegin(), 90);
        }
        first[static_cast<size_t>(order[0] - 1)] += 1.0;
    }
    const std::vector<double> uniform(90, 1.0 / 90.0);
    EXPECT_LT(Stats::Statistic(first, uniform), Stats::Critical001(89));
}

TEST_F(MyGameManagerUKTest, EachOutcomeIsDealtAsItsRowsPromise) {
    // A table that always draws the same outcome, the rows it must give, and the log line that says so.
    struct Case {
        std::vector<float> line;
        int calledRows; // rows that complete by ball 60
        bool early;     // all 15 numbers among the first 30 calls
        const char* log;
    };
    const std::vector<Case> cases{
        {{1, 1, 1, 1}, 3, true, "card jackpot"},   {{1, 1, 1, 0}, 3, false, "card house"},
        {{1, 1, 0, 0}, 2, false, "card line2"},    {{1, 0, 0, 0}, 1, false, "card line1"},
        {{0, 0, 0, 0}, 0, false, "card no bingo"},
    };
    std::vector<std::string> infos;
    Engine::Log::SetSink(
        [&infos](Engine::LogKind, std::string_view message, std::string_view) { infos.emplace_back(message); });
    for (const Case& c : cases) {
        const SceneConfig config = WithLine(c.line);
        std::set<int> missedRowPlaces;
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            runtime->GameRandom().Seed(seed);
            Game().GenerateUKBalls();
            infos.clear();
            UKCardRows rows;
            ASSERT_TRUE(Game().GenerateUKCard(config, rows));
            ExpectWellFormed(rows);
            EXPECT_EQ(std::count(infos.begin(), infos.end(), c.log), 1) << c.log;
            EXPECT_EQ(CalledRows(rows), c.calledRows) << c.log << " seed " << seed;
            if (c.early) {
                EXPECT_EQ(CalledRows(rows, 30), 3) << "a jackpot card's numbers all come in the first 30 calls";
            }
            // A missed row holds a number that is never called; the row shuffle moves it to any place.
            for (size_t r = 0; r < rows.size(); ++r) {
                const std::vector<int> place = Places();
                const bool missed = std::any_of(rows[r].begin(), rows[r].end(), [&](const UKSquare& s) {
                    return place[static_cast<size_t>(s.number)] >= 60;
                });
                if (missed) {
                    missedRowPlaces.insert(static_cast<int>(r));
                }
            }
        }
        if (c.calledRows == 1 || c.calledRows == 2) {
            EXPECT_EQ(missedRowPlaces.size(), 3u) << c.log << ": the rows are shuffled";
        }
    }
}

TEST_F(MyGameManagerUKTest, TheDrawMeetsTheTableWithEqualityCountingAsAWin) {
    // The deal's first draw is r; a generator seeded alike tells it in advance.
    const uint32_t seed = 4242;
    Engine::RandomGenerator probe;
    runtime->GameRandom().Seed(seed);
    Game().GenerateUKBalls();
    probe.Seed(seed);
    for (int i = 0; i < 90; ++i) {
        probe.Range(0, 90 - i); // the call order's draws
    }
    const float r = probe.Range(0.0f, 1.0f);
    ASSERT_GT(r, 0.0f);
    const float below = std::nextafter(r, 0.0f);
    const std::vector<std::pair<std::vector<float>, int>> cases{
        {{r, r, r, r}, 3},                 // r <= line[3]: the jackpot's early rows
        {{r, r, r, below}, 3},             // the house
        {{r, r, below, below}, 2},         // two lines
        {{r, below, below, below}, 1},     // one line
        {{below, below, below, below}, 0}, // nothing
        {{0, 0, 0, 0}, 0},                 // any r above 0 wins nothing
    };
    const auto order = Game().allBallsList;
    for (const auto& [line, calledRows] : cases) {
        Game().allBallsList = order;
        runtime->GameRandom().Seed(seed);
        for (int i = 0; i < 90; ++i) {
            runtime->GameRandom().Range(0, 90 - i);
        }
        UKCardRows rows;
        ASSERT_TRUE(Game().GenerateUKCard(WithLine(line), rows));
        EXPECT_EQ(CalledRows(rows), calledRows) << line[0] << " " << line[3];
        if (line[3] == r) {
            EXPECT_EQ(CalledRows(rows, 30), 3) << "equality deals the jackpot";
        }
    }
}

TEST_F(MyGameManagerUKTest, CardsOfOneRoundAreDealtFromFreshPoolsAndMayShareNumbers) {
    runtime->GameRandom().Seed(3);
    Game().GenerateUKBalls();
    std::vector<std::set<int32_t>> cards;
    for (int i = 0; i < 24; ++i) {
        UKCardRows rows;
        ASSERT_TRUE(Game().GenerateUKCard(Room(2), rows));
        std::set<int32_t> numbers;
        for (const UKCardRow& row : rows) {
            for (const UKSquare& square : row) {
                numbers.insert(square.number);
            }
        }
        cards.push_back(numbers);
    }
    int shared = 0;
    for (size_t a = 0; a < cards.size(); ++a) {
        for (size_t b = a + 1; b < cards.size(); ++b) {
            shared += std::any_of(cards[a].begin(), cards[a].end(), [&](int32_t n) { return cards[b].contains(n); });
        }
    }
    EXPECT_GT(shared, 200) << "24 cards of 15 numbers from 90 overlap almost always";
}

TEST_F(MyGameManagerUKTest, DealingRefusesWhatItCannotServeAndNeverCrashes) {
    runtime->GameRandom().Seed(5);
    UKCardRows rows{{{0, 1}}};
    Game().allBallsList.assign(75, 1); // a classic round's order left behind
    EXPECT_FALSE(Game().GenerateUKCard(Room(1), rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(Logged("call order of a 90-ball round"));

    Game().GenerateUKBalls();
    SceneConfig shortTable = Room(3);
    shortTable.line.pop_back();
    EXPECT_FALSE(Game().GenerateUKCard(shortTable, rows));
    EXPECT_TRUE(Logged("room 3 has too few chances or prizes"));
    SceneConfig noPrizes = Room(2);
    noPrizes.bonus.clear();
    EXPECT_FALSE(Game().GenerateUKCard(noPrizes, rows));

    // The ball counts at the edges deal every outcome; one beyond refuses. At 79 balls a card without a line
    // still finds an uncalled number to open each row, however many its first rows took.
    for (int32_t balls : {29, 30, 79, 80}) {
        Config().UKBallsCount = balls;
        errors.clear();
        for (const std::vector<float>& line : std::vector<std::vector<float>>{{1, 1, 1, 1}, {0, 0, 0, 0}}) {
            for (uint32_t seed = 1; seed <= 300; ++seed) {
                runtime->GameRandom().Seed(seed);
                Game().GenerateUKBalls();
                const bool dealt = Game().GenerateUKCard(WithLine(line), rows);
                ASSERT_EQ(dealt, balls >= 30 && balls <= 79) << balls;
                if (dealt) {
                    ExpectWellFormed(rows);
                    EXPECT_EQ(CalledRows(rows, balls), line[0] > 0 ? 3 : 0) << balls;
                }
            }
        }
        EXPECT_EQ(Logged("no 90-ball card can be dealt for a round of " + std::to_string(balls)),
                  balls < 30 || balls > 79);
    }
}

TEST_F(MyGameManagerUKTest, ThePrizePaysEachCardOnceForItsOutcomeRoundedDownWithOneEventPerPayingOutcome) {
    struct Case {
        std::vector<int32_t> bingoList;
        int32_t bet;
        std::vector<float> bonus;
        int32_t tickets;
        std::vector<std::pair<std::string, std::string>> events; // ("id", "tickets")
    };
    const std::vector<Case> cases{
        {{2, 0, 1, 0}, 10, {1.5f, 3, 10, 50}, 130, {{"1", "30"}, {"3", "100"}}},
        {{1, 0, 0, 0}, 10, {0.25f, 3, 10, 50}, 2, {{"1", "2"}}},
        {{0, 0, 0, 0}, 80, {1, 2, 4, 24}, 0, {}},
        {{1, 1, 1, 1}, 400, {1, 3, 14, 200}, 400 * 218, {{"1", "400"}, {"2", "1200"}, {"3", "5600"}, {"4", "80000"}}},
        {{3, 0, 0, 0}, 10, {0.01f, 0, 0, 0}, 0, {}}, // 0.3 rounds down to nothing: no event
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dataDir / "analytics.jsonl");
        SceneConfig config = Room(1);
        config.bonus = c.bonus;
        Game().UKResultTickets = -1;
        Game().SetUKResult(c.bingoList, c.bet, config);
        EXPECT_EQ(Game().UKResultTickets, c.tickets) << c.tickets;
        std::vector<std::pair<std::string, std::string>> events;
        for (const nlohmann::json& line : Analytics()) {
            if (line["event"] == "game_card_winning_messages") {
                events.emplace_back(line["params"]["id"], line["params"]["tickets"]);
            }
        }
        EXPECT_EQ(events, c.events) << c.tickets;
    }
    // Absurd stakes are capped rather than wrapped round.
    EXPECT_EQ(MyGameManager::UKPrize(100000.0f, 8000000, 24), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MyGameManager::UKPrize(2.0f, -10, 1), 0);
    SceneConfig threePrizes = Room(1);
    threePrizes.bonus.resize(3);
    Game().SetUKResult({0, 0, 0, 5}, 10, threePrizes);
    EXPECT_EQ(Game().UKResultTickets, 0);
    EXPECT_TRUE(Logged("has no prize for outcome 4"));
}

TEST_F(MyGameManagerUKTest, OpeningARoomAndItsPurchaseViewSetTheRoundUpAndClearTheLastResults) {
    int sceneChanges = 0;
    struct Counter {
        int* count;
        void On(const EventData&) { ++*count; }
    } counter{&sceneChanges};
    MyEventHandler::Register(ConstData::EVENTS_ON_SCENE_CHANGE, GameEventHandler::Bind<&Counter::On>(&counter));
    MyGameManager& game = Game();
    game.IsAddBall = true; // left by a classic round with extra balls
    game.UKResultTickets = 50;
    game.UKResultCoin = 2;
    game.UKResultCash = 1;
    game.BallsCount = 3;
    OpenRoom(2);
    EXPECT_EQ(game.gamePanel, &panel);
    EXPECT_EQ(game.TimeScale(), 3);
    EXPECT_FALSE(game.IsAddBall);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::BuyCard);
    EXPECT_EQ(game.CurrentSceneType(), ENUM_SCENE_TYPE::UKBuyCard);
    EXPECT_EQ(sceneChanges, 1);
    EXPECT_EQ(game.UKResultTickets + game.UKResultCoin + game.UKResultCash, 0);
    EXPECT_EQ(game.BallsCount, 60);
    Buy(6, 0, 1);
    EXPECT_EQ(game.CurrentSceneType(), ENUM_SCENE_TYPE::UKGame);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_EQ(sceneChanges, 2);
    MyEventHandler::Unregister(ConstData::EVENTS_ON_SCENE_CHANGE, GameEventHandler::Bind<&Counter::On>(&counter));
}

// ---- The classic speed survives a 90-ball room ----

class UKSpeedTest : public ClassicScreenTest {
protected:
    // The frame with a 90-ball round view running.
    struct Frame90 : Engine::Application {
        UKRound* round = nullptr;
        void OnCreate() override {}
        void OnStart() override {}
        void OnUpdate() override {
            Singleton<MyResourceManager>::Instance().Update();
            Singleton<MyUIManager>::Instance().Update();
            if (round) {
                round->Update(Engine::Runtime::Get().Time().deltaTime);
            }
            Singleton<MyGameManager>::Instance().Update();
        }
        void OnPause(bool) override {}
        void OnDestroy() override {}
    };
};

TEST_F(UKSpeedTest, APlayerAtX2InTheClassicRoundIsStillAtX2AfterPlayingA90BallRoom) {
    ClassicGamePanel& first = Open(1);
    (void)first;
    const std::string button = "Normal/GamePanel_1Card/node_balls/btn_speedup";
    Decline();
    WaitForPlay();
    ASSERT_NE(At(button), nullptr) << "the classic screen's speed button";
    Tap(button);
    ASSERT_EQ(TextOf(button + "/txt_content"), "x2");
    Ui().BackToLobby();
    Frame(2);

    // A 90-ball room, played to its end at its own speed.
    RoomStandIn room;
    UKRound round(1, Singleton<MyConfigManager>::Instance().UKConfig.configs.at(0));
    room.round = &round;
    Game().CurrentSceneId = 1;
    Game().UKGameInit(&room);
    Game().EnterUKBuyCard();
    Game().GenerateUKBalls();
    round.PlayGame(6, 0);
    Game().GameStart();
    Frame90 app90;
    app90.round = &round;
    for (int i = 0; i < 60 * 300 && !round.IsRoundOver(); ++i) {
        runtime->Step(1.0f / 60.0f, &app90);
    }
    ASSERT_TRUE(round.IsRoundOver());
    EXPECT_EQ(room.balls.size(), 60u);
    EXPECT_EQ(Game().TimeScale(), 3) << "the 90-ball round ran at x4";
    Ui().BackToLobby();
    Frame(2);
    EXPECT_EQ(Game().TimeScale(), 1) << "back in the lobby, the player's speed";

    Open(1);
    EXPECT_EQ(Game().TimeScale(), 1);
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, -1), 1);
    EXPECT_EQ(TextOf(button + "/txt_content"), "x2");
}

} // namespace
} // namespace Zembrin::Testing
