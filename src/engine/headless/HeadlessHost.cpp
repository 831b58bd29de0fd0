// The headless host: the simulated frame loop and the automation commands.
#include "engine/headless/HeadlessHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SpriteCache.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {
namespace {

// Every shown node with an enabled click listener: its path, and its centre in canvas pixels counted from the
// canvas's top-left corner (where a tap lands), so tools that click a real window can find it. Nodes that take
// drags (lists, page scrollers) go into `dragCentres` the same way, for tools that drag in a real window.
void CollectClickable(const Runtime& runtime, const Node& node, Vec2 canvasTopLeft, nlohmann::ordered_json& out,
                      nlohmann::ordered_json& centres, nlohmann::ordered_json& dragCentres) {
    if (!node.ActiveSelf() || node.IsDestroyed()) {
        return;
    }
    const Vec2 centre = node.WorldCenter();
    const nlohmann::ordered_json at = {std::lround(centre.x - canvasTopLeft.x),
                                       std::lround(canvasTopLeft.y - centre.y)};
    if (const ClickListener* click = node.Click(); click && click->enabled) {
        const std::string path = runtime.PathOf(node);
        out.push_back(path);
        centres[path] = at;
    }
    if (const PointerHandlers* pointer = node.Pointer(); pointer && pointer->onDrag) {
        dragCentres[runtime.PathOf(node)] = at;
    }
    for (const auto& child : node.Children()) {
        CollectClickable(runtime, *child, canvasTopLeft, out, centres, dragCentres);
    }
}

} // namespace

HeadlessHost::HeadlessHost(Runtime& runtime, Application& app, HeadlessOptions options)
    : runtime_(runtime), app_(app), options_(std::move(options)), runner_(runtime, app) {}

HeadlessHost::~HeadlessHost() {
    Shutdown();
}

void HeadlessHost::Boot() {
    using namespace std::chrono;
    const int64_t start =
        options_.startUtcMillis.value_or(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    runtime_.Clock().SetFixed(start);
    runtime_.GetPlatform().SetScreenSize({Runtime::CANVAS_WIDTH, runtime_.CanvasHeight()});
    // A phone's four cores on every machine, so the resource loader's pace (and with it every script's timing)
    // does not depend on where the script runs.
    runtime_.GetPlatform().SetProcessorCount(HEADLESS_PROCESSORS);
    // Screenshots are drawn at the canvas's own size: sprites need no more pixels than that.
    previousRasterScale_ = SpriteCache::RasterScale();
    SpriteCache::SetRasterScale(1.0f);
    // Loads run on worker threads as in the window, but each is waited for at the first look after it started,
    // so what a frame shows never depends on the machine's speed.
    runtime_.Assets().SetDecoders(MakeSdlAssetDecoders());
    runtime_.Assets().SetWaitForLoads(true);
    // Sprites get their pixels the first time a screenshot draws them, unless asked for as the atlases load.
    runtime_.Assets().SetSpritePixels(options_.spritePixelsAtLoad);
    if (options_.spritePixelsAtLoad) {
        runtime_.Assets().SetRasterCache(runtime_.DataDir() / Runtime::SPRITE_CACHE_FOLDER);
    }
    runner_.Create();
    runner_.Start();
}

bool HeadlessHost::StepFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        if ((options_.frames && framesRun_ >= *options_.frames) || runtime_.QuitRequested()) {
            budgetSpent_ = true;
            return false;
        }
        // The pinned device clock moves on with the frame (Runtime::Step).
        runner_.Frame(options_.step);
        ++framesRun_;
    }
    return true;
}

uint64_t HeadlessHost::FramesFor(float seconds) const {
    return static_cast<uint64_t>(std::llround(static_cast<double>(seconds) / options_.step));
}

std::optional<std::filesystem::path> HeadlessHost::Output(const std::string& name, std::string& why) const {
    const std::filesystem::path file(name);
    if (options_.screenshotDir.empty()) {
        // No folder was given: the data folder, never the current one (often the source tree).
        return file.is_absolute() ? file : runtime_.DataDir() / file;
    }
    if (file.is_absolute() || file.has_root_name() || file.has_root_directory()) {
        why = "the file " + name + " must be a name inside the screenshot folder, not an absolute path";
        return std::nullopt;
    }
    for (const auto& part : file) {
        if (part == "..") {
            why = "the file " + name + " must stay inside the screenshot folder (no \"..\")";
            return std::nullopt;
        }
    }
    return options_.screenshotDir / file;
}

