// The whole game as a player starts it, each run a fresh process: from process start to the lobby's first frame
// (headless, and in a window with the sprites drawn anew or read back from the raster cache, beside a bare SDL
// program that opens a window and presents one frame), and the peak memory of a headless run through the whole
// first session. The game is the built zembrin-bingo; its data folder is made once with the terms accepted, so every
// start goes through loading. A start's time is taken when the game says on its standard output that the lobby's
// first frame is there (--quit-when-open); `median_ms` is the median of those times, `exit_ms` the median of the
// whole processes, their shut-down included.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    double seconds = 0.0;      // to the process's end
    double markSeconds = -1.0; // to the line it was asked to watch for on its standard output (-1: none came)
    long peakKilobytes = 0;
};

// Runs `program` with these arguments and waits for it: its wall time, when it printed a line starting with `mark`
// (when one is given), and its own peak resident memory.
ChildRun Run(const char* program, const std::vector<std::string>& args, const std::string& mark = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    // The child's output, line by line as it comes, until it closes (the process has ended) or a minute passes.
    std::string pending;
    for (;;) {
        pollfd poll{out[0], POLLIN, 0};
        const int ready = ::poll(&poll, 1, 100);
        if (since() > 60.0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            if (!mark.empty() && run.markSeconds < 0 && pending.compare(0, mark.size(), mark) == 0) {
                run.markSeconds = since();
            }
        }
    }
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = since();
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && since() <= 60.0;
    return run;
}

ChildRun RunGame(const std::vector<std::string>& args, const std::string& mark = {}) {
    return Run(ZEMBRIN_GAME_BINARY, args, mark);
}

// The game's line at the lobby's first frame.
const std::string LOBBY_MARK = "first frame of LobbyPanel";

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

// The runs of one benchmark so far: their times (to the mark, else to the end) and their whole lengths.
struct Runs {
    std::vector<double> times;
    std::vector<double> exits;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time of a run is to its mark when it has one (a start to the lobby's first frame), else to its end. The
// medians are kept as counters, so that one slow run on a shared machine does not move the figure quoted.
void Report(benchmark::State& state, const ChildRun& run, Runs& runs) {
    const double time = run.markSeconds >= 0 ? run.markSeconds : run.seconds;
    state.SetIterationTime(time);
    state.counters["peak_MB"] = static_cast<double>(run.peakKilobytes) / 1024.0;
    runs.times.push_back(time * 1000.0);
    runs.exits.push_back(run.seconds * 1000.0);
    state.counters["median_ms"] = Median(runs.times);
    state.counters["exit_ms"] = Median(runs.exits);
}

// The raster cache as a start finds it: empty (the first start after installing, or on a screen of a new scale)
// or as the start before left it.
enum Cache { COLD = 0, WARM = 1 };
void PrepareCache(const fs::path& data, int64_t cache) {
    if (cache == COLD) {
        fs::remove_all(data / "sprite-cache");
    }
}

// Windows on the offscreen video driver unless a display is there (tools/window-shot.sh gives one).
void UseWindowDrivers() {
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The headless host rasterises no sprite unless a screenshot draws it, so its start does not depend on the raster
// cache.
void BM_HeadlessStartToLobby(benchmark::State& state) {
    const fs::path data = AcceptedDataDir() / "data";
    Runs runs;
    for (auto _ : state) {
        const ChildRun run =
            RunGame({"--headless", "--data-dir", data.string(), "--quit-when-open", "LobbyPanel"}, LOBBY_MARK);
        if (!run.ok || run.markSeconds < 0) {
            state.SkipWithError("the game did not reach the lobby");
            return;
        }
        Report(state, run, runs);
    }
}
BENCHMARK(BM_HeadlessStartToLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Target: under 0.6 s with the raster cache warm (the game's own waits counted: the lobby opens a quarter of a
// second after the last loading step).
void BM_WindowStartToLobby(benchmark::State& state) {
    UseWindowDrivers();
    const fs::path data = AcceptedDataDir() / "data";
    RunGame({"--data-dir", data.string(), "--quit-when-open", "LobbyPanel"}); // fills the cache at the window's scale
    Runs runs;
    for (auto _ : state) {
        PrepareCache(data, state.range(0));
        const ChildRun run = RunGame({"--data-dir", data.string(), "--quit-when-open", "LobbyPanel"}, LOBBY_MARK);
        if (!run.ok || run.markSeconds < 0) {
            state.SkipWithError("the window did not reach the lobby");
            return;
        }
        Report(state, run, runs);
    }
}
BENCHMARK(BM_WindowStartToLobby)
    ->Arg(COLD)
    ->Arg(WARM)
    ->ArgName("warm_cache")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The yardstick: a bare SDL program that opens a window of the same size and presents one frame (process start to
// its end).
void BM_BareSdlWindow(benchmark::State& state) {
    UseWindowDrivers();
    Runs runs;
    for (auto _ : state) {
        const ChildRun run = Run(ZEMBRIN_BARE_WINDOW, {});
        if (!run.ok) {
            state.SkipWithError("the bare SDL program did not open its window");
            return;
        }
        Report(state, run, runs);
    }
}
BENCHMARK(BM_BareSdlWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The peak memory of a headless first session: the terms, loading, the lobby, a four-card round played to its
// summary, the settings and the shop (the play-through the tests run). Argument 1 keeps the script's screenshots,
// drawn by a renderer that rasterises each sprite it shows the first time it shows it; 0 is the game alone,
// which then holds no sprite pixels at all.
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
    Runs runs;
    for (auto _ : state) {
        fs::remove_all(data);
        const ChildRun run = RunGame({"--headless", "--data-dir", data.string(), "--seed", "7", "--script",
                                      script.string(), "--screenshot-dir", (AcceptedDataDir() / "shots").string()});
        if (!run.ok) {
            state.SkipWithError("the scripted round failed");
            return;
        }
        Report(state, run, runs);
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
