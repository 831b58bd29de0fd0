// A headless game loop that earns a coin every frame and saves the player's record as the game does, until it
// is killed: the durability test starts it on one data folder and kills it at random moments, over and over.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/GameFrame.h"

using Zembrin::MySaveManager;
using Zembrin::Singleton;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_writer DATA_DIR\n");
        return 2;
    }
    // Only warnings and errors reach standard error, where the test does not look.
    Zembrin::Engine::Log::SetSink([](Zembrin::Engine::LogKind kind, std::string_view message, std::string_view) {
        if (kind != Zembrin::Engine::LogKind::Log) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    Zembrin::Engine::RuntimeOptions options;
    options.dataDir = argv[1];
    options.loadSettingsFromEnvironment = false;
    Zembrin::Engine::Runtime runtime(options);
    Zembrin::Testing::GameFrame frame;
    frame.Begin(runtime);
    // As the loading screen does: the stored record, or a new player.
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    save.DataInit();
    for (;;) {
        // A feature changes the wallet and reports it; the save manager's turn in the game's frame writes it.
        save.PlayerData().Coin += 1;
        save.SavePlayerData(false);
        frame.Frames(1);
        // Printed only once handed to the store: the file may hold at most one more than the last number printed.
        std::printf("%d\n", save.PlayerData().Coin);
        std::fflush(stdout);
        // About a fast frame, so the store always has a newer state coming while it writes.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
