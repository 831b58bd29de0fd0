// The game's memory over a long session: four-card classic rounds played one after another through the real
// screens, headless, as a player who starts each round from the lobby, takes auto-daub for an advert (so the
// rounds have their bingos, slot machines and clovers), closes every other dialog as the screen catalogue says a
// player does and collects the summary. The resident memory and the live heap are
// sampled once the game is back in the lobby after round 1, 100 and 1,000 (or after the rounds given).
// Target: no growth beyond 1 MB over the 1,000 rounds.
//
//   build/release/bench/memory_bench [--benchmark_filter=...]        (ZEMBRIN_MEMORY_ROUNDS=N plays N rounds)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/Statics.h"
#include "engine/headless/HeadlessHost.h"
#include "round/MyGameManager.h"
#include "ui/BasePanel.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/PanelCatalogue.h"

namespace {

using namespace Zembrin;
namespace fs = std::filesystem;

// The process's resident memory and the heap in use, in bytes.
struct Memory {
    double resident = 0;
    double heap = 0;
};

Memory Now() {
    Memory memory;
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    memory.resident = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    memory.heap = static_cast<double>(mallinfo2().uordblks);
    return memory;
}

// The game as the headless host runs it, on a data folder of its own where the terms were accepted, four cards
// are chosen and the round runs at its fastest speed.
class Session {
public:
    // A phone at 20 frames a second: every timer and tween runs as at 60, in a third of the frames.
    static constexpr float FRAME = 1.0f / 20.0f;

    Session() {
        Engine::Statics::ResetAll();
        TestReset();
        std::random_device random;
        dataDir_ = fs::temp_directory_path() / ("zembrin-memory-bench-" + std::to_string(random()));
        fs::create_directories(dataDir_);
        Engine::RuntimeOptions options;
        options.dataDir = dataDir_;
        options.seed = 7;
        options.loadSettingsFromEnvironment = false;
        runtime_ = std::make_unique<Engine::Runtime>(options);
        runtime_->MakeCurrent();
        const auto& cards = Singleton<MyConfigManager>::Instance().ClassicTicketsType;
        runtime_->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        runtime_->Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX,
                                 static_cast<int>(std::find(cards.begin(), cards.end(), 4) - cards.begin()));
        runtime_->Prefs().SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, 3);
        Engine::HeadlessOptions headless;
        headless.step = FRAME;
        headless.startUtcMillis = 1'735'000'000'000;
        host_ = std::make_unique<Engine::HeadlessHost>(*runtime_, game_, headless);
        host_->Boot();
        // The game's log is dropped (ZEMBRIN_MEMORY_LOG=1 shows it on standard error).
        const bool show = std::getenv("ZEMBRIN_MEMORY_LOG") != nullptr;
        Engine::Log::SetSink([show](Engine::LogKind, std::string_view message, std::string_view) {
            if (show) {
                std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
            }
        });
    }
    ~Session() {
        host_.reset();
        runtime_.reset();
        TestReset();
        Engine::Statics::ResetAll();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    // Plays one round from the lobby back to the lobby; false (with `why`) when it does not get there.
    bool PlayRound(std::string& why) {
        if (!Until([this] { return InLobby(); }, 60.0f)) {
            why = "the lobby never came (" + OpenPanels() + ")";
            return false;
        }
        seen_.clear();
        // Tickets for the next round, as the shop would sell them.
        PlayerData& player = Singleton<MySaveManager>::Instance().PlayerData();
        if (player.CardTickets < 100) {
            player.CardTickets = 10'000;
            Singleton<MySaveManager>::Instance().SavePlayerData(false);
        }
        Tap("Background/LobbyPanel/node_classic/btn_play");
        if (!Until([] { return Game().CurrentSceneType() == ENUM_SCENE_TYPE::ClassicGame; }, 10.0f)) {
            why = "the round did not start (" + OpenPanels() + ")";
            return false;
        }
        // A round of 25 balls at the fastest pace, with its offers, bingos and summary: ten minutes at most.
        if (!Until(
                [this] {
                    Answer();
                    return InLobby();
                },
                600.0f)) {
            why = "the round did not come back to the lobby (" + OpenPanels() + ")";
            return false;
        }
        return true;
    }
    uint64_t Frames() const { return host_->FramesRun(); }
    // What the loader and the sprite cache hold (the trace's figures).
    static size_t AssetCount() { return Singleton<MyResourceManager>::Instance().mDicAaaet.size(); }
    size_t SpriteCount() const { return runtime_->DecodedSprites().Count(); }

private:
    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }

    bool InLobby() const {
        return Game().CurrentSceneType() == ENUM_SCENE_TYPE::Lobby && Ui().IsPanelExist("LobbyPanel") &&
               !Ui().IsPanelExist("ClassicGamePanel") && Ui().waitPanel.empty() && !Overlay() && OnlyLobbyOpen();
    }
    static bool OnlyLobbyOpen() {
        for (const auto& panel : Ui().openedPanel) {
            const std::string_view name = panel->ClassName();
            if (name != "LobbyPanel" && name != "TopPanel" && name != "PeripheralsEntrancePanel") {
                return false;
            }
        }
        return true;
    }
    bool Overlay() const {
        for (size_t i = 0; i < runtime_->Overlay().ChildCount(); ++i) {
            if (runtime_->Overlay().Child(i)->ActiveInHierarchy()) {
                return true;
            }
        }
        return false;
    }
    static std::string OpenPanels() {
        std::string names;
        for (const auto& panel : Ui().openedPanel) {
            names += (names.empty() ? "" : ", ") + std::string(panel->ClassName());
        }
        return names;
    }

    // What the player does this frame: an advert is watched to its end and closed; the newest dialog is closed a
    // little after it opened, as the screen catalogue says a player closes it, but for the auto-daub offer, taken
    // for an advert, and the summary, collected (a dialog the catalogue gives no way for is closed by its close or
    // its no button). The round's own screen, the lobby and the top bar stay.
    void Answer() {
        if (Overlay()) {
            // An advert pays only when watched to its end.
            if (++advertFrames_ > static_cast<int>(ADVERT_SECONDS / FRAME)) {
                Tap("Overlay/btn_close");
            }
            return;
        }
        advertFrames_ = 0;
        for (auto it = Ui().openedPanel.rbegin(); it != Ui().openedPanel.rend(); ++it) {
            BasePanel& panel = **it;
            const std::string_view name = panel.ClassName();
            if (name == "ClassicGamePanel" || name == "LobbyPanel" || name == "TopPanel" ||
                name == "PeripheralsEntrancePanel" || !panel.Root()) {
                continue;
            }
            if (++seen_[&panel] < static_cast<int>(0.6f / FRAME)) {
                return; // the dialog's opening animation ends first
            }
            const PanelEntry* entry = PanelCatalogue::Find(name);
            const std::string_view closeBy = entry ? entry->closeBy.substr(0, entry->closeBy.find(';')) : "";
            std::vector<std::string> buttons;
            if (name == "AutoDaubPanel") {
                buttons.push_back("btn_ads"); // auto-daub for an advert: bingos, the slot machine, clovers
            } else if (name == "PayoutsPanel") {
                buttons.push_back("btn_collect");
            } else if (closeBy == "key back") {
                runtime_->GetInput().TapKey(Engine::Keys::BACK);
                host_->StepFrames(1);
                return;
            } else if (closeBy.rfind("tap ", 0) == 0) {
                buttons.emplace_back(closeBy.substr(4));
            }
            buttons.insert(buttons.end(), {"btn_close", "btn_no"});
            for (const std::string& button : buttons) {
                const Engine::Node* node =
                    button.find('/') != std::string::npos ? runtime_->FindPath(button) : Shown(*panel.Root(), button);
                if (node && node->ActiveInHierarchy()) {
                    Tap(runtime_->PathOf(*node));
                    return;
                }
            }
            return;
        }
    }
    static const Engine::Node* Shown(const Engine::Node& root, std::string_view name) {
        if (root.Name() == name && root.ActiveInHierarchy()) {
            return &root;
        }
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            if (const Engine::Node* found = Shown(*root.Child(i), name)) {
                return found;
            }
        }
        return nullptr;
    }
    void Tap(const std::string& path) {
        Engine::ScriptCommand tap;
        tap.kind = Engine::ScriptCommand::Kind::Tap;
        tap.path = path;
        tap.text = "tap " + path;
        if (!host_->Execute(tap)) {
            host_->StepFrames(1); // not reachable yet (still moving in): the next frame tries again
        }
    }
    template <class F>
    bool Until(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
            if (done()) {
                return true;
            }
            host_->StepFrames(1);
        }
        return done();
    }

    fs::path dataDir_;
    std::unique_ptr<Engine::Runtime> runtime_;
    Main game_;
    std::unique_ptr<Engine::HeadlessHost> host_;
    std::map<const BasePanel*, int> seen_;
    int advertFrames_ = 0;
    static constexpr float ADVERT_SECONDS = 6.0f;
};

