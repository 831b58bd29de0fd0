// A player's whole first session, played by the automation host from a fresh data folder, then the next start:
// the terms, loading, the lobby, a four-card round to its summary, the settings, French and back, the shop with
// one purchase confirmed and one cancelled; and after the restart the settings as they were left. Beside it, the
// sessions of the side attractions, each with its own script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/LottoDraw.h"
#include "minigames/SpinPanel.h"
#include "support/ScopedTimeZone.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;

// One start of the game on `data`, running the script; the host's exit code and its error.
std::pair<int, std::string> PlayScript(const fs::path& data, const std::string& script, const fs::path& shots,
                                       float canvasHeight = 1280.0f, std::optional<int64_t> startUtcMillis = {}) {
    TestReset();
    Engine::RuntimeOptions options;
    options.dataDir = data;
    options.seed = 7;
    options.canvasHeight = canvasHeight;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    Main game;
    Engine::HeadlessOptions headless;
    headless.script = fs::path(ZEMBRIN_TEST_FIXTURES) / "playthrough" / script;
    headless.screenshotDir = shots;
    headless.dumpProvider = AutomationDump::Fill;
    headless.startUtcMillis = startUtcMillis;
    Engine::HeadlessHost host(runtime, game, headless);
    const int code = host.Run();
    std::pair<int, std::string> result{code, host.LastError()};
    TestReset();
    return result;
}

nlohmann::json ReadDump(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(PlayThrough, AFirstSessionAndTheNextStartPlayThroughEveryScreen) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-playthrough-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    // Screenshots go where ZEMBRIN_SHOT_DIR says, to look at; otherwise next to the data.
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";

    const auto [first, firstError] = PlayScript(dir / "data", "first.script", shots);
    ASSERT_EQ(first, 0) << firstError;
    const nlohmann::json end = ReadDump(shots / "end.json");
    ASSERT_EQ(end["panels"].size(), 3u) << end["panels"].dump();
    EXPECT_EQ(end["panels"][0]["class"], "LobbyPanel");
    EXPECT_EQ(end["panels"][1]["class"], "PeripheralsEntrancePanel");
    EXPECT_EQ(end["panels"][2]["class"], "TopPanel");
    const nlohmann::json& player = end["record"]["PlayerData"];
    // 1000 tickets at the start, 1100 bought ("Medium Token"), the cancelled purchase adding nothing; the summary
    // paid once what the round won.
    EXPECT_EQ(player["UKTickets"], 2100);
    EXPECT_EQ(player["ClassicGamePlayCount"], 1);
    EXPECT_EQ(player["Coin"], 100);
    EXPECT_NEAR(player["Cash"].get<double>(), 3.21, 1e-9);
    EXPECT_EQ(player["CardTickets"], 3)
        << "a four-card round costs four of the six card tickets, and the slot machine gave one back";

    const auto [second, secondError] = PlayScript(dir / "data", "restart.script", shots);
    EXPECT_EQ(second, 0) << secondError << " (the sound switch should still be off after the restart)";
    const nlohmann::json restart = ReadDump(shots / "restart.json");
    EXPECT_EQ(restart["record"]["PlayerData"]["UKTickets"], 2100) << "the purchase survives the restart";
    fs::remove_all(dir, ec);
}

