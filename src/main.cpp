// The composition root: reads the command line, builds the runtime and the game, and hands them to the
// window host or the headless host.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/AutomationDump.h"
#include "app/Main.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/sdl/SdlWindowHost.h"

namespace {

// Printed to standard output for --help, and to standard error after an unknown option or one
// whose value is missing. The limits and defaults in this text are plain words, not built from the
// constants below, so a change to one of those has to be made here too.
constexpr const char* USAGE = R"(usage: zembrin-bingo [options]
  --headless            run without a window, on a simulated clock
  --data-dir DIR        where the player's record, logs and analytics are kept
  --seed N              derive every random generator from N
  --script FILE         run the automation script FILE (headless)
  --screenshot-dir DIR  where shot and dump write their files, never outside it (headless; default: the data
                        folder)
  --frames N            stop after N frames (headless; without it a script run stops at its end)
  --fps N               simulated frames a second, 10 to 240 (headless; default 60)
  --screen WxH          the screen's pixel size (at most 8192 a side and 4 times as tall as wide); its
                        shape sets the canvas height (default 720x1280)
  --asset-dir DIR       load the game's assets from the folder DIR
  --quit-when-open NAME end the run after the first frame that shows the panel class NAME (e.g. LobbyPanel),
                        saying so on standard output
  --help                this text
)";

// The largest screen side taken: beyond every real display, and a canvas of that shape still fits in memory.
constexpr int MAX_SCREEN_SIDE = 8192;
// The simulated frame rates taken: a slow phone's to a fast display's.
constexpr int MIN_FPS = 10;
constexpr int MAX_FPS = 240;
// The tallest screen shape taken (height to width); phones are below 3.
constexpr int MAX_SCREEN_SHAPE = 4;

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it cannot use, so "12ab" reads 12 but leaves its end pointer short of the text's end
// and fails, as do empty text, a leading space or "+", and a value out of range. A minus sign
// passes only for signed types. `out` may already be changed on failure, so callers drop it then.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// What Parse collects for main: `runtime` goes to the Runtime in both modes, `headlessOptions`
// only to the headless host. The screen size sets the canvas height in both modes, but the
// window's size only when `screenGiven` is set.
struct CommandLine {
    bool headless = false;
    Zembrin::Engine::RuntimeOptions runtime;
    Zembrin::Engine::HeadlessOptions headlessOptions;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Tells an explicit 720x1280 from the same numbers left as defaults.
    bool screenGiven = false;
    // Kept because the step alone does not show whether --fps was passed, which the check for
    // --headless after the loop has to know.
    bool fpsGiven = false;
    std::string quitWhenOpen;
};

