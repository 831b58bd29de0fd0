// A player's whole first session, played by the automation host from a fresh data folder, then the next start:
// the terms, loading, the lobby, a four-card round to its summary, the settings, French and back, the shop with
// one purchase confirmed and one cancelled; and after the restart the settings as they were left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/LottoDraw.h"
#include "minigames/LottoPanel.h"
#include "support/ScopedTimeZone.h"
#include "ui/MyUIManager.h"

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

// The lotto's session (lotto.script), played by the host line by line. Where a line "# open the lotto" stands,
// the lotto is opened as its entrance opens it.
TEST(PlayThrough, ALottoTicketChosenSubmittedAndDrawnTheNextDayPaysItsPrizeOnce) {
    const fs::path dir = fs::temp_directory_path() / ("zembrin-lotto-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const char* shotDir = std::getenv("ZEMBRIN_SHOT_DIR");
    const fs::path shots = shotDir ? fs::path(shotDir) : dir / "shots";
    const fs::path script = fs::path(ZEMBRIN_TEST_FIXTURES) / "playthrough" / "lotto.script";
    std::ifstream in(script);
    std::vector<std::string> parts(1);
    for (std::string line; std::getline(in, line);) {
        if (line == "# open the lotto") {
            parts.emplace_back();
        } else {
            parts.back() += line + "\n";
        }
    }
    ASSERT_EQ(parts.size(), 3u) << "the script opens the lotto twice";

    const Testing::ScopedTimeZone zone("UTC0");
    TestReset();
    Engine::RuntimeOptions options;
    options.dataDir = dir / "data";
    options.seed = 7;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    Main game;
    Engine::HeadlessOptions headless;
    headless.script = script;
    headless.screenshotDir = shots;
    headless.dumpProvider = AutomationDump::Fill;
    headless.startUtcMillis = 1709812800000; // 2024-03-07 12:00 UTC
    Engine::HeadlessHost host(runtime, game, headless);
    host.Boot();
    const auto lottoOpen = [] {
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (panel->ClassName() == "LottoPanel" && !panel->IsClosed()) {
                return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            LottoPanel::NewPanel();
            for (int frame = 0; frame < 300 && !lottoOpen(); ++frame) {
                host.StepFrames(1);
            }
            ASSERT_TRUE(lottoOpen()) << "the lotto opens";
        }
        const Engine::ScriptParseResult parsed = Engine::ParseScript(parts[i], script.filename().string());
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        for (const Engine::ScriptCommand& command : parsed.commands) {
            ASSERT_TRUE(host.Execute(command)) << host.LastError();
        }
    }
    host.Shutdown();
    TestReset();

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
    EXPECT_EQ(end["panels"].size(), 2u) << end["panels"].dump() << ": only the lobby and its top bar are left";
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace Zembrin
