// The whole game as a player starts it, each run a fresh process: from process start to the lobby's first frame
// (headless, and in a window), and the peak memory of a headless run through a four-card round. The game is the
// built zembrin-bingo; its data folder is made once with the terms accepted, so every start goes through loading.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    bool ok = false;
    double seconds = 0.0;
    long peakKilobytes = 0;
};

// Runs the game with these arguments and waits for it: its wall time and its own peak resident memory.
ChildRun RunGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{ZEMBRIN_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    // A run that never gets where it should is stopped after a minute and counts as failed.
    int status = 0;
    struct rusage usage {};
    pid_t waited = 0;
    while ((waited = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
            ::kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return run;
        }
        ::usleep(1000);
    }
    if (waited != pid) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A data folder where the terms were accepted once, so starts go straight to loading.
const fs::path& AcceptedDataDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("zembrin-startup-bench-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        // The folder goes when the benchmark ends.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("zembrin-startup-bench-" + std::to_string(::getpid())), ec);
        });
        const fs::path script = d / "accept.script";
        std::ofstream(script) << "wait 0.5\ntap Popup/PrivacyPanel/node_main/btn_close\nwait 2\n";
        RunGame({"--headless", "--data-dir", (d / "data").string(), "--script", script.string()});
        return d;
    }();
    return dir;
}

void Report(benchmark::State& state, const ChildRun& run) {
    state.SetIterationTime(run.seconds);
    state.counters["peak_MB"] = static_cast<double>(run.peakKilobytes) / 1024.0;
}

void BM_HeadlessStartToLobby(benchmark::State& state) {
    const fs::path data = AcceptedDataDir() / "data";
    for (auto _ : state) {
        const ChildRun run = RunGame({"--headless", "--data-dir", data.string(), "--quit-when-open", "LobbyPanel"});
        if (!run.ok) {
            state.SkipWithError("the game did not reach the lobby");
            return;
        }
        Report(state, run);
    }
}
BENCHMARK(BM_HeadlessStartToLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// In a window: on the offscreen video driver unless a display is there (tools/window-shot.sh gives one).
void BM_WindowStartToLobby(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path data = AcceptedDataDir() / "data";
    for (auto _ : state) {
        const ChildRun run = RunGame({"--data-dir", data.string(), "--quit-when-open", "LobbyPanel"});
        if (!run.ok) {
            state.SkipWithError("the window did not reach the lobby");
            return;
        }
        Report(state, run);
    }
}
BENCHMARK(BM_WindowStartToLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peak memory of a headless first session: the terms, loading, the lobby, a four-card round played to its
// summary, the settings and the shop (the play-through the tests run). Argument 1 keeps the script's screenshots,
// whose renderer holds a copy of every sprite and text it drew; 0 is the game alone.
void BM_FourCardRoundPeakMemory(benchmark::State& state) {
    const fs::path data = AcceptedDataDir() / "round";
    const fs::path script = AcceptedDataDir() / (state.range(0) ? "session.script" : "session-noshots.script");
    {
        std::ifstream in(ZEMBRIN_PLAYTHROUGH_SCRIPT);
        std::ofstream out(script);
        for (std::string line; std::getline(in, line);) {
            if (state.range(0) || line.rfind("shot ", 0) != 0) {
                out << line << '\n';
            }
        }
    }
    for (auto _ : state) {
        fs::remove_all(data);
        const ChildRun run = RunGame({"--headless", "--data-dir", data.string(), "--seed", "7", "--script",
                                      script.string(), "--screenshot-dir", (AcceptedDataDir() / "shots").string()});
        if (!run.ok) {
            state.SkipWithError("the scripted round failed");
            return;
        }
        Report(state, run);
    }
}
BENCHMARK(BM_FourCardRoundPeakMemory)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("screenshots")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
