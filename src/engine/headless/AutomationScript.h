// The automation host's script: one command a line, run against a headless game.
//
//   wait SECONDS            advance the simulated clock
//   tap PATH                press and release at the centre of the node, hit-tested as a finger would
//   drag PATH DX DY SECONDS press on the node, move by (DX, DY) logical pixels over that time, release
//   key back               one press of the back key
//   expect PATH            fail unless the node exists and is shown
//   shot FILE.png          a screenshot of the canvas
//   dump FILE.json         the state as JSON
// Blank lines and lines starting with '#' are skipped. A failing command stops the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Zembrin::Engine {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, KeyBack, Expect, Shot, Dump };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line in the script
    std::string text;      // the line as written, for messages
    std::string path;      // node path, or file for shot and dump
    float seconds = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;     // "<file>:<line>: ..." when a line is not a command
    bool Ok() const { return error.empty(); }
};

ScriptParseResult ParseScript(const std::string& source, const std::string& fileName);
ScriptParseResult LoadScript(const std::filesystem::path& file);

} // namespace Zembrin::Engine
