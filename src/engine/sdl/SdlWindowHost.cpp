// The SDL2 window host: start-up, the event pump, the frame loop and shut-down.
#include "engine/sdl/SdlWindowHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Audio.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/sdl/CanvasViewport.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {
namespace {

// A frame longer than this (a stall, a debugger stop, a dragged window) counts as this long, so timers and
// tweens do not leap.
constexpr float MAX_FRAME_SECONDS = 0.1f;
// The window takes at most this share of the display's usable height.
constexpr float DISPLAY_SHARE = 0.9f;
constexpr Vec2 OFF_CANVAS{1.0e6f, 1.0e6f};

bool IsBackKey(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_BACKSPACE || key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK;
}

// Everything the loop needs, torn down in reverse order of making.
class WindowHost {
public:
    WindowHost(Runtime& runtime, Application& app, const WindowOptions& options)
        : runtime_(runtime), app_(app), options_(options) {}

    ~WindowHost() {
        // The game may outlive the window (its runtime does): it goes back to the muted output before SDL stops.
        if (audioInstalled_) {
            runtime_.SetAudio(nullptr);
        }
        tree_.reset();
        if (renderer_) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        if (imageReady_) {
            IMG_Quit();
        }
        if (sdlReady_) {
            SDL_Quit();
        }
    }

    int Run() {
        if (!Open()) {
            return 1;
        }
        runtime_.MakeCurrent();
        runtime_.GetPlatform().SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0) {
            runtime_.GetPlatform().SetScreenSize({static_cast<float>(mode.w), static_cast<float>(mode.h)});
        }
        UpdateCanvasHeight();
        SetRasterScaleForOutput();
        const bool keeps = WindowKeepsPicture();
        tree_->SetOutputKeepsPicture(keeps);
        Log::Info(keeps ? "The window keeps its picture between frames: changes are drawn straight into it"
                        : "Changes are drawn into a kept copy of the picture, copied to the window whole");

