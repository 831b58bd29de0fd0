// The frame the game runs, for the tests, benchmarks and helper programs that set up the game's managers
// themselves: a Main taken on by the engine's Runner, so every frame is Main's (log flush, resource loader, panels,
// the save manager's write, the round, the back key) inside the engine's step, pause and resume reach
// Main::OnPause as a host sends them, and the end runs Main::OnDestroy. Frames last one frame time of a chosen rate
// (a phone runs anywhere from 10 to 120 frames a second).
#pragma once

#include <cassert>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Main.h"
#include "engine/core/Runtime.h"

namespace Zembrin::Testing {

class GameFrame {
public:
    // The rate when none is chosen: the one the fixtures' frame counts were written for.
    static constexpr int DEFAULT_RATE = 60;

    // From now on steps `runtime` with a new Main, whose managers the caller sets up itself (Main's creation and
    // start are not run). Called again after the runtime was replaced, as a restart does.
    void Begin(Engine::Runtime& runtime) {
        runner_.reset();
        game_ = std::make_unique<Main>();
        runtime_ = &runtime;
        runner_ = std::make_unique<Engine::Runner>(runtime, *game_);
        runner_->Adopt();
    }
    // The game's end as a host runs it: Main::OnDestroy, then the preference store's flush. No frame runs after
    // it until the next Begin.
    void End() {
        if (runner_) {
            runner_->Destroy();
        }
    }
    bool Begun() const { return runner_ != nullptr; }

    // `count` frames of one frame time each. A game in the background gets none.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            FrameOf(FrameTime());
        }
    }
    // One frame of this length (a slow frame, a hang), whatever the rate.
    void FrameOf(float deltaTime) {
        assert(runner_ && "the game frame was never begun: call Begin(runtime) after making the runtime");
        assert(Engine::Runtime::TryGet() == runtime_ && "another runtime is current: Begin() the new one");
        if (runner_->Paused() || runner_->Destroyed()) {
            return;
        }
        runner_->Frame(deltaTime);
        if (observe) {
            observe();
        }
    }
    // The frames that make up `seconds` at the rate, rounded to the nearest.
    int FramesIn(float seconds) const { return static_cast<int>(std::lround(seconds * static_cast<float>(rate_))); }
    void Seconds(float seconds) { Frames(FramesIn(seconds)); }
    // Frames until `done` holds, at most `limit` seconds of them; true when it held.
    template <class F>
    bool Until(F&& done, float limit) {
        for (int i = 0, n = static_cast<int>(limit * static_cast<float>(rate_)); i < n; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    // The game goes to the background (true) or comes back (false), as the host tells it.
    void Pause(bool paused) { runner_->Pause(paused); }
    bool Paused() const { return runner_ && runner_->Paused(); }

    void SetRate(int framesPerSecond) {
        assert(framesPerSecond > 0 && "a frame rate is a positive number of frames a second");
        rate_ = framesPerSecond;
    }
    int Rate() const { return rate_; }
    float FrameTime() const { return 1.0f / static_cast<float>(rate_); }

    Main& Game() { return *game_; }
    Engine::Runner& Runner() { return *runner_; }

    // Runs after every frame that ran: what a fixture notes of each frame. It must change nothing the game does.
    std::function<void()> observe;

private:
    int rate_ = DEFAULT_RATE;
    Engine::Runtime* runtime_ = nullptr;
    std::unique_ptr<Main> game_;
    std::unique_ptr<Engine::Runner> runner_;
};

} // namespace Zembrin::Testing