void HeadlessHost::MoveClock(const ScriptCommand& command) {
    if (command.inBackground) {
        runner_.Pause(true);
    }
    runtime_.Clock().Elapse(command.clockMillis);
    if (command.inBackground) {
        runner_.Pause(false);
    }
    StepFrames(1);
}

bool HeadlessHost::Fail(const ScriptCommand& command, const std::string& why) {
    error_ =
        options_.script.filename().string() + ":" + std::to_string(command.line) + ": " + command.text + ": " + why;
    return false;
}

bool HeadlessHost::PressReaches(const Node& target, std::string& why) const {
    const Vec2 centre = target.WorldCenter();
    Node* hit = runtime_.Events().HitTest(centre);
    if (!hit) {
        return true; // nothing takes the press, so nothing else takes it either
    }
    // The press reaches the node when it lands on the node or inside it, or on a parent of it that the node
    // only decorates (a label without a hit area of its own inside a button).
    if (hit->IsUnder(&target) || target.IsUnder(hit)) {
        return true;
    }
    why = "the press is taken by " + runtime_.PathOf(*hit);
    return false;
}

bool HeadlessHost::Execute(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    auto findShown = [&](Node*& node) {
        if (const std::string why = CheckNodePath(command.path); !why.empty()) {
            return Fail(command, why);
        }
        node = runtime_.FindPath(command.path);
        if (!node) {
            return Fail(command, "node " + command.path + " does not exist");
        }
        if (!node->ActiveInHierarchy()) {
            return Fail(command, "node " + command.path + " is hidden");
        }
        return true;
    };
    switch (command.kind) {
    case Kind::Wait:
        if (!(command.seconds >= 0.0f && command.seconds <= ScriptCommand::MAX_WAIT_SECONDS)) {
            return Fail(command, "wait needs 0 to 86400 seconds (a day)");
        }
        StepFrames(FramesFor(command.seconds));
        return true;
    case Kind::Clock:
        if (command.clockMillis < 0 ||
            static_cast<double>(command.clockMillis) > ScriptCommand::MAX_CLOCK_SECONDS * 1000.0) {
            return Fail(command, "clock needs 0 to 31622400 seconds (a year)");
        }
        MoveClock(command);
        return true;
    case Kind::Expect: {
        Node* node = nullptr;
        return findShown(node);
    }
    case Kind::Tap:
    case Kind::Drag: {
        if (command.kind == Kind::Drag &&
            !(command.seconds >= 0.0f && command.seconds <= ScriptCommand::MAX_WAIT_SECONDS)) {
            return Fail(command, "a drag takes 0 to 86400 seconds (a day)");
        }
        Node* node = nullptr;
        if (!findShown(node)) {
            return false;
        }
        std::string why;
        if (!PressReaches(*node, why)) {
            return Fail(command, why);
        }
        const Vec2 centre = node->WorldCenter();
        Input& input = runtime_.GetInput();
        input.QueuePointer({PointerEvent::Kind::Down, centre});
        StepFrames(1);
        Vec2 pos = centre;
        if (command.kind == Kind::Drag) {
            const uint64_t frames = std::max<uint64_t>(1, FramesFor(command.seconds));
            const Vec2 stepDelta{command.dx / static_cast<float>(frames), command.dy / static_cast<float>(frames)};
            for (uint64_t i = 0; i < frames; ++i) {
                pos += stepDelta;
                input.QueuePointer({PointerEvent::Kind::Move, pos});
                StepFrames(1);
            }
        }
        input.QueuePointer({PointerEvent::Kind::Up, pos});
        StepFrames(1);
        return true;
    }
    case Kind::KeyBack:
        runtime_.GetInput().TapKey(Keys::BACK);
        StepFrames(1);
        return true;
    case Kind::Shot: {
        std::string why;
        const std::optional<std::filesystem::path> file = Output(command.path, why);
        if (!file) {
            return Fail(command, why);
        }
        if (!Screenshot(*file)) {
            return Fail(command, "cannot write the screenshot " + file->string());
        }
        return true;
    }
    case Kind::Dump: {
        std::string why;
        const std::optional<std::filesystem::path> output = Output(command.path, why);
        if (!output) {
            return Fail(command, why);
        }
        const std::filesystem::path& file = *output;
        if (file.has_parent_path()) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << Dump().dump(2) << '\n';
        if (!out) {
            return Fail(command, "cannot write the dump " + file.string());
        }
        return true;
    }
    }
    return Fail(command, "unknown command");
}

