// The desktop and phone host: an SDL2 window that runs the game. It feeds the mouse, the first finger and the
// back key into the engine's input, turns the app going to the background and back into pauses, keeps the canvas
// as tall as the window's shape, paces frames to the display (at most 60 a second where the display does not pace
// them, never more than the game's target rate), and draws only what changed on screen: a still screen costs
// the game's update and no drawing. With ZEMBRIN_FRAME_STATS=SECONDS in the environment it writes frame statistics
// to stderr every that many seconds (see tools/README.md).
#pragma once

#include <filesystem>
#include <string>

struct SDL_Renderer;

namespace Zembrin::Engine {

class Runtime;
class Application;

struct WindowOptions {
    std::string title = "Zembrin Bingo";
    // The window's size in logical pixels before it is fitted to the display (9:16).
    int width = 450;
    int height = 800;
    // When positive, the window's picture after that many frames is saved to `screenshotPath` (for looking at
    // the real window under a virtual display).
    int screenshotAfterFrames = 0;
    std::filesystem::path screenshotPath = "window.png";
    // When positive, the window closes by itself after that many frames.
    int maxFrames = 0;
};

// Runs `app` on `runtime` in a window until the window is closed: creation, start, the frames, pauses and
// destruction, in that order. Returns the process exit code (non-zero when no window could be made).
int RunWindow(Runtime& runtime, Application& app, const WindowOptions& options = {});

// Saves what `renderer` has drawn so far this frame (call it before presenting) as a PNG.
bool SaveRendererScreenshot(SDL_Renderer* renderer, const std::filesystem::path& path);

} // namespace Zembrin::Engine
