// The whole game, headless, opening the lotto as its entrance does and watching its draw, until it is killed: the
// lotto's kill test starts it on a data folder holding a ticket and kills it during the draw or in front of the
// prize.
//   lotto_player DATA_DIR START_UTC_MILLIS [--collect]
// Prints "drawing DRAW" once the draw runs (DRAW: the draw as the record stores it), "prize" once the reward
// dialog offers the prize and, with --collect, takes it and prints "collected" once the frame that paid it has
// handed the record to the store. It runs on until it is killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "minigames/LottoPanel.h"
#include "ui/MyUIManager.h"

namespace {

using namespace Zembrin;

bool IsOpen(std::string_view className) {
    for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
        if (panel->ClassName() == className && !panel->IsClosed()) {
            return true;
        }
    }
    return false;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lotto_player DATA_DIR START_UTC_MILLIS [--collect]\n");
        return 2;
    }
    const bool collect = argc > 3 && std::strcmp(argv[3], "--collect") == 0;
    Engine::Log::SetSink([](Engine::LogKind kind, std::string_view message, std::string_view) {
        if (kind != Engine::LogKind::Log) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    Engine::RuntimeOptions options;
    options.dataDir = argv[1];
    options.seed = 11;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    runtime.Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
    Main game;
    Engine::HeadlessOptions headless;
    headless.startUtcMillis = std::atoll(argv[2]);
    headless.dumpProvider = AutomationDump::Fill;
    Engine::HeadlessHost host(runtime, game, headless);
    host.Boot();
    while (!IsOpen("LobbyPanel") || !IsOpen("TopPanel")) {
        host.StepFrames(1);
    }
    host.StepFrames(60);
    LottoPanel::NewPanel();
    bool drawing = false;
    bool prize = false;
    bool collected = false;
    for (;;) {
        host.StepFrames(1);
        MySaveManager& save = Singleton<MySaveManager>::Instance();
        if (!drawing && !save.LottoDrawResult().empty()) {
            drawing = true;
            Say("drawing " + save.LottoDrawResult());
        }
        if (!prize && IsOpen("RewardPanel")) {
            prize = true;
            Say("prize");
            if (collect) {
                host.StepFrames(30);
                const Engine::ScriptParseResult tap =
                    Engine::ParseScript("tap Top/RewardPanel/node_main/btn_close", "lotto_player");
                collected = tap.Ok() && host.Execute(tap.commands.front());
                if (collected) {
                    host.StepFrames(1);
                    Say("collected");
                }
            }
        }
        // About a fast frame, so the store always has a newer state coming while it writes.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}