// The daily tasks played through the automation host from a fresh data folder: opened from the lobby with nothing
// to collect, the first task completed by a round and its prize taken from the lobby, then opened in a round, which
// holds its balls while they are open and plays on when they close.
TEST(PlayThrough, TheDailyTasksFromTheLobbyAndFromARound) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-tasks-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";

    const auto [code, error] = PlayScript(dir / "data", "tasks.script", shots);
    ASSERT_EQ(code, 0) << error;
    const auto record = [&](const char* file) { return ReadDump(shots / file)["record"]; };
    // A new day: nothing done, nothing taken.
    const nlohmann::json fresh = record("t02-tasks-new-day.json");
    EXPECT_EQ(fresh["dailyTaskProgress"], 0);
    EXPECT_EQ(fresh["PlayerData"]["Coin"], 0);

    // One round later the first task is done and its prize waits; taking it pays the first task's 100 coins at the
    // coefficient of the coins held, once.
    const nlohmann::json before = record("t03-before-prize.json");
    EXPECT_EQ(before["dailyTaskProgress"], 1);
    EXPECT_EQ(before["dailyPlayCount"], 0);
    const nlohmann::json list = ReadDump(shots / "t04-tasks-after-one-round.json")["nodes"];
    EXPECT_NE(std::find(list.begin(), list.end(), "Top/TaskPanel/node_main/node_daily/scroll_main/content/task_item_4/"
                                                  "btn_collect"),
              list.end())
        << "the first task, at the end of the list, offers its prize";
    const nlohmann::json after = record("t06-after-prize.json");
    const int coins = before["PlayerData"]["Coin"].get<int>();
    const int prize = static_cast<int>(MyConfigManager::GetCoinCoeff(coins) * 100.0f);
    EXPECT_EQ(prize, 95);
    EXPECT_EQ(after["PlayerData"]["Coin"].get<int>(), coins + prize);
    EXPECT_EQ(after["DailyTaskRewardClicked"], nlohmann::json::array({1, 0, 0, 0}));

    // In the second round: paused while the tasks are open, the balls held, and playing on once they close.
    const nlohmann::json paused = ReadDump(shots / "t08-round-paused.json")["round"];
    const nlohmann::json held = ReadDump(shots / "t09-round-still-paused.json")["round"];
    const nlohmann::json resumed = ReadDump(shots / "t10-round-resumed.json");
    EXPECT_EQ(paused["status"], "Pause");
    EXPECT_EQ(held["status"], "Pause");
    EXPECT_EQ(held["ballsCalled"], paused["ballsCalled"]);
    EXPECT_EQ(resumed["round"]["status"], "Playing");
    EXPECT_GT(resumed["round"]["ballsCalled"].size(), paused["ballsCalled"].size());
    EXPECT_EQ(resumed["record"]["PlayerData"]["Coin"].get<int>(), coins + prize) << "nothing paid twice";
    fs::remove_all(dir, ec);
}

