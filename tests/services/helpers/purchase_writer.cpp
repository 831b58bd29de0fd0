// A headless game that buys ticket packs through the sandbox store again and again, as fast as a player never
// could, until it is killed: the durability test starts it on one data folder (a nearly full disk, or one whose
// writes fail at random) and kills it at random moments, over and over.
//   purchase_writer DATA_DIR BOOKS_FILE [--fail-writes PERCENT] [--settle]
// Prints "ready" once the record is loaded, then "paid TRANSACTION" for each purchase the store has charged
// (written in its books), before anything else happens to it. With --settle it buys nothing, lets the store hand
// what it holds, and ends by itself.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "services/MyPayManager.h"

namespace {

using Zembrin::MyPayManager;
using Zembrin::MySaveManager;
using Zembrin::Singleton;

// One purchase every few frames, so credits, confirmations and the game's own writes interleave.
constexpr int FRAMES_PER_PURCHASE = 3;
constexpr int SETTLE_FRAMES = 60;

class PurchaseLoop : public Zembrin::Engine::Application {
public:
    explicit PurchaseLoop(bool settle) : settle_(settle) {}

    void OnCreate() override { Singleton<MyPayManager>::Instance().Init(); }
    // As the loading screen does: the stored record, or a new player; the store then hands what it holds.
    void OnStart() override {
        Singleton<MySaveManager>::Instance().DataInit();
        std::printf("ready\n");
        std::fflush(stdout);
    }
    void OnUpdate() override {
        Singleton<MySaveManager>::Instance().Update();
        if (settle_ || ++frame_ % FRAMES_PER_PURCHASE != 0) {
            return;
        }
        Zembrin::Engine::SandboxStore& store = Zembrin::Engine::Runtime::Get().Store();
        std::set<std::string> before;
        for (const auto& purchase : store.Pending()) {
            before.insert(purchase.transactionId);
        }
        Singleton<MyPayManager>::Instance().Purchase("Mini Token", MyPayManager::POS_SHOP);
        for (const auto& purchase : store.Pending()) {
            if (!before.contains(purchase.transactionId)) {
                std::printf("paid %s\n", purchase.transactionId.c_str());
                std::fflush(stdout);
            }
        }
    }
    void OnPause(bool) override {}
    void OnDestroy() override { Singleton<MySaveManager>::Instance().Flush(); }

private:
    bool settle_;
    int frame_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: purchase_writer DATA_DIR BOOKS_FILE [--fail-writes PERCENT] [--settle]\n");
        return 2;
    }
    int failPercent = 0;
    bool settle = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fail-writes") == 0 && i + 1 < argc) {
            failPercent = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--settle") == 0) {
            settle = true;
        }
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
    runtime.GetSettings().Set("store.behaviour", "instant");
    runtime.GetSettings().Set("store.state_file", argv[2]);
    if (failPercent > 0) {
        // The game's own writes fail at random; the store's books, on the store's side, do not.
        auto random = std::make_shared<std::mt19937>(std::random_device{}());
        runtime.Prefs().SetWriteFault(
            [failPercent, random] { return std::uniform_int_distribution<int>(0, 99)(*random) < failPercent; });
    }
    PurchaseLoop game(settle);
    Zembrin::Engine::Runner runner(runtime, game);
    runner.Create();
    runner.Start();
    for (int frame = 0; !settle || frame < SETTLE_FRAMES; ++frame) {
        runner.Frame(1.0f / 60.0f);
        // About a fast frame, so the store always has a newer state coming while it writes.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    runner.Destroy();
    return 0;
}
