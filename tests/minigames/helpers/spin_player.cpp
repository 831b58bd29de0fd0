// The whole game, headless, on a data folder: to the lobby, the prize wheel opened with one spin held, the spin
// button tapped on a spin that wins coins, and then frames on until the process is killed. With "turning" it says
// so while the wheel still turns, with "shown" once the prize is on show; the kill test kills it there and opens
// the wheel again on the same data folder.
//   spin_player DATA_DIR turning|shown
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/SpinPanel.h"
#include "ui/MyUIManager.h"

namespace {

using namespace Zembrin;

// The segment of 50 coins, with a multiplier above 1 so that a multiplied payment would show.
constexpr int32_t COIN_SEGMENT = 11;

template <class F>
bool StepUntil(Engine::HeadlessHost& host, F done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) {
        host.StepFrames(1);
    }
    return done();
}

int Fail(const char* why) {
    std::fprintf(stderr, "spin_player: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[2]) != "turning" && std::string(argv[2]) != "shown")) {
        std::fprintf(stderr, "usage: spin_player DATA_DIR turning|shown\n");
        return 2;
    }
    const bool untilShown = std::string(argv[2]) == "shown";
    Engine::Log::SetSink([](Engine::LogKind kind, std::string_view message, std::string_view) {
        if (kind != Engine::LogKind::Log) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    Engine::RuntimeOptions options;
    options.dataDir = argv[1];
    options.seed = 7;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    runtime.Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
    Main game;
    Engine::HeadlessOptions headless;
    headless.startUtcMillis = 1709812800000; // 2024-03-07 12:00 UTC
    Engine::HeadlessHost host(runtime, game, headless);
    host.Boot();
    MyUIManager& ui = Singleton<MyUIManager>::Instance();
    if (!StepUntil(
            host, [&] { return ui.IsPanelExist("LobbyPanel"); }, 60 * 30)) {
        return Fail("the lobby did not open");
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    save.PlayerData().SpinCount = 1;
    save.SavePlayerData(false);
    host.StepFrames(30);

    SpinPanel::NewPanel();
    if (!StepUntil(
            host, [&] { return ui.IsPanelExist("SpinPanel"); }, 60 * 5)) {
        return Fail("the wheel did not open");
    }
    host.StepFrames(30);
    // The seed after which the next spin wins the coins.
    for (uint32_t seed = 1;; ++seed) {
        Engine::RandomGenerator copy(seed);
        const PendingSpinReward prize = SpinPanel::DrawPrize(DrawSource(copy));
        if (prize.Segment == COIN_SEGMENT && prize.Multi > 1) {
            runtime.GameRandom().Seed(seed);
            break;
        }
    }
    const Engine::ScriptParseResult tap = Engine::ParseScript("tap Top/SpinPanel/node_main/btn_spin", "spin_player");
    if (!tap.Ok() || !host.Execute(tap.commands.front())) {
        return Fail(host.LastError().c_str());
    }
    const auto shown = [&] {
        Engine::Node* reward = runtime.Canvas().Find("Top/SpinPanel/node_main/node_spin/node_reward");
        return reward && reward->ActiveInHierarchy();
    };
    if (untilShown) {
        if (!StepUntil(host, shown, 60 * 6)) {
            return Fail("the prize was not shown");
        }
    } else {
        host.StepFrames(20);
        if (shown()) {
            return Fail("the wheel stopped too soon");
        }
    }
    // The frames have written the record; on disk before saying so, as it is long before the wheel stops.
    runtime.Prefs().Flush();
    const PendingSpinReward& owed = save.SpinReward();
    std::printf("ready %d %d %d %d\n", owed.Segment, owed.Multi, save.PlayerData().Coin, save.PlayerData().SpinCount);
    std::fflush(stdout);
    for (;;) {
        host.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