bool HeadlessHost::Screenshot(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const int height = static_cast<int>(std::lround(runtime_.CanvasHeight()));
    if (!renderer_ || rendererHeight_ != height) {
        renderer_ =
            std::make_unique<SoftwareRenderer>(static_cast<int>(Runtime::CANVAS_WIDTH), height, runtime_.AssetDir());
        renderer_->Tree().UseDecodedSprites(&runtime_.DecodedSprites());
        rendererHeight_ = height;
    }
    renderer_->Render(runtime_.Canvas(), &runtime_.Overlay());
    const bool saved = renderer_->SavePng(file);
    // The game holds the decoded sprites: between shots the renderer keeps no copy of its own.
    renderer_->Tree().ReleaseDecodedSprites();
    return saved;
}

nlohmann::ordered_json HeadlessHost::Dump() const {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    dump["frame"] = runtime_.Time().frameCount;
    dump["panels"] = nlohmann::ordered_json::array();
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    nlohmann::ordered_json centres = nlohmann::ordered_json::object();
    nlohmann::ordered_json dragCentres = nlohmann::ordered_json::object();
    const Node& canvas = runtime_.Canvas();
    const Rect box = canvas.LocalRect();
    const Vec2 topLeft = canvas.LocalToWorld().Apply({box.x, box.y + box.h});
    for (const auto& child : canvas.Children()) {
        CollectClickable(runtime_, *child, topLeft, nodes, centres, dragCentres);
    }
    for (const auto& child : const_cast<Runtime&>(runtime_).Overlay().Children()) {
        CollectClickable(runtime_, *child, topLeft, nodes, centres, dragCentres);
    }
    dump["nodes"] = nodes;
    dump["centres"] = centres;
    dump["dragCentres"] = dragCentres;
    dump["record"] = nullptr;
    dump["round"] = nullptr;
    dump["time"] = {{"seconds", runtime_.Time().timeSinceStart},
                    {"deviceUtc", const_cast<Runtime&>(runtime_).Clock().UtcSeconds()}};
    if (options_.dumpProvider) {
        options_.dumpProvider(dump);
    }
    return dump;
}

void HeadlessHost::Shutdown() {
    runner_.Destroy();
}

int HeadlessHost::Run() {
    ScriptParseResult script;
    if (!options_.script.empty()) {
        script = LoadScript(options_.script);
        if (!script.Ok()) {
            error_ = script.error;
            std::fprintf(stderr, "%s\n", error_.c_str());
            return 1;
        }
    }
    // A file the script may not write is refused before anything runs.
    for (const ScriptCommand& command : script.commands) {
        std::string why;
        if ((command.kind == ScriptCommand::Kind::Shot || command.kind == ScriptCommand::Kind::Dump) &&
            !Output(command.path, why)) {
            Fail(command, why);
            std::fprintf(stderr, "%s\n", error_.c_str());
            return 1;
        }
    }
    Boot();
    // One frame so the first screen exists before the script looks at it.
    StepFrames(1);
    for (const ScriptCommand& command : script.commands) {
        if (budgetSpent_) {
            break;
        }
        if (!Execute(command)) {
            std::fprintf(stderr, "%s\n", error_.c_str());
            Shutdown();
            return 1;
        }
    }
    if (options_.frames && framesRun_ < *options_.frames && !budgetSpent_) {
        StepFrames(*options_.frames - framesRun_);
    }
    Shutdown();
    return 0;
}

} // namespace Zembrin::Engine
