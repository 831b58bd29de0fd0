// The runtime: builds the engine's services, resolves node paths, and runs the engine's part of each frame.
#include "engine/core/Runtime.h"

#include <cassert>
#include <cstdlib>
#include <cmath>
#include <random>

#include "engine/core/AnalyticsSink.h"
#include "engine/core/Application.h"
#include "engine/core/Audio.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/RecordingAudio.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Settings.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/Statics.h"
#include "engine/core/Templates.h"

namespace Zembrin::Engine {
namespace {

// Holds the pointer to the runtime that game code reaches, and builds, steps and tears down the
// services behind it. The constructor makes the services in order of need, since later ones take
// references to earlier ones, and the destructor takes them apart with the node trees last. Step
// advances time first, then lets web replies, input, the game, tweens, adverts and clips act on
// the trees, and removes destroyed nodes at the end. Runner wraps this in a guarded life cycle:
// Create or Adopt comes first, and frames run only between start and destruction while not paused.
Runtime* current = nullptr;

// Initialising this constant is what registers the reset, which leaves no runtime current; its
// value carries no meaning.
const bool registered = Statics::RegisterReset("engine.runtime", [] { current = nullptr; });

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/zembrin-bingo;
// with neither variable the folder lies under the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "zembrin-bingo";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "zembrin-bingo";
    }
    return std::filesystem::current_path() / "zembrin-data";
}

std::unique_ptr<Node> MakeRoot(const char* name, float height) {
    auto root = std::make_unique<Node>(name);
    root->sizeDelta = {Runtime::CANVAS_WIDTH, height};
    return root;
}

} // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    (void)registered;
    if (options_.assetDir.empty()) {
        options_.assetDir = ZEMBRIN_DEFAULT_ASSET_DIR;
    }
    if (options_.dataDir.empty()) {
        options_.dataDir = DefaultDataDir();
    }
    // The error code keeps a failed creation from throwing: it is logged and the runtime is built
    // all the same. Without writeFiles nothing is created and the code stays clear.
    std::error_code ec;
    if (options_.writeFiles) {
        std::filesystem::create_directories(options_.dataDir, ec);
    }
    if (ec) {
        Log::Error("Cannot create the data folder " + options_.dataDir.string() + ": " + ec.message());
    }
    canvas_ = MakeRoot("Canvas", options_.canvasHeight);
    overlay_ = MakeRoot("Overlay", options_.canvasHeight);
    // The event system is given bare pointers, so the roots are never replaced later;
    // SetCanvasHeight only changes their size.
    events_.SetRoots({canvas_.get(), overlay_.get()});
    scheduler_ = std::make_unique<Scheduler>();
    // Two streams come from one seed, so an extra cosmetic draw does not shift the numbers the
    // game draws.
    if (options_.seed) {
        gameRandom_ = std::make_unique<RandomGenerator>(RandomGenerator::Derive(*options_.seed, 1));
        cosmeticRandom_ = std::make_unique<RandomGenerator>(RandomGenerator::Derive(*options_.seed, 2));
    } else {
        std::random_device device;
        gameRandom_ = std::make_unique<RandomGenerator>(device());
        cosmeticRandom_ = std::make_unique<RandomGenerator>(device());
    }
    prefs_ =
        std::make_unique<PrefStore>(options_.writeFiles ? options_.dataDir / "prefs.json" : std::filesystem::path());
    settings_ = std::make_unique<Settings>(
        Settings::Load(options_.assetDir, options_.dataDir, options_.loadSettingsFromEnvironment));
    platform_ = std::make_unique<Platform>(*prefs_);
    templates_ = std::make_unique<Templates>(options_.assetDir);
    http_ = std::make_unique<HttpClient>();
    // The adverts and the store keep to the overlay and settings made above, so those must exist
    // by now.
    ads_ = std::make_unique<SandboxAds>(*overlay_, *settings_);
    store_ = std::make_unique<SandboxStore>(*overlay_, *settings_, *prefs_);
    // Null installs the muted backend, so GetAudio has something to return before a host brings a
    // device.
    SetAudio(nullptr);
    analytics_ = std::make_unique<AnalyticsSink>(options_.writeFiles ? options_.dataDir / "analytics.jsonl"
                                                                     : std::filesystem::path());
    decodedSprites_ = std::make_unique<SpriteCache>();
    assets_ = std::make_unique<FileAssetStore>(options_.assetDir, *decodedSprites_);
}

Runtime::~Runtime() {
    // Clears the pointer only if it is this runtime's; another one made current since then stays
    // current.
    if (current == this) {
        current = nullptr;
    }
    // Sequences may hold handles into the trees; stop them before the trees go.
    scheduler_->KillAll();
    // Requests in flight are dropped without calling back into a game that is going away.
    http_.reset();
    // Both were built on the overlay, so they go before it.
    ads_.reset();
    store_.reset();
    audio_.reset();
    // Loads in flight end before anything they could touch goes.
    assets_.reset();
    overlay_.reset();
    canvas_.reset();
}

