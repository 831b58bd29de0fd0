// Whole rounds from set-up to result, headless, at each speed, with auto-daub and with scripted taps: their logs
// of events (balls, daubs, bingos, spins owed, result) are compared with the logs saved for their seed, like a
// saved game replayed. Set ZEMBRIN_UPDATE_ROUND_LOGS=1 to write the logs anew after a deliberate change.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ClassicTestFixture.h"
#include "engine/core/PrefStore.h"

namespace Zembrin::Testing {
namespace {

const std::filesystem::path LOG_DIR = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "classic";

struct RoundCase {
    int32_t speed;
    bool autoDaub;
    int32_t cards;
    uint32_t seed;
    std::string Name() const {
        return "round_speed" + std::to_string(speed) + (autoDaub ? "_auto" : "_taps") + "_" + std::to_string(cards) +
               "cards_seed" + std::to_string(seed);
    }
};

class ClassicRoundTest : public ClassicTest, public ::testing::WithParamInterface<RoundCase> {
protected:
    // Plays a round: auto-daub, or taps on every called number a second after its call and a bad call every
    // seventh ball; the first offer of extra balls is bought, the second declined. Returns the log, each line
    // prefixed with its frame.
    std::vector<std::string> Play(const RoundCase& round, bool withScreen) {
        keepLogs = false;
        if (withScreen) {
            UseScreen();
            panel->cardParent = slots;
        }
        std::vector<std::string> log;
        int frame = 0;
        Game().RoundObserver = [&log, &frame](const std::string& line) {
            log.push_back(std::to_string(frame) + " " + line);
        };
        runtime->Prefs().SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, round.speed);
        Save().PlayerData().ClassicGamePlayCount = 40;
        NewRound(round.cards, round.seed);
        MyGameManager& game = Game();
        game.AutoDaub = round.autoDaub;
        // The auto-daub offer and the start animation.
        for (int i = 0; i < 30; ++i, ++frame) {
            Frame();
        }
        game.PutItem();
        game.GameStart();
        std::multimap<int, int32_t> taps; // frame -> number
        size_t ballsSeen = 0;
        int offersSeen = 0;
        for (; frame < 60 * 600 && !game.isShowResult; ++frame) {
            if (panel->balls.size() > ballsSeen) {
                ballsSeen = panel->balls.size();
                const int32_t n = panel->balls.back();
                if (!round.autoDaub) {
                    taps.emplace(frame + 60, n);
                    if (ballsSeen % 7 == 0) {
                        for (int32_t candidate : Card(0).CardNum) {
                            if (!game.CheckValidNum(candidate)) {
                                Tap(0, candidate);
                                break;
                            }
                        }
                    }
                }
            }
            if (game.GameStatus == ENUM_GAME_STATUS::Playing) {
                for (auto due = taps.begin(); due != taps.end() && due->first <= frame;) {
                    for (size_t c = 0; c < game.gameCards.size(); ++c) {
                        for (const auto& square : Card(c).allCardNums) {
                            if (square->CardNum == due->second && !square->RightMarked()) {
                                square->CheckClick(true);
                            }
                        }
                    }
                    due = taps.erase(due);
                }
            }
            if (addBallsOpened > offersSeen) {
                offersSeen = addBallsOpened;
                if (offersSeen == 1) {
                    game.AddClassicBalls(3);
                } else {
                    game.ShowResult();
                }
            }
            Frame();
        }
        return log;
    }
};

TEST_P(ClassicRoundTest, TheRoundReplaysItsSavedLog) {
    const RoundCase& round = GetParam();
    const std::vector<std::string> log = Play(round, false);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("result "), std::string::npos) << log.back();
    const std::filesystem::path file = LOG_DIR / (round.Name() + ".txt");
    if (std::getenv("ZEMBRIN_UPDATE_ROUND_LOGS")) {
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
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(log[i], expected[i]) << "line " << i + 1 << " of " << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClassicRoundTest,
                         ::testing::Values(RoundCase{0, true, 4, 7}, RoundCase{1, true, 2, 7}, RoundCase{2, true, 1, 7},
                                           RoundCase{3, true, 4, 7}, RoundCase{0, false, 4, 11},
                                           RoundCase{1, false, 2, 11}, RoundCase{2, false, 1, 11},
                                           RoundCase{3, false, 4, 11}, RoundCase{3, true, 1, 72},
                                           RoundCase{3, false, 1, 56}),
                         [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.Name(); });

// The pictures never change the round: the same seed and taps give the same log with cards on screen.
class ClassicRoundScreenTest : public ClassicRoundTest {};

TEST_F(ClassicRoundScreenTest, CardsOnScreenPlayTheSameRound) {
    const RoundCase round{3, false, 4, 11};
    const std::vector<std::string> headless = Play(round, false);
    TearDown();
    SetUp();
    const std::vector<std::string> onScreen = Play(round, true);
    for (size_t i = 0; i < std::min(onScreen.size(), headless.size()); ++i) {
        ASSERT_EQ(onScreen[i], headless[i]) << "line " << i + 1;
    }
    EXPECT_EQ(onScreen.size(), headless.size());
}

} // namespace
} // namespace Zembrin::Testing