// The bubbles and the fruit collection played through the automation host from a fresh data folder, on a phone's
// screen and on a tall one: each opened from its entrance in the lobby and over a round, each prize paid once and
// nothing else in the wallet changed, and the round held while they are open.
TEST(PlayThrough, TheBubblesAndTheFruitFromTheLobbyAndFromARound) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        const fs::path dir = fs::temp_directory_path() / ("zembrin-bubbles-fruit-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
        const fs::path shots = (shotDir ? fs::path(shotDir) : dir / "shots") / std::to_string(static_cast<int>(height));

        const auto [code, error] = PlayScript(dir / "data", "bubbles-fruit.script", shots, height);
        ASSERT_EQ(code, 0) << error;
        const auto record = [&](const char* file) { return ReadDump(shots / file)["record"]; };
        const auto pieces = [](const nlohmann::json& record) {
            std::map<std::string, int> counts;
            for (const nlohmann::json& puzzle : record["PlayerData"]["PuzzleCount"]) {
                counts[puzzle["Name"].get<std::string>()] = puzzle["Count"].get<int>();
            }
            return counts;
        };
        // What a prize must leave as it was: the coins, cash, tickets and card tickets.
        const auto sameWallet = [](const nlohmann::json& a, const nlohmann::json& b) {
            for (const char* field : {"Coin", "Cash", "UKTickets", "CardTickets"}) {
                EXPECT_EQ(a["PlayerData"][field], b["PlayerData"][field]) << field;
            }
        };

        // The first bubble, a piece of the TV collection for its video: one piece, nothing else.
        const nlohmann::json beforeBubble = record("f02-before-bubble.json");
        const nlohmann::json afterBubble = record("f04-after-bubble.json");
        std::map<std::string, int> expected = pieces(beforeBubble);
        expected["tv"] += 1;
        EXPECT_EQ(pieces(afterBubble), expected);
        EXPECT_EQ(afterBubble["DailyPuzzleBubbleClicked"], nlohmann::json::array({1, 0, 0, 0, 0, 0}));
        sameWallet(beforeBubble, afterBubble);

        // The free fruit: one fruit of one kind (never the 30th), today's taken, nothing else.
        const nlohmann::json beforeFruit = record("f05-before-fruit.json");
        const nlohmann::json afterFruit = record("f08-after-fruit.json");
        EXPECT_EQ(beforeFruit["getFruitByAdsTimes"], 0);
        EXPECT_EQ(afterFruit["getFruitByAdsTimes"], 1);
        int gained = 0;
        for (size_t k = 0; k < 30; ++k) {
            const int more = afterFruit["PlayerData"]["FruitCount"][k].get<int>() -
                             beforeFruit["PlayerData"]["FruitCount"][k].get<int>();
            EXPECT_GE(more, 0);
            gained += more;
        }
        EXPECT_EQ(gained, 1);
        EXPECT_EQ(afterFruit["PlayerData"]["FruitCount"][29], 0);
        EXPECT_EQ(pieces(afterFruit), pieces(beforeFruit));
        sameWallet(beforeFruit, afterFruit);

        // Over the round: paused with the bubbles open, a surprise bubble's piece paid once, the balls held, and
        // playing on once they close.
        const nlohmann::json paused = ReadDump(shots / "f10-round-paused.json");
        const nlohmann::json afterSurprise = ReadDump(shots / "f11-round-after-bubble.json");
        const nlohmann::json held = ReadDump(shots / "f12-round-still-paused.json");
        const nlohmann::json resumed = ReadDump(shots / "f13-round-resumed.json");
        EXPECT_EQ(paused["round"]["status"], "Pause");
        EXPECT_EQ(held["round"]["status"], "Pause");
        EXPECT_EQ(held["round"]["ballsCalled"], paused["round"]["ballsCalled"]);
        EXPECT_EQ(resumed["round"]["status"], "Playing");
        EXPECT_GT(resumed["round"]["ballsCalled"].size(), paused["round"]["ballsCalled"].size());
        int more = 0;
        const std::map<std::string, int> was = pieces(paused["record"]);
        for (const auto& [name, count] : pieces(afterSurprise["record"])) {
            more += count - was.at(name);
        }
        EXPECT_EQ(more, 1) << "one drawn piece";
        EXPECT_EQ(afterSurprise["record"]["DailyPuzzleBubbleClicked"], nlohmann::json::array({1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(pieces(resumed["record"]), pieces(afterSurprise["record"])) << "nothing paid twice";
        sameWallet(paused["record"], resumed["record"]);

        // The fruit over the round: paused, today's free fruit taken, and the round on again after the visit.
        const nlohmann::json fruit = ReadDump(shots / "f14-round-fruit.json");
        EXPECT_EQ(fruit["round"]["status"], "Pause");
        const nlohmann::json& nodes = fruit["nodes"];
        EXPECT_EQ(std::find(nodes.begin(), nodes.end(), "Popup/FruitPanel/node_main/btn_add"), nodes.end())
            << "no second free fruit today";
        const nlohmann::json end = ReadDump(shots / "f15-round-resumed.json");
        EXPECT_EQ(end["round"]["status"], "Playing");
        EXPECT_EQ(end["record"]["PlayerData"]["FruitCount"], afterFruit["PlayerData"]["FruitCount"]);
        fs::remove_all(dir, ec);
    }
}

// The prize wheel's session script, run command by command, with its "#>" steps done by the test between them:
// "next spin: KIND" seeds the game's generator so that the next spin wins coins (with a multiplier above 1), cash
// or a fruit. The host's error, or "" when every step ran.
std::string PlayWheelScript(const fs::path& data, const fs::path& shots) {
    TestReset();
    Engine::RuntimeOptions options;
    options.dataDir = data;
    options.seed = 7;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    Main game;
    Engine::HeadlessOptions headless;
    headless.screenshotDir = shots;
    headless.dumpProvider = AutomationDump::Fill;
    headless.startUtcMillis = 1709812800000; // 2024-03-07 12:00 UTC
    Engine::HeadlessHost host(runtime, game, headless);
    const fs::path file = fs::path(ZEMBRIN_TEST_FIXTURES) / "playthrough" / "wheel.script";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const Engine::ScriptParseResult script = Engine::ParseScript(text.str(), file.filename().string());
    if (!script.Ok()) {
        return script.error;
    }
    // The test's own steps, by the line they stand on.
    std::vector<std::pair<int, std::string>> steps;
    std::istringstream lines(text.str());
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.rfind("#> ", 0) == 0) {
            steps.emplace_back(number, line.substr(3));
        }
    }
    const auto runStep = [&](const std::string& step) -> std::string {
        const std::string prefix = "next spin: ";
        if (step.rfind(prefix, 0) != 0) {
            return "unknown step: " + step;
        }
        const std::string kind = step.substr(prefix.size());
        for (uint32_t seed = 1; seed < 100000; ++seed) {
            Engine::RandomGenerator copy(seed);
            const PendingSpinReward prize = SpinPanel::DrawPrize(DrawSource(copy));
            const bool wanted = (kind == "coins" && prize.Segment == 11 && prize.Multi > 1) ||
                                (kind == "cash" && prize.Segment == 12) || (kind == "fruit" && prize.Segment == 6);
            if (wanted) {
                runtime.GameRandom().Seed(seed);
                return "";
            }
        }
        return "no seed for " + kind;
    };
    host.Boot();
    host.StepFrames(1);
    size_t next = 0;
    std::string error;
    for (const Engine::ScriptCommand& command : script.commands) {
        while (next < steps.size() && steps[next].first < command.line && error.empty()) {
            error = runStep(steps[next++].second);
        }
        if (error.empty() && !host.Execute(command)) {
            error = host.LastError();
        }
        if (!error.empty()) {
            break;
        }
    }
    host.Shutdown();
    TestReset();
    return error;
}