// Parses the arguments; on a mistake prints why and returns nothing.
std::optional<CommandLine> Parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the argument after the option and moves `i` on, so the loop does not read it as an
        // option itself. Whatever follows is taken as it stands: "--data-dir --headless" names a
        // folder called "--headless". Returns null, with the message already printed, when nothing
        // follows.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", name, USAGE);
                return nullptr;
            }
            return argv[++i];
        };
        // Ends the program at once, so later arguments are not read and the checks after the loop
        // do not run; a mistake earlier on the line still wins.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v)
                return std::nullopt;
            cl.runtime.dataDir = v;
        } else if (arg == "--asset-dir") {
            const char* v = value("--asset-dir");
            if (!v)
                return std::nullopt;
            cl.runtime.assetDir = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            uint32_t seed = 0;
            // The null test must come first, since a string_view cannot be made from a null
            // pointer. With an unsigned target "-1" is refused as well.
            if (!v || !ParseNumber(v, seed)) {
                std::fprintf(stderr, "--seed needs a whole number from 0 to 4294967295\n");
                return std::nullopt;
            }
            cl.runtime.seed = seed;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v)
                return std::nullopt;
            cl.headlessOptions.script = v;
        } else if (arg == "--screenshot-dir") {
            const char* v = value("--screenshot-dir");
            if (!v)
                return std::nullopt;
            cl.headlessOptions.screenshotDir = v;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            uint64_t frames = 0;
            if (!v || !ParseNumber(v, frames)) {
                std::fprintf(stderr, "--frames needs a whole number\n");
                return std::nullopt;
            }
            cl.headlessOptions.frames = frames;
        } else if (arg == "--fps") {
            const char* v = value("--fps");
            int fps = 0;
            if (!v || !ParseNumber(v, fps) || fps < MIN_FPS || fps > MAX_FPS) {
                std::fprintf(stderr, "--fps needs a whole number from %d to %d\n", MIN_FPS, MAX_FPS);
                return std::nullopt;
            }
            // The host takes seconds per frame, not a rate: 60 becomes about 0.0167.
            cl.headlessOptions.step = 1.0f / static_cast<float>(fps);
            cl.fpsGiven = true;
        } else if (arg == "--screen") {
            const char* v = value("--screen");
            if (!v)
                return std::nullopt;
            const std::string_view s = v;
            // Splits at the first lowercase "x": "1080x2400" gives "1080" and "2400". In
            // "1080x2400x3" the second part is "2400x3", which ParseNumber refuses.
            const size_t x = s.find('x');
            if (x == std::string_view::npos || !ParseNumber(s.substr(0, x), cl.screenWidth) ||
                !ParseNumber(s.substr(x + 1), cl.screenHeight) || cl.screenWidth <= 0 || cl.screenHeight <= 0) {
                std::fprintf(stderr, "--screen needs WIDTHxHEIGHT, for example 1080x2400\n");
                return std::nullopt;
            }
            // Has to stay ahead of the shape check: with sides of at most 8192 the product there
            // is at most 32768 and cannot overflow.
            if (cl.screenWidth > MAX_SCREEN_SIDE || cl.screenHeight > MAX_SCREEN_SIDE) {
                std::fprintf(stderr, "--screen takes at most %d pixels on a side\n", MAX_SCREEN_SIDE);
                return std::nullopt;
            }
            // Multiplies rather than divides, because whole-number division would round down:
            // 720x2880 passes and 720x2881 does not, though 2881 / 720 is also 4.
            if (cl.screenHeight > MAX_SCREEN_SHAPE * cl.screenWidth) {
                // The canvas is 720 wide and as tall as the shape: a sliver would make a canvas of gigabytes.
                std::fprintf(stderr, "--screen may be at most %d times as tall as it is wide\n", MAX_SCREEN_SHAPE);
                return std::nullopt;
            }
            cl.screenGiven = true;
        } else if (arg == "--quit-when-open") {
            const char* v = value("--quit-when-open");
            if (!v)
                return std::nullopt;
            cl.quitWhenOpen = v;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", argv[i], USAGE);
            return std::nullopt;
        }
    }
    // Checks that involve several options wait until the loop is done, so the options may come in
    // any order.
    if (!cl.headless && (!cl.headlessOptions.script.empty() || cl.headlessOptions.frames || cl.fpsGiven)) {
        std::fprintf(stderr, "--script, --frames and --fps need --headless\n");
        return std::nullopt;
    }
    // Without one of these three a headless run would have nothing given to end it.
    if (cl.headless && cl.headlessOptions.script.empty() && !cl.headlessOptions.frames && cl.quitWhenOpen.empty()) {
        std::fprintf(stderr, "a headless run needs --script, --frames or --quit-when-open\n");
        return std::nullopt;
    }
    if (!cl.runtime.assetDir.empty()) {
        std::error_code error;
        // The overload with an error code returns false on a file system error instead of
        // throwing, so that case ends in the same message.
        if (!std::filesystem::is_directory(cl.runtime.assetDir, error)) {
            std::fprintf(stderr, "--asset-dir %s is not a folder\n", cl.runtime.assetDir.string().c_str());
            return std::nullopt;
        }
    }
    if (!cl.headlessOptions.script.empty()) {
        std::error_code error;
        const std::filesystem::path& script = cl.headlessOptions.script;
        // Opening the file tests that it can be read, which its type alone does not tell; the
        // temporary stream closes again at once.
        if (!std::filesystem::is_regular_file(script, error) || !std::ifstream(script).is_open()) {
            std::fprintf(stderr, "--script %s is not a file that can be read\n", script.string().c_str());
            return std::nullopt;
        }
    }
    if (cl.headless && cl.headlessOptions.script.empty() && !cl.headlessOptions.frames) {
        // Waiting for a panel: a minute of game time at most.
        cl.headlessOptions.frames = static_cast<uint64_t>(std::lround(60.0 / cl.headlessOptions.step));
    }
    return cl;
}

} // namespace

// Returns 2 for a bad command line, otherwise what the chosen host returns.
int main(int argc, char** argv) {
    std::optional<CommandLine> cl = Parse(argc, argv);
    if (!cl) {
        return 2;
    }
#ifndef NDEBUG
    Zembrin::Engine::Log::SetEcho(true);
#endif
    using Zembrin::Engine::Runtime;
    // Must be set before the Runtime is constructed from these options on the next line.
    cl->runtime.canvasHeight = Zembrin::Engine::CanvasHeightFor(cl->screenWidth, cl->screenHeight);
    Runtime runtime(cl->runtime);
    // The runtime is made current before the game is constructed. Being declared first, it is also
    // destroyed last, so it outlives the game and the host.
    runtime.MakeCurrent();
    Zembrin::Main game;
    game.quitWhenOpen = cl->quitWhenOpen;
    if (cl->headless) {
        // Only the headless path plugs in the game's dump function, which reaches the host through
        // this option.
        cl->headlessOptions.dumpProvider = Zembrin::AutomationDump::Fill;
        Zembrin::Engine::HeadlessHost host(runtime, game, cl->headlessOptions);
        return host.Run();
    }
    Zembrin::Engine::WindowOptions window;
    // Without --screen the window host picks its own size (fitted to the display); with it, that size.
    if (cl->screenGiven) {
        window.width = cl->screenWidth;
        window.height = cl->screenHeight;
    }
    return Zembrin::Engine::RunWindow(runtime, game, window);
}
