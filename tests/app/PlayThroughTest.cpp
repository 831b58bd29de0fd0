// A player's whole first session, played by the automation host from a fresh data folder, then the next start:
// the terms, loading, the lobby, a four-card round to its summary, the settings, French and back, the shop with
// one purchase confirmed and one cancelled; and after the restart the settings as they were left. And a first
// session of 90-ball bingo: the mode switch, a room, the bet, a round of twelve cards to its paid summary, and the
// way back through the give-up dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/TestReset.h"
#include "engine/core/Runtime.h"
#include "engine/headless/HeadlessHost.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;

// One start of the game on `data`, running the script; the host's exit code and its error.
std::pair<int, std::string> PlayScript(const fs::path& data, const std::string& script, const fs::path& shots) {
    TestReset();
    Engine::RuntimeOptions options;
    options.dataDir = data;
    options.seed = 7;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    Main game;
    Engine::HeadlessOptions headless;
    headless.script = fs::path(ZEMBRIN_TEST_FIXTURES) / "playthrough" / script;
    headless.screenshotDir = shots;
    headless.dumpProvider = AutomationDump::Fill;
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
    ASSERT_EQ(end["panels"].size(), 2u) << end["panels"].dump();
    EXPECT_EQ(end["panels"][0]["class"], "LobbyPanel");
    EXPECT_EQ(end["panels"][1]["class"], "TopPanel");
    const nlohmann::json& player = end["record"]["PlayerData"];
    // 1000 tickets at the start, 1100 bought ("Medium Token"), the cancelled purchase adding nothing; the summary
    // paid once what the round won.
    EXPECT_EQ(player["UKTickets"], 2100);
    EXPECT_EQ(player["ClassicGamePlayCount"], 1);
    EXPECT_EQ(player["Coin"], 120);
    EXPECT_NEAR(player["Cash"].get<double>(), 2.42, 1e-9);
    EXPECT_EQ(player["CardTickets"], 2) << "a four-card round costs four of the six card tickets";

    const auto [second, secondError] = PlayScript(dir / "data", "restart.script", shots);
    EXPECT_EQ(second, 0) << secondError << " (the sound switch should still be off after the restart)";
    const nlohmann::json restart = ReadDump(shots / "restart.json");
    EXPECT_EQ(restart["record"]["PlayerData"]["UKTickets"], 2100) << "the purchase survives the restart";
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
    ASSERT_EQ(end["panels"].size(), 2u) << end["panels"].dump();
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

} // namespace
} // namespace Zembrin
