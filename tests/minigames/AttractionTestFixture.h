// The fixture of the bubbles' and the fruit collection's tests: the whole game of the entrances' fixture, with
// short videos, and what these screens' tests add: an attraction opened from its entrance as a player opens it,
// presses that land at a point whatever takes them (a hurried finger's double tap), videos watched for exactly as
// long as they last, no advert to be had, and pictures of the canvas to check at chosen pixels.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/headless/SoftwareRenderer.h"
#include "minigames/SessionFixture.h"

namespace Zembrin::Testing {

class AttractionTest : public SessionTest {
protected:
    // The length of a test's videos.
    static constexpr const char* VIDEO_SECONDS = "0.5";

    // Starts the game at `fps` frames a second on a canvas `height` tall, `days` after the tests' day; with `fresh`
    // for a new player, otherwise on the record the last run left (a restart).
    void BootGame(float fps = 60.0f, float height = 1280.0f, int days = 0, bool fresh = true) {
        Start start;
        start.fps = fps;
        start.height = height;
        start.utcMillis = SESSION_T0_MILLIS + static_cast<int64_t>(days) * 86400000;
        start.freshData = fresh;
        start.settings = {{"ads.countdown", VIDEO_SECONDS}};
        Boot(start);
    }
    // The same game started again, `days` later.
    void Restart(int days = 0) { BootGame(fps, runtime->CanvasHeight(), days, false); }

    // A tap as the automation script taps (hit-tested); false, with the reason reported, when it cannot be made.
    bool Tapped(const std::string& path) {
        const bool ok = Try("tap " + path);
        EXPECT_TRUE(ok) << lastError;
        return ok;
    }
    // Opens the attraction of entrance `index` with a tap on it, and frames until its screen `T` is up.
    template <class T>
    T* OpenFromEntrance(int32_t index) {
        if (!Tapped(EntrancePath(index))) {
            return nullptr;
        }
        EXPECT_TRUE(Until([] { return Open<T>() != nullptr && Open<T>()->Root() != nullptr; }, 3.0f));
        Seconds(0.5f);
        return Open<T>();
    }
    // Presses at these canvas points one after another within one frame, whatever each reaches.
    void PressAll(const std::vector<Engine::Vec2>& points) {
        for (const Engine::Vec2& at : points) {
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        }
        host->StepFrames(2);
    }
    Engine::Vec2 CentreOf(const std::string& path) const {
        const Engine::Node* node = At(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->WorldCenter() : Engine::Vec2{};
    }
    void Frames(uint64_t count) { host->StepFrames(count); }
    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }

    // The rewarded advert on screen watched for as long as it lasts, and closed with the overlay's button.
    void WatchVideo() {
        ASSERT_TRUE(Until([this] { return runtime->Ads().IsShowing(); }, 2.0f)) << "an advert shows";
        Seconds(runtime->Ads().CountdownLeft() + 0.2f);
        ASSERT_TRUE(Tapped("Overlay/btn_close"));
        Frames(2);
    }
    // An interstitial on screen now, sat through and closed.
    void DismissInterstitial() {
        if (runtime->Ads().IsShowing()) {
            Seconds(runtime->Ads().CountdownLeft() + 0.2f);
            Tapped("Overlay/btn_close");
            Frames(2);
        }
    }
    // From now on no advert can be had: the one loaded is used up and no other loads.
    void NoMoreAdverts() {
        runtime->GetSettings().Set("ads.available", "false");
        if (runtime->Ads().IsRewardedAvailable()) {
            runtime->Ads().ShowRewarded();
            runtime->Ads().Close();
        }
        Seconds(1.0f);
        ASSERT_FALSE(runtime->Ads().IsRewardedAvailable());
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : problems) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A picture of the canvas to check at chosen pixels, kept under ZEMBRIN_SHOT_DIR when that names a folder.
    Engine::SoftwareRenderer& Picture(const std::string& name) {
        const int height = static_cast<int>(runtime->CanvasHeight());
        if (!renderer || rendererHeight != height) {
            rendererHeight = height;
            renderer = std::make_unique<Engine::SoftwareRenderer>(720, height, ZEMBRIN_DEFAULT_ASSET_DIR);
        }
        renderer->Render(runtime->Canvas());
        if (const char* dir = std::getenv("ZEMBRIN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(renderer->SavePng(std::filesystem::path(dir) / name));
        }
        return *renderer;
    }
    // The colour at a point of the canvas, from its centre (y up), in the last picture.
    Engine::SoftwareRenderer::Rgba PixelAt(Engine::Vec2 world) const {
        return renderer->PixelAt(static_cast<int>(360.0f + world.x),
                                 static_cast<int>(runtime->CanvasHeight() / 2.0f - world.y));
    }

    std::unique_ptr<Engine::SoftwareRenderer> renderer;
    int rendererHeight = 0;
};

} // namespace Zembrin::Testing