// The wheel from the lobby and from a classic round, the wallet read before and after every prize.
TEST(PlayThrough, ThePrizeWheelFromTheLobbyAndFromAClassicRoundPaysEachPrizeOnce) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-playthrough-wheel-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";
    const std::string error = PlayWheelScript(dir / "data", shots);
    ASSERT_EQ(error, "");
    const auto record = [&](const char* name) { return ReadDump(shots / name)["record"]; };
    const auto player = [&](const char* name) { return ReadDump(shots / name)["record"]["PlayerData"]; };

    EXPECT_EQ(player("w01-lobby.json")["SpinCount"], 0);
    EXPECT_EQ(player("w03-refilled.json")["SpinCount"], 3) << "a video refills three spins";
    EXPECT_EQ(record("w03-refilled.json")["getSpinByAdsTimes"], 1);

    // Coins: spent and owed at the spin, paid multiplied after the video, once.
    const nlohmann::json coinsLanded = record("w05-coins-landed.json");
    EXPECT_EQ(coinsLanded["PlayerData"]["SpinCount"], 2);
    ASSERT_TRUE(coinsLanded.contains("spinReward"));
    EXPECT_EQ(coinsLanded["spinReward"]["Segment"], 11);
    const int multi = coinsLanded["spinReward"]["Multi"];
    const int coinsBefore = player("w03-refilled.json")["Coin"];
    EXPECT_EQ(coinsLanded["PlayerData"]["Coin"], coinsBefore) << "nothing paid before the choice";
    const nlohmann::json coinsPaid = record("w06-coins-paid.json");
    EXPECT_EQ(coinsPaid["PlayerData"]["Coin"], coinsBefore + 50 * multi);
    EXPECT_FALSE(coinsPaid.contains("spinReward"));

    // The fruit: owed while the dialog shows, one more of its kind after the dialog's video.
    const nlohmann::json fruitLanded = record("w07-fruit-landed.json");
    ASSERT_TRUE(fruitLanded.contains("spinReward"));
    const int kind = fruitLanded["spinReward"]["FruitID"];
    const nlohmann::json fruitPaid = record("w08-fruit-paid.json");
    EXPECT_EQ(fruitPaid["PlayerData"]["FruitCount"][kind],
              fruitLanded["PlayerData"]["FruitCount"][kind].get<int>() + 1);
    EXPECT_EQ(fruitPaid["PlayerData"]["Coin"], coinsBefore + 50 * multi);
    EXPECT_FALSE(fruitPaid.contains("spinReward"));
    const nlohmann::json closed = ReadDump(shots / "w09-closed.json");
    EXPECT_EQ(closed["panels"].size(), 3u) << "the lobby, its entrances and its top bar: " << closed["panels"].dump();
    EXPECT_FALSE(closed["nodes"].dump().find("Overlay/") != std::string::npos) << "no interstitial after a video";

    // In a round: paused while the wheel is open, cash collected plain, resumed once the back key closed it.
    EXPECT_EQ(ReadDump(shots / "w10-round.json")["round"]["status"], "Playing");
    const nlohmann::json paused = ReadDump(shots / "w11-round-paused.json");
    EXPECT_EQ(paused["round"]["status"], "Pause");
    const nlohmann::json cashLanded = record("w12-cash-landed.json");
    ASSERT_TRUE(cashLanded.contains("spinReward"));
    EXPECT_EQ(cashLanded["spinReward"]["Segment"], 12);
    EXPECT_EQ(cashLanded["PlayerData"]["SpinCount"], 0);
    const double cashBefore = cashLanded["PlayerData"]["Cash"];
    EXPECT_NEAR(player("w13-cash-paid.json")["Cash"].get<double>(), cashBefore + 0.5, 1e-6);
    const nlohmann::json resumed = ReadDump(shots / "w14-round-resumed.json");
    EXPECT_EQ(resumed["round"]["status"], "Playing");
    for (const auto& panel : resumed["panels"]) {
        EXPECT_NE(panel["class"], "SpinPanel");
        EXPECT_NE(panel["class"], "GamePausePanel") << "the back key closed the wheel and opened nothing";
    }
    EXPECT_GT(resumed["round"]["ballsCalled"].size(), paused["round"]["ballsCalled"].size());
    EXPECT_NEAR(resumed["record"]["PlayerData"]["Cash"].get<double>(), cashBefore + 0.5, 1e-6);
    fs::remove_all(dir, ec);
}

