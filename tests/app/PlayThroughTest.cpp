// A player's whole first session, played by the automation host from a fresh data folder, then the next start:
// the terms, loading, the lobby, a four-card round to its summary, the settings, French and back, the shop with
// one purchase confirmed and one cancelled; and after the restart the settings as they were left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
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
    ASSERT_EQ(end["panels"].size(), 3u) << end["panels"].dump();
    EXPECT_EQ(end["panels"][0]["class"], "LobbyPanel");
    EXPECT_EQ(end["panels"][1]["class"], "PeripheralsEntrancePanel");
    EXPECT_EQ(end["panels"][2]["class"], "TopPanel");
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

} // namespace
} // namespace Zembrin
