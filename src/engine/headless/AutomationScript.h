// The automation host's script: one command a line, run against a headless game.
//
//   wait SECONDS            advance the simulated clock frame by frame (a day at most)
//   tap PATH                press and release at the centre of the node, hit-tested as a finger would
//   drag PATH DX DY SECONDS press on the node, move by (DX, DY) logical pixels over that time, release
//   key back                one press of the back key
//   expect PATH             fail unless the node exists and is shown
//   shot FILE.png           a screenshot of the canvas
//   dump FILE.json          the state as JSON
//   clock SECONDS           the device's clock (and the time the game has run) moves on that far without the
//                           frames between, then one frame runs (a year at most)
//   clock pause SECONDS     the same with the game in the background meanwhile (paused, clock moved, resumed)
// Blank lines and lines starting with '#' are skipped. A failing command stops the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zembrin::Engine {

struct ScriptCommand {
    // Frames of simulated time one wait or drag may run: a day. Further is what clock is for.
    static constexpr float MAX_WAIT_SECONDS = 86400.0f;
    // How far one clock command may move the clock: a year (of 366 days).
    static constexpr double MAX_CLOCK_SECONDS = 366.0 * 86400.0;

    enum class Kind { Wait, Tap, Drag, KeyBack, Expect, Shot, Dump, Clock };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line in the script
    std::string text;      // the line as written, for messages
    std::string path;      // node path, or file for shot and dump
    float seconds = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int64_t clockMillis = 0;   // clock: how far the clock moves
    bool inBackground = false; // clock pause: the game is in the background meanwhile
};

// Why a node path cannot name a node ("" when it can be looked up): an occurrence index ("#N" after a name)
// that is not a number from 1 to 2^31 - 1.
std::string CheckNodePath(std::string_view path);

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;     // "<file>:<line>: ..." when a line is not a command
    bool Ok() const { return error.empty(); }
};

ScriptParseResult ParseScript(const std::string& source, const std::string& fileName);
ScriptParseResult LoadScript(const std::filesystem::path& file);

} // namespace Zembrin::Engine