TEST(PlayThrough, AFirstNinetyBallSessionBuysOncePlaysToItsSummaryAndIsPaidWhatTheRoundWon) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-ninety-playthrough-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";

    const auto [code, error] = PlayScript(dir / "data", "ninety.script", shots);
    ASSERT_EQ(code, 0) << error;
    // Room 2 (20 tickets a card) at 2X: twelve cards cost 480, charged once.
    const nlohmann::json before = ReadDump(shots / "n06-before-buy.json");
    EXPECT_EQ(before["record"]["PlayerData"]["UKTickets"], 1000);
    const nlohmann::json playing = ReadDump(shots / "n10-page2.json");
    EXPECT_EQ(playing["record"]["PlayerData"]["UKTickets"], 1000 - 480);
    ASSERT_EQ(playing["round"]["variant"], "ninety");
    EXPECT_EQ(playing["round"]["status"], "Playing");
    EXPECT_EQ(playing["round"]["cards"].size(), 12u);

    // The round to its 60th ball: at least one line, the prize and the squares, and the summary open.
    const nlohmann::json summary = ReadDump(shots / "n11-summary.json");
    EXPECT_EQ(summary["panels"].back()["class"], "PayoutsPanel");
    EXPECT_EQ(summary["round"]["ballsCalled"].size(), 60u);
    int lines = 0;
    for (const nlohmann::json& card : summary["round"]["cards"]) {
        lines += card["lines"].get<int>() > 0 ? 1 : 0;
    }
    EXPECT_GE(lines, 1) << "a round of twelve cards in room 2 with no line: pick another seed";
    const int prize = summary["round"]["prize"];
    const int coinSquares = summary["round"]["coinSquares"];
    const int cashSquares = summary["round"]["cashSquares"];
    EXPECT_GT(prize, 0);
    const nlohmann::json& wallet = summary["record"]["PlayerData"];
    EXPECT_EQ(wallet["UKTickets"], 520) << "nothing is paid before a button is pressed";

    // Paid once what the summary shows: the prize, each coin square 20 coins and each cash square 0.2 cash at an
    // empty wallet; then the purchase view again.
    const nlohmann::json paid = ReadDump(shots / "n14-paid.json");
    EXPECT_EQ(paid["record"]["PlayerData"]["UKTickets"], 520 + prize);
    EXPECT_EQ(paid["record"]["PlayerData"]["Coin"], wallet["Coin"].get<int>() + 20 * coinSquares);
    EXPECT_NEAR(paid["record"]["PlayerData"]["Cash"].get<double>(), wallet["Cash"].get<double>() + 0.2 * cashSquares,
                1e-5);
    EXPECT_EQ(paid["round"]["status"], "BuyCard");
    EXPECT_EQ(paid["round"]["sceneType"], "UKBuyCard");

    // Back in the lobby through the give-up dialog, nothing more spent or paid.
    const nlohmann::json end = ReadDump(shots / "ninety-end.json");
    ASSERT_EQ(end["panels"].size(), 3u) << "the lobby, its entrances and its top bar: " << end["panels"].dump();
    EXPECT_EQ(end["panels"][0]["class"], "LobbyPanel");
    EXPECT_EQ(end["record"]["PlayerData"]["UKTickets"], paid["record"]["PlayerData"]["UKTickets"]);
    EXPECT_EQ(end["round"], nullptr);

    // The next start: the hint was seen, the room and the bet are remembered.
    const auto [again, againError] = PlayScript(dir / "data", "ninety-restart.script", shots);
    EXPECT_EQ(again, 0) << againError;
    std::ifstream prefsFile(dir / "data" / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(prefsFile, nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs.value(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, nlohmann::json()), 1);
    EXPECT_EQ(prefs.value(ConstData::PLAYERPREFS_LAST_UK_SCENE_INDEX, nlohmann::json()), 2);
    EXPECT_EQ(prefs.value(ConstData::PLAYERPREFS_LAST_UK_BET_INDEX, nlohmann::json()), 1);
    fs::remove_all(dir, ec);
}