Runtime& Runtime::Get() {
    assert(current && "no runtime is current: a host or test fixture must create one and call MakeCurrent()");
    return *current;
}

Runtime* Runtime::TryGet() { return current; }

void Runtime::MakeCurrent() { current = this; }

// The old backend is destroyed before the new one takes its place. The muted one reads time_
// through this runtime, which cannot be copied, and the destructor drops the audio before the
// members go.
void Runtime::SetAudio(std::unique_ptr<Audio> audio) {
    audio_.reset();
    audio_ = audio ? std::move(audio)
                   : std::make_unique<RecordingAudio>(options_.assetDir, [this] { return time_.timeSinceStart; });
}

void Runtime::SetCanvasHeight(float height) {
    canvas_->sizeDelta.y = height;
    overlay_->sizeDelta.y = height;
}

Node* Runtime::FindPath(std::string_view path) const {
    constexpr std::string_view overlayPrefix = "Overlay/";
    // "Overlay/btn_close" looks up "btn_close" under the overlay. A name such as "OverlayPanel"
    // lacks the slash and is sought under the canvas.
    if (path.substr(0, overlayPrefix.size()) == overlayPrefix) {
        return overlay_->Find(path.substr(overlayPrefix.size()));
    }
    if (path == "Overlay") {
        return overlay_.get();
    }
    return canvas_->Find(path);
}

std::string Runtime::PathOf(const Node& node) const {
    if (node.IsUnder(overlay_.get())) {
        return node.PathFrom(overlay_.get()).insert(0, "Overlay/");
    }
    return node.PathFrom(canvas_.get());
}

void Runtime::Step(float deltaTime, Application* app) {
    // Time moves before anything else, so all that follows in the frame, the muted audio included,
    // sees the new time.
    time_.deltaTime = deltaTime;
    time_.timeSinceStart += deltaTime;
    // A pinned clock is a simulated one: the frame's time passes on it too.
    if (clock_.IsFixed()) {
        clock_.ElapseFrame(deltaTime);
    }
    http_->Poll();
    input_.BeginFrame(deltaTime);
    // An advert or a purchase on screen takes every press and the back key, as it would on a phone.
    if (ads_->IsShowing() || store_->IsShowing()) {
        input_.Swallow(Keys::BACK);
    }
    events_.Process(input_);
    if (app) {
        app->OnUpdate();
    }
    scheduler_->Update(deltaTime);
    // Adverts advance after the game's update, so one opened there already loses this frame: a 3 s
    // countdown stands at 2.984 after a 0.016 s step.
    ads_->Update(deltaTime);
    store_->Update(deltaTime);
    ClipPlayer::Update(*canvas_, deltaTime);
    ClipPlayer::Update(*overlay_, deltaTime);
    // Removal comes after the updates above, so none of them meets a tree that this step has
    // already cleared.
    canvas_->CollectDestroyed();
    overlay_->CollectDestroyed();
    input_.EndFrame();
    ++time_.frameCount;
}

// Runs once. The runtime becomes current before OnCreate, since game code there may call
// Runtime::Get().
void Runner::Create() {
    if (created_) {
        return;
    }
    created_ = true;
    runtime_.MakeCurrent();
    app_.OnCreate();
}

// Ignored until Create has run, and on a second call.
void Runner::Start() {
    if (!created_ || started_) {
        return;
    }
    started_ = true;
    app_.OnStart();
}

void Runner::Adopt() {
    if (created_) {
        return;
    }
    created_ = true;
    started_ = true;
    runtime_.MakeCurrent();
}

void Runner::Frame(float deltaTime) {
    // A game in the background gets no frames, as on a phone.
    if (!started_ || destroyed_ || paused_) {
        return;
    }
    runtime_.Step(deltaTime, &app_);
}

// Only a change of state reaches the application, so repeated calls with the same value give one
// OnPause.
void Runner::Pause(bool paused) {
    if (!started_ || destroyed_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    app_.OnPause(paused);
}

// Needs only Create, not Start. The preferences are flushed after OnDestroy so that values the
// game sets there are included.
void Runner::Destroy() {
    if (!created_ || destroyed_) {
        return;
    }
    destroyed_ = true;
    app_.OnDestroy();
    runtime_.Prefs().Flush();
}

} // namespace Zembrin::Engine

namespace Zembrin::Engine {
// A 1080x2400 screen gives 720 * 2400 / 1080 = 1600. A 1920x1080 one gives 405, which is raised to
// 1280, as is a size of zero or less.
float CanvasHeightFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        return 1280.0f;
    }
    const float height = Runtime::CANVAS_WIDTH * static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    return height < 1280.0f ? 1280.0f : std::round(height);
}
} // namespace Zembrin::Engine
