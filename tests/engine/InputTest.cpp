// The keys' frame rules: a key held until let go, a tap that lasts one frame, "down" in the frame a key went
// down, a key hidden for the rest of a frame, told the same whatever happened in the frames before.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "engine/core/Input.h"

namespace Zembrin::Engine {
namespace {

// The rules written out plainly: every array moved and cleared in every frame.
struct PlainKeys {
    static constexpr int KEYS = 6;
    std::array<bool, KEYS> held{}, tapped{}, pendingTap{}, down{}, pendingDown{}, swallowed{};

    void KeyDown(int k) {
        if (!held[k]) {
            pendingDown[k] = true;
        }
        held[k] = true;
    }
    void KeyUp(int k) { held[k] = false; }
    void TapKey(int k) { pendingTap[k] = pendingDown[k] = true; }
    void Swallow(int k) {
        tapped[k] = down[k] = false;
        swallowed[k] = true;
    }
    void BeginFrame() {
        tapped = pendingTap;
        pendingTap.fill(false);
        down = pendingDown;
        pendingDown.fill(false);
    }
    void EndFrame() {
        swallowed.fill(false);
        tapped.fill(false);
        down.fill(false);
    }
    bool GetKey(int k) const { return !swallowed[k] && (held[k] || tapped[k]); }
    bool GetKeyDown(int k) const { return down[k]; }
};

// Random presses, releases, taps and swallows, mostly in frames with nothing of the kind, some frames begun
// twice or ended twice as a frame cut short leaves them.
TEST(InputKeys, FramesWithoutKeysChangeNothingAndEveryFrameReadsAsThePlainRulesSay) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        Input input;
        PlainKeys plain;
        int checks = 0;
        for (int step = 0; step < 4000; ++step) {
            const int key = static_cast<int>(random() % PlainKeys::KEYS);
            switch (random() % 16) {
            case 0:
                input.KeyDown(key);
                plain.KeyDown(key);
                break;
            case 1:
                input.KeyUp(key);
                plain.KeyUp(key);
                break;
            case 2:
                input.TapKey(key);
                plain.TapKey(key);
                break;
            case 3:
                input.Swallow(key);
                plain.Swallow(key);
                break;
            case 4:
                input.EndFrame();
                plain.EndFrame();
                break;
            default:
                input.EndFrame();
                plain.EndFrame();
                input.BeginFrame(1.0f / 30.0f);
                plain.BeginFrame();
                if (random() % 20 == 0) {
                    input.BeginFrame(1.0f / 30.0f);
                    plain.BeginFrame();
                }
                break;
            }
            for (int k = 0; k < PlainKeys::KEYS; ++k) {
                ASSERT_EQ(input.GetKey(k), plain.GetKey(k)) << "seed " << seed << " step " << step << " key " << k;
                ASSERT_EQ(input.GetKeyDown(k), plain.GetKeyDown(k))
                    << "seed " << seed << " step " << step << " key " << k;
                checks += plain.GetKey(k) || plain.GetKeyDown(k);
            }
        }
        EXPECT_GT(checks, 1000) << "seed " << seed; // keys really were held, tapped and down
    }
}

} // namespace
} // namespace Zembrin::Engine
