// The engine's services for one running game: the canvas and overlay trees, input, frame time, the clock, the
// scheduler of tweens and delayed calls, the random generators, the preference store, settings, platform,
// templates, the HTTP client and the audio output. A host builds one, makes it current, and steps it once per
// frame.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EventSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Zembrin::Engine {

class Scheduler;
class RandomGenerator;
class PrefStore;
class Settings;
class Platform;
class Templates;
class HttpClient;
class SandboxAds;
class SandboxStore;
class Audio;
class AnalyticsSink;
class Application;
class SpriteCache;
class FileAssetStore;

struct RuntimeOptions {
    std::filesystem::path assetDir; // empty: the build's asset folder
    std::filesystem::path dataDir;  // empty: the platform's user data folder
    std::optional<uint32_t> seed;   // every generator derives from it when set
    float canvasHeight = 1280.0f;   // logical pixels; the width is always 720
    bool loadSettingsFromEnvironment = true;
    // False keeps the preference store (and with it the store's books) and the analytics in memory: nothing is
    // written to the data folder. The economy simulator plays thousands of players this way.
    bool writeFiles = true;
};

// What the game asked of the device; the window host applies it.
struct DeviceRequests {
    int targetFrameRate = 60;
    bool keepScreenOn = false;
    bool multiTouch = true;
};

class Runtime {
public:
    static constexpr float CANVAS_WIDTH = 720.0f;

    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime the game code reaches; set by the host (and by test fixtures). Asserts when none is set.
    static Runtime& Get();
    static Runtime* TryGet();
    void MakeCurrent();

    // Asks the host to end the run after the current frame (the window closes, a script stops where it is).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    Node& Canvas() { return *canvas_; }
    // The sandbox overlay above every layer; addressed as the pseudo-layer "Overlay".
    Node& Overlay() { return *overlay_; }
    Input& GetInput() { return input_; }
    EventSystem& Events() { return events_; }
    const FrameTime& Time() const { return time_; }
    DeviceClock& Clock() { return clock_; }
    Scheduler& GetScheduler() { return *scheduler_; }
    RandomGenerator& GameRandom() { return *gameRandom_; }
    RandomGenerator& CosmeticRandom() { return *cosmeticRandom_; }
    PrefStore& Prefs() { return *prefs_; }
    Settings& GetSettings() { return *settings_; }
    Platform& GetPlatform() { return *platform_; }
    Templates& GetTemplates() { return *templates_; }
    // Web requests; their callbacks run at the start of a frame, before the game's update.
    HttpClient& Http() { return *http_; }
    // The sandbox advert service, drawn in the overlay.
    SandboxAds& Ads() { return *ads_; }
    // The sandbox store, drawn in the overlay; it keeps its unfinished transactions in books of its own.
    SandboxStore& Store() { return *store_; }
    // The sound output: muted (recording what is played) unless a host installed a device's backend.
    Audio& GetAudio() { return *audio_; }
    // Replaces the sound output; null puts the muted one back. Sounds of the old backend stop with it.
    void SetAudio(std::unique_ptr<Audio> audio);
    // Analytics events, appended to analytics.jsonl in the data folder off the main thread.
    AnalyticsSink& Analytics() { return *analytics_; }
    // Resources read and decoded on worker threads; the host installs its decoders here at start.
    FileAssetStore& Assets() { return *assets_; }
    // Sprites the asset store has decoded, waiting for the renderer to make textures of them.
    SpriteCache& DecodedSprites() { return *decodedSprites_; }
    DeviceRequests& Device() { return device_; }
    const RuntimeOptions& Options() const { return options_; }
    const std::filesystem::path& AssetDir() const { return options_.assetDir; }
    const std::filesystem::path& DataDir() const { return options_.dataDir; }
    std::optional<uint32_t> Seed() const { return options_.seed; }

    // Resizes the canvas to 720 x height (the host reads the window's shape).
    void SetCanvasHeight(float height);
    float CanvasHeight() const { return canvas_->sizeDelta.y; }

    // Resolves a node path: "Overlay/..." under the overlay, anything else under the canvas.
    Node* FindPath(std::string_view path) const;
    // The full path of a node, as FindPath reads it.
    std::string PathOf(const Node& node) const;

    // One frame: time, finished web requests, input delivery, the application's update, tweens and delayed calls,
    // clips, then the removal of destroyed nodes. The application may be null (engine-only tests).
    void Step(float deltaTime, Application* app);

private:
    bool quitRequested_ = false;
    RuntimeOptions options_;
    std::unique_ptr<Node> canvas_;
    std::unique_ptr<Node> overlay_;
    Input input_;
    EventSystem events_;
    FrameTime time_;
    DeviceClock clock_;
    DeviceRequests device_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<RandomGenerator> gameRandom_;
    std::unique_ptr<RandomGenerator> cosmeticRandom_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Templates> templates_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SandboxAds> ads_;
    std::unique_ptr<SandboxStore> store_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<AnalyticsSink> analytics_;
    // The store's workers write into the cache, so the store goes first.
    std::unique_ptr<SpriteCache> decodedSprites_;
    std::unique_ptr<FileAssetStore> assets_;
};

// Drives an Application through its life on a runtime: creation, start, frames, pause and resume, destruction.
// Both hosts use it so the order is the same everywhere.
class Runner {
public:
    Runner(Runtime& runtime, Application& app) : runtime_(runtime), app_(app) {}
    void Create();
    void Start();
    // Takes on an application whose caller did its creation and start itself (a test that sets up the managers
    // it needs): makes the runtime current, and from then on Frame, Pause and Destroy run as for one this runner
    // started, while Create and Start do nothing. Does nothing once the runner has created an application.
    void Adopt();
    void Frame(float deltaTime);
    void Pause(bool paused);
    void Destroy();
    bool Destroyed() const { return destroyed_; }
    bool Paused() const { return paused_; }

private:
    Runtime& runtime_;
    Application& app_;
    bool created_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool destroyed_ = false;
};

} // namespace Zembrin::Engine

namespace Zembrin::Engine {
// The canvas height for a screen of this pixel size: 720 wide, as tall as the shape gives, and never less
// than 1280 (a screen wider than 9:16 is letterboxed at the sides).
float CanvasHeightFor(int screenWidth, int screenHeight);
} // namespace Zembrin::Engine
