// The headless host: runs the game on a simulated clock with a fixed step, as fast as the machine allows,
// with scripted input and screenshots rendered by the software renderer. No display, no audio device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/headless/AutomationScript.h"

namespace Zembrin::Engine {

class Application;
class SoftwareRenderer;

struct HeadlessOptions {
    float step = 1.0f / 60.0f;      // seconds per simulated frame
    std::optional<uint64_t> frames; // stop after this many frames
    std::filesystem::path script;   // commands to run; empty runs no script
    // Where shot and dump write: a file name relative to this folder, never outside it. Left empty, relative
    // names go into the data folder and absolute ones stand as written.
    std::filesystem::path screenshotDir;
    std::optional<int64_t> startUtcMillis; // the simulated device clock's start; default: now
    // Sprites rasterised as their atlases load, as the window does (true), instead of the first time a screenshot
    // draws them (false, the default: a session whose screenshots show a few screens holds the pixels of those
    // alone, and one without screenshots holds none).
    bool spritePixelsAtLoad = false;
    // Adds the game's members to a dump ("panels", "record", "round", "time").
    std::function<void(nlohmann::ordered_json& dump)> dumpProvider;
};

class HeadlessHost {
public:
    // The processor count the game is told in a headless run.
    static constexpr int HEADLESS_PROCESSORS = 4;

    HeadlessHost(Runtime& runtime, Application& app, HeadlessOptions options);
    ~HeadlessHost();

    // Boots the game, runs the script and the frame budget, shuts down. 0 on success; 1 when a command failed
    // (the message is in LastError and on standard error).
    int Run();

    // --- driving by hand (tests) ---
    void Boot();
    // Steps frames; false once the frame budget is used up.
    bool StepFrames(uint64_t count);
    // Runs one command; false with LastError set when it fails.
    bool Execute(const ScriptCommand& command);
    bool Screenshot(const std::filesystem::path& file);
    nlohmann::ordered_json Dump() const;
    void Shutdown();

    const std::string& LastError() const { return error_; }
    uint64_t FramesRun() const { return framesRun_; }
    Runner& GetRunner() { return runner_; }

    // Whether a press at the centre of `target` would reach it; when not, `why` says what takes it.
    bool PressReaches(const Node& target, std::string& why) const;

    // Where shot or dump writes `name`; nothing, with `why` set, for a name that would leave the screenshot
    // folder (an absolute path or one through "..").
    std::optional<std::filesystem::path> Output(const std::string& name, std::string& why) const;

private:
    bool Fail(const ScriptCommand& command, const std::string& why);
    uint64_t FramesFor(float seconds) const;
    // Runs one clock command: the clock moves on without frames (in the background when asked), then one frame.
    void MoveClock(const ScriptCommand& command);

    Runtime& runtime_;
    Application& app_;
    HeadlessOptions options_;
    Runner runner_;
    uint64_t framesRun_ = 0;
    bool budgetSpent_ = false;
    std::string error_;
    // Made at the first screenshot and kept, so texts and the sprites nobody decoded are rasterised once per run;
    // the textures it makes from the game's decoded sprites go after each shot.
    std::unique_ptr<SoftwareRenderer> renderer_;
    int rendererHeight_ = 0;
    float previousRasterScale_ = 0.0f;
};

} // namespace Zembrin::Engine
