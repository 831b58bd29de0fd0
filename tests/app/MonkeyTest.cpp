// A player who taps anything: random taps on whatever can be tapped, back-key presses and pauses, from a fresh
// data folder through every screen the taps reach. Nothing may crash, the wallet never goes below zero, the
// screens never pile up, and the next start reads back what was saved. A tap that leaves the game (the lobby's
// quit) starts it again on the same data folder, as the player would, and the taps go on there. ZEMBRIN_MONKEY_TAPS
// makes it a longer soak and ZEMBRIN_MONKEY_SEED another one (the test suite runs a short one): tools/monkey-soak.sh.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/Main.h"
#include "app/TestReset.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;

struct Session {
    explicit Session(const fs::path& data, uint32_t seed) {
        TestReset();
        Engine::RuntimeOptions options;
        options.dataDir = data;
        options.seed = seed;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        Engine::HeadlessOptions headless;
        headless.dumpProvider = AutomationDump::Fill;
        host = std::make_unique<Engine::HeadlessHost>(*runtime, game, headless);
        host->Boot();
        host->StepFrames(60);
    }
    ~Session() {
        host->Shutdown();
        host.reset();
        runtime.reset();
        TestReset();
    }
    std::unique_ptr<Engine::Runtime> runtime;
    Main game;
    std::unique_ptr<Engine::HeadlessHost> host;
};

void ExpectSaneWallet(const nlohmann::ordered_json& dump, int step) {
    if (!dump["record"].is_object()) {
        return;
    }
    const auto& player = dump["record"]["PlayerData"];
    for (const char* field : {"Coin", "UKTickets", "Cash", "CardTickets"}) {
        EXPECT_GE(player[field].get<double>(), 0.0) << field << " after step " << step;
    }
}

// A start after `before` (a dump of the game that ended) holds the tickets and coins it left.
void ExpectSameWallet(const nlohmann::ordered_json& after, const nlohmann::ordered_json& before, int step) {
    if (!before["record"].is_object()) {
        return;
    }
    ASSERT_TRUE(after["record"].is_object()) << "no record read back after step " << step;
    for (const char* field : {"UKTickets", "Coin"}) {
        EXPECT_EQ(after["record"]["PlayerData"][field], before["record"]["PlayerData"][field])
            << field << " read back after step " << step;
    }
}

TEST(Monkey, RandomTapsThroughEveryScreenBreakNothing) {
    const char* env = std::getenv("ZEMBRIN_MONKEY_TAPS");
    const int taps = env ? std::max(1, std::atoi(env)) : 400;
    const fs::path data = fs::temp_directory_path() / ("zembrin-monkey-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const char* seedText = std::getenv("ZEMBRIN_MONKEY_SEED");
    const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20261222u;
    std::mt19937 random(seed);
    nlohmann::ordered_json last;
    std::set<std::string> seen;
    int starts = 1;
    auto session = std::make_unique<Session>(data, 5);
    for (int step = 0; step < taps; ++step) {
        if (session->runtime->QuitRequested()) {
            // The player left the game: the next start reads back what the last frame showed.
            last = session->host->Dump();
            session.reset();
            session = std::make_unique<Session>(data, 5 + static_cast<uint32_t>(starts));
            ++starts;
            ExpectSameWallet(session->host->Dump(), last, step);
        }
        const nlohmann::ordered_json dump = session->host->Dump();
        ExpectSaneWallet(dump, step);
        ASSERT_LT(dump["panels"].size(), 16u) << "screens pile up: " << dump["panels"].dump();
        for (const auto& panel : dump["panels"]) {
            seen.insert(panel["class"].get<std::string>());
        }
        Engine::ScriptCommand command;
        const int roll = static_cast<int>(random() % 20);
        const auto& nodes = dump["nodes"];
        if (roll == 0) {
            command.kind = Engine::ScriptCommand::Kind::KeyBack;
        } else if (roll < 4 || nodes.empty()) {
            command.kind = Engine::ScriptCommand::Kind::Wait;
            command.seconds = static_cast<float>(random() % 300) / 100.0f;
        } else {
            command.kind = Engine::ScriptCommand::Kind::Tap;
            command.path = nodes[random() % nodes.size()].get<std::string>();
        }
        command.text = command.path;
        // A tap that something else takes is what a player's stray finger does too: not a failure here.
        session->host->Execute(command);
        session->host->StepFrames(1 + random() % 20);
    }
    last = session->host->Dump();
    ExpectSaneWallet(last, taps);
    session.reset();
    // The taps got past the terms into the game.
    EXPECT_TRUE(seen.count("LobbyPanel"));
    std::string screens;
    for (const std::string& name : seen) {
        screens += " " + name;
    }
    std::printf("screens reached:%s\n", screens.c_str());
    std::printf("game starts: %d\n", starts);
    // The next start reads back the record the session left.
    {
        Session again(data, 6);
        again.host->StepFrames(120);
        const nlohmann::ordered_json reread = again.host->Dump();
        ASSERT_TRUE(reread["record"].is_object());
        ExpectSameWallet(reread, last, taps);
    }
    // Only once the game is gone (its preference writer runs on a thread of its own until then).
    std::error_code ec;
    fs::remove_all(data, ec);
}

} // namespace
} // namespace Zembrin