// The lotto's session (lotto.script): a ticket chosen and submitted, and the next day its draw watched and its
// prize taken, the lotto opened from its entrance both times.
TEST(PlayThrough, ALottoTicketChosenSubmittedAndDrawnTheNextDayPaysItsPrizeOnce) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-lotto-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";
    const Testing::ScopedTimeZone zone("UTC0");
    const auto [code, error] = PlayScript(dir / "data", "lotto.script", shots, 1280.0f, 1709812800000); // 7 March
    ASSERT_EQ(code, 0) << error;

    const nlohmann::json submitted = ReadDump(shots / "lotto-submitted.json");
    const std::string ticket = submitted["record"]["lottoNumbers"];
    EXPECT_EQ(ticket.substr(0, 12), "031425364707");
    EXPECT_EQ(ticket.substr(12, 10), "2024-03-07");
    const nlohmann::json end = ReadDump(shots / "lotto-end.json");
    const nlohmann::json& record = end["record"];
    EXPECT_EQ(record["lottoNumbers"], "") << "the ticket is spent";
    EXPECT_EQ(record["lottoDrawResult"], "") << "and its draw paid";
    // The draw stored with the ticket as it started: its level's prize, paid once.
    const std::string draw = ReadDump(shots / "lotto-draw.json")["record"]["lottoDrawResult"];
    ASSERT_FALSE(draw.empty());
    const LottoDraw::Prize prize = LottoDraw::PrizeOf(draw[0] - '0');
    ASSERT_EQ(prize.type, ENUM_REWARD::Coin) << "the seeded draw of this session pays coins";
    EXPECT_EQ(record["PlayerData"]["Coin"].get<int>() - submitted["record"]["PlayerData"]["Coin"].get<int>(),
              static_cast<int>(prize.count));
    EXPECT_EQ(end["panels"].size(), 3u) << "only the lobby, its entrances and its top bar are left: "
                                       << end["panels"].dump();
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace Zembrin
