// A player's whole first session, played by the automation host from a fresh data folder, then the next start:
// the terms, loading, the lobby, a four-card round to its summary, the settings, French and back, the shop with
// one purchase confirmed and one cancelled; and after the restart the settings as they were left. Beside it, the
// sessions of the side attractions, each with its own script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/Main.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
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

} // namespace
} // namespace Zembrin