int RoundsToPlay() {
    const char* rounds = std::getenv("ZEMBRIN_MEMORY_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 1000;
}

void BM_MemoryOverClassicRounds(benchmark::State& state) {
    const int rounds = RoundsToPlay();
    for (auto _ : state) {
        Session session;
        std::vector<std::pair<int, Memory>> samples;
        for (int round = 1; round <= rounds; ++round) {
            std::string why;
            if (!session.PlayRound(why)) {
                state.SkipWithError(("round " + std::to_string(round) + ": " + why).c_str());
                return;
            }
            if (std::getenv("ZEMBRIN_MEMORY_TRACE") &&
                (round <= 10 || (round <= 100 && round % 10 == 0) || round % 100 == 0)) {
                malloc_trim(0);
                const Memory m = Now();
                std::fprintf(stderr, "round %d rss %.2f heap %.3f assets %zu sprites %zu\n", round,
                             m.resident / 1048576.0, m.heap / 1048576.0, session.AssetCount(), session.SpriteCount());
            }
            if (round == 1 || round == 100 || round == rounds) {
                malloc_trim(0); // what the allocator keeps back is not the game's
                samples.emplace_back(round, Now());
            }
        }
        constexpr double MB = 1024.0 * 1024.0;
        for (const auto& [round, memory] : samples) {
            state.counters["rss_MB_" + std::to_string(round)] = memory.resident / MB;
            state.counters["heap_MB_" + std::to_string(round)] = memory.heap / MB;
        }
        state.counters["rss_growth_MB"] = (samples.back().second.resident - samples.front().second.resident) / MB;
        state.counters["heap_growth_KB"] = (samples.back().second.heap - samples.front().second.heap) / 1024.0;
        state.counters["frames_per_round"] = static_cast<double>(session.Frames()) / rounds;
        state.counters["heap_per_round_B"] =
            (samples.back().second.heap - samples.front().second.heap) / std::max(1, rounds - 1);
    }
}
BENCHMARK(BM_MemoryOverClassicRounds)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