        Runner runner(runtime_, app_);
        runner.Create();
        ApplyDeviceRequests();
        runner.Start();
        Loop(runner);
        runner.Destroy();
        return 0;
    }

private:
    bool Open() {
        // One finger is one pointer: a touch must not also arrive as a mouse click, nor a click as a touch.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        // Presents wait for the display's refresh where it can pace them (see Pace).
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
            return false;
        }
        sdlReady_ = true;
        if (!HasDisplay()) {
            return false;
        }
        // Without an audio device the runtime keeps its muted output and the game plays on silently.
        Runtime& runtime = runtime_;
        if (auto audio = SdlAudio::Open(runtime_.AssetDir(), [&runtime] { return runtime.Time().timeSinceStart; })) {
            runtime_.SetAudio(std::move(audio));
            audioInstalled_ = true;
        }
        imageReady_ = true;
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            Log::Warning(std::string("PNG pictures may not load: ") + IMG_GetError());
        }

        int width = std::max(1, options_.width), height = std::max(1, options_.height);
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
            const float fit = std::min(DISPLAY_SHARE * static_cast<float>(usable.h) / static_cast<float>(height),
                                       DISPLAY_SHARE * static_cast<float>(usable.w) / static_cast<float>(width));
            if (fit < 1.0f) {
                width = std::max(1, static_cast<int>(static_cast<float>(width) * fit));
                height = std::max(1, static_cast<int>(static_cast<float>(height) * fit));
            }
        }
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            Log::Warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            Log::Info(std::string("Drawing with ") + info.name +
                      (vsync_ ? ", presents paced by the display" : ", frames paced by the game's clock"));
        }
        const std::filesystem::path assets =
            runtime_.AssetDir().empty() ? std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) : runtime_.AssetDir();
        sprites_ = std::make_unique<SpriteLibrary>(assets);
        fonts_ = std::make_unique<FontLibrary>(assets);
        tree_ = std::make_unique<TreeRenderer>(renderer_, *sprites_, *fonts_);
        // Resources are decoded on the asset store's workers; the renderer makes textures of what they decoded.
        runtime_.Assets().SetDecoders(MakeSdlAssetDecoders());
        tree_->UseDecodedSprites(&runtime_.DecodedSprites());
        return true;
    }

    // Without a display SDL falls back to a window nobody sees, and the game would draw into it at full pace
    // for ever. That driver is only taken when asked for by name (SDL_VIDEODRIVER, as the tests do).
    static bool HasDisplay() {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
            // Said plainly on standard error: a player reads this, not a log file.
            std::fputs("zembrin-bingo: there is no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY "
                       "name none that answers).\nStart it on a desktop, under a virtual display, or without a "
                       "window: zembrin-bingo --headless --script FILE\n",
                       stderr);
            return false;
        }
        return true;
    }

    // Whether the buffer the next frame draws into still holds the picture last presented: true where presents
    // copy the picture out (drawing in software, some drivers), often false where they flip between buffers.
    // Three nearly black frames, each a different shade, are presented and a pixel read back after each; only a
    // window that gives back every time the shade just presented keeps its picture.
    bool WindowKeepsPicture() {
        static constexpr std::array<Uint8, 3> SHADES{3, 9, 17};
        // Without waiting for the display: the test costs no refreshes of start-up time.
        SDL_RenderSetVSync(renderer_, 0);
        const bool keeps = std::all_of(SHADES.begin(), SHADES.end(), [this](Uint8 shade) { return ShowsShade(shade); });
        SDL_RenderSetVSync(renderer_, vsync_ ? 1 : 0);
        return keeps;
    }
    // Presents a frame of one grey shade and tells whether the buffer drawn into next still holds it.
    bool ShowsShade(Uint8 shade) {
        SDL_SetRenderDrawColor(renderer_, shade, shade, shade, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        Uint32 pixel = 0;
        const SDL_Rect corner{0, 0, 1, 1};
        const Uint32 expected = static_cast<Uint32>(shade) << 16 | static_cast<Uint32>(shade) << 8 | shade;
        return SDL_RenderReadPixels(renderer_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0 &&
               (pixel & 0xFFFFFFu) == expected;
    }

    // Sprites are rasterised at the window's pixels per canvas pixel (in half steps, 1x to 2x), so a 720-wide
    // window keeps no more pixels than it draws. Set once, before anything loads; a window made larger later
    // draws its sprites scaled up.
    void SetRasterScaleForOutput() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w <= 0 || h <= 0) {
            return;
        }
        const float scale = static_cast<float>(w) / Runtime::CANVAS_WIDTH;
        const float fitted = std::min(scale, static_cast<float>(h) / CanvasHeightFor(w, h));
        SpriteCache::SetRasterScale(std::ceil(fitted * 2.0f - 0.01f) / 2.0f);
    }

    void UpdateCanvasHeight() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const float height = CanvasHeightFor(w, h);
        if (height != runtime_.CanvasHeight()) {
            runtime_.SetCanvasHeight(height);
        }
    }

    void ApplyDeviceRequests() {
        const bool keepOn = runtime_.Device().keepScreenOn;
        if (screenKeptOn_ && *screenKeptOn_ == keepOn) {
            return;
        }
        screenKeptOn_ = keepOn;
        if (keepOn) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }

    void SetPaused(Runner& runner, bool paused) {
        if (paused == paused_) {
            return;
        }
        paused_ = paused;
        if (paused) {
            // A finger held while the app left will never come up here.
            EndPointer();
        } else {
            // What the window showed may not have survived the time away.
            tree_->InvalidatePicture();
        }
        runner.Pause(paused);
    }

    // Window points (mouse) or output pixels to canvas coordinates.
    Vec2 CanvasFromWindowPoint(float x, float y) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
        return viewport_.ToCanvas({x * sx, y * sy});
    }
    Vec2 CanvasFromTouch(float nx, float ny) const {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return viewport_.ToCanvas({nx * static_cast<float>(ow), ny * static_cast<float>(oh)});
    }

    // Moves are merged until something else happens, so a fast mouse cannot fill the frame's event queue.
    void FlushMove() {
        if (pendingMove_) {
            runtime_.GetInput().QueuePointer({PointerEvent::Kind::Move, *pendingMove_});
            pendingMove_.reset();
        }
    }
    void Pointer(PointerEvent::Kind kind, Vec2 position) {
        if (kind == PointerEvent::Kind::Move) {
            pendingMove_ = position;
            return;
        }
        FlushMove();
        runtime_.GetInput().QueuePointer({kind, position});
    }
    // A press cut short (the app left while a finger was down) lifts far off the canvas: drags end, nothing is
    // clicked.
    void EndPointer() {
        if (mouseDown_ || finger_) {
            Pointer(PointerEvent::Kind::Up, OFF_CANVAS);
        }
        mouseDown_ = false;
        finger_.reset();
    }

    // Handles one event. True when the game should see it at once (a press, a release, a key, anything about the
    // window), rather than at the next frame's due time; moves can wait.
    bool HandleEvent(const SDL_Event& e, Runner& runner) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            running_ = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(runner, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(runner, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                SetPaused(runner, true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                SetPaused(runner, false);
                tree_->InvalidatePicture();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateCanvasHeight();
                tree_->InvalidatePicture();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                // The window system lost what was on screen: the next frame presents the whole picture again.
                tree_->InvalidatePicture();
                break;
            default:
                break; // losing the focus is not a pause
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            tree_->ClearCaches();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !finger_) {
                mouseDown_ = true;
                lastPointer_ = CanvasFromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Pointer(PointerEvent::Kind::Down, lastPointer_);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                lastPointer_ = CanvasFromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                Pointer(PointerEvent::Kind::Move, lastPointer_);
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                lastPointer_ = CanvasFromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Pointer(PointerEvent::Kind::Up, lastPointer_);
            }
            break;
        case SDL_FINGERDOWN:
            // Only the first finger is tracked; others are ignored until it lifts.
            if (!finger_ && !mouseDown_) {
                finger_ = e.tfinger.fingerId;
                lastPointer_ = CanvasFromTouch(e.tfinger.x, e.tfinger.y);
                Pointer(PointerEvent::Kind::Down, lastPointer_);
            }
            break;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                lastPointer_ = CanvasFromTouch(e.tfinger.x, e.tfinger.y);
                Pointer(PointerEvent::Kind::Move, lastPointer_);
            }
            return false;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                finger_.reset();
                lastPointer_ = CanvasFromTouch(e.tfinger.x, e.tfinger.y);
                Pointer(PointerEvent::Kind::Up, lastPointer_);
            }
            break;
        case SDL_KEYDOWN:
            // Each press, and each of the key's own repeats, is key 8 held for one frame.
            if (IsBackKey(e.key.keysym)) {
                runtime_.GetInput().TapKey(Keys::BACK);
            }
            break;
        default:
            return false;
        }
        return true;
    }

    void Loop(Runner& runner) {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        int frames = 0;
        while (running_ && !runner.Destroyed()) {
            viewport_ = tree_->FitToOutput(runtime_.Canvas());
            SDL_Event event;
            if (paused_) {
                // In the background nothing runs; wait for the way back.
                if (SDL_WaitEventTimeout(&event, 100)) {
                    HandleEvent(event, runner);
                }
                while (running_ && SDL_PollEvent(&event)) {
                    HandleEvent(event, runner);
                }
                last = SDL_GetPerformanceCounter();
                continue;
            }
            while (running_ && SDL_PollEvent(&event)) {
                HandleEvent(event, runner);
            }
            FlushMove();
            if (!running_ || paused_) {
                continue;
            }

            // The game's frame time is the real time since the last frame, whatever the rate: timers, tweens
            // and the rules' clocks stay exact however frames are spaced.
            const Uint64 now = SDL_GetPerformanceCounter();
            const float delta = std::min(MAX_FRAME_SECONDS, static_cast<float>(static_cast<double>(now - last) /
                                                                               static_cast<double>(frequency)));
            last = now;
            runner.Frame(delta);
            stats_.Frame(now, frequency);
            ApplyDeviceRequests();

            ++frames;
            const bool shot = options_.screenshotAfterFrames > 0 && frames == options_.screenshotAfterFrames;
            if (shot) {
                tree_->InvalidatePicture();
            }
            // Nothing on screen changed: nothing is drawn or presented, and the window keeps its picture.
            const bool drew = tree_->RenderChanges(runtime_.Canvas(), &runtime_.Overlay());
            if (drew) {
                stats_.Drawn(tree_->LastDraw() == TreeRenderer::DrawKind::Full, tree_->LastDrawnPixels());
                if (shot) {
                    SaveRendererScreenshot(renderer_, options_.screenshotPath);
                }
                SDL_RenderPresent(renderer_);
            }
            if ((options_.maxFrames > 0 && frames >= options_.maxFrames) || runtime_.QuitRequested()) {
                running_ = false;
            }
            Pace(runner, frequency, drew);
        }
    }

    // The game asks for its frame rate in Device().targetFrameRate (120 for this game) and that stays its
    // request: the host takes it as the most it will run, and paces to the display. Where presents wait for the
    // display's refresh, a 120 Hz screen gives 120 frames a second and a 60 Hz one 60; where the display does
    // not pace them (no vertical sync, or one that does not hold), the host's own clock allows at most 60 a
    // second, since faster frames would only be pictures nobody sees, paid for in battery. A frame that drew
    // nothing is spaced the same way, so the game's update keeps running at the paced rate while the screen is
    // still. The wait is spent waiting for events: a press, a key or a window event starts the next frame at once.
    void Pace(Runner& runner, Uint64 frequency, bool presented) {
        SDL_DisplayMode mode{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (display != displayIndex_) {
            displayIndex_ = display;
            displayRate_ = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        }
        pacer_.Configure(runtime_.Device().targetFrameRate, displayRate_, vsync_);
        const auto seconds = [frequency](Uint64 t) { return static_cast<double>(t) / static_cast<double>(frequency); };
        const double due = pacer_.FrameEnded(seconds(SDL_GetPerformanceCounter()), presented);
        while (running_) {
            const int ms = static_cast<int>((due - seconds(SDL_GetPerformanceCounter())) * 1000.0);
            if (ms <= 0) {
                return;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, ms) && HandleEvent(event, runner)) {
                return;
            }
        }
    }

    // With ZEMBRIN_FRAME_STATS=SECONDS in the environment, every that many seconds a line on stderr says how many
    // frames ran, how many were drawn (how many of those whole, and the share of the output drawn again over all
    // frames), and the longest gap between two frames.
    class FrameStats {
    public:
        FrameStats() {
            if (const char* every = std::getenv("ZEMBRIN_FRAME_STATS")) {
                seconds_ = std::max(0.0, std::atof(every));
            }
        }
        void Frame(Uint64 now, Uint64 frequency) {
            if (seconds_ <= 0.0) {
                return;
            }
            if (start_ == 0) {
                start_ = previous_ = now;
                return;
            }
            ++frames_;
            longest_ = std::max(longest_, static_cast<double>(now - previous_) / static_cast<double>(frequency));
            previous_ = now;
            const double elapsed = static_cast<double>(now - start_) / static_cast<double>(frequency);
            if (elapsed >= seconds_) {
                const double share = outputPixels_ > 0 ? 100.0 * static_cast<double>(pixels_) /
                                                             (static_cast<double>(outputPixels_) * frames_)
                                                       : 0.0;
                std::fprintf(stderr,
                             "frames: %d in %.2f s (%.1f a second), drawn %d (%d whole, %.1f%% of the pixels), "
                             "longest %.1f ms\n",
                             frames_, elapsed, frames_ / elapsed, drawn_, full_, share, longest_ * 1000.0);
                start_ = now;
                frames_ = drawn_ = full_ = 0;
                pixels_ = 0;
                longest_ = 0.0;
            }
        }
        void Drawn(bool full, int64_t pixels) {
            drawn_ += 1;
            full_ += full ? 1 : 0;
            pixels_ += pixels;
            if (full) {
                outputPixels_ = pixels;
            }
        }

    private:
        double seconds_ = 0.0;
        Uint64 start_ = 0;
        Uint64 previous_ = 0;
        int frames_ = 0;
        int drawn_ = 0;
        int full_ = 0;
        int64_t pixels_ = 0;
        int64_t outputPixels_ = 0;
        double longest_ = 0.0;
    };

    Runtime& runtime_;
    Application& app_;
    WindowOptions options_;
    FrameStats stats_;
    bool sdlReady_ = false;
    bool imageReady_ = false;
    bool audioInstalled_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TreeRenderer> tree_;
    CanvasViewport viewport_;
    bool vsync_ = false;
    FramePacer pacer_;
    int displayIndex_ = -1;
    int displayRate_ = 0;
    bool running_ = true;
    bool paused_ = false;
    std::optional<bool> screenKeptOn_;
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;
    Vec2 lastPointer_{};
    std::optional<Vec2> pendingMove_;
};

} // namespace

int RunWindow(Runtime& runtime, Application& app, const WindowOptions& options) {
    WindowHost host(runtime, app, options);
    return host.Run();
}

bool SaveRendererScreenshot(SDL_Renderer* renderer, const std::filesystem::path& path) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = false;
    if (surface) {
        saved =
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0 &&
            IMG_SavePNG(surface, path.string().c_str()) == 0;
        SDL_FreeSurface(surface);
    }
    if (saved) {
        Log::Info("Saved the window's picture to " + path.string());
    } else {
        Log::Warning("Cannot save the window's picture to " + path.string() + ": " + SDL_GetError());
    }
    return saved;
}

} // namespace Zembrin::Engine
