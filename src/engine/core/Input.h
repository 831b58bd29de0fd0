// Input: one tracked pointer (finger or mouse) and keys, fed by the backends, read by the game and the
// event system. Keys have both "held" and "pressed this frame".
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

// Engine key codes the game polls.
namespace Keys {
inline constexpr int BACK = 8;  // Backspace, Escape and the Android back button all arrive as this key
inline constexpr int COUNT = 512;
} // namespace Keys

struct PointerEvent {
    enum class Kind : uint8_t { Down, Move, Up };
    Kind kind = Kind::Down;
    Vec2 canvasPos;  // canvas coordinates: origin at the canvas centre, y upwards
};

class Input {
public:
    // --- fed by the backend before the frame ---
    void QueuePointer(PointerEvent event);
    // A key that is down until KeyUp.
    void KeyDown(int key);
    void KeyUp(int key);
    // A key that reads as held for exactly the next frame (one back-key press).
    void TapKey(int key);

    // --- read by the game ---
    bool GetKey(int key) const { return InRange(key) && !swallowed_[key] && (held_[key] || tapped_[key]); }
    bool GetKeyDown(int key) const { return InRange(key) && downThisFrame_[key]; }
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointerPos_; }
    // Frames since the pointer last went down (a touch), for idle rules; large when never touched.
    double SecondsSinceLastTouch() const { return secondsSinceTouch_; }

    // --- driven by the runtime ---
    // Moves queued events into this frame; returns how many pointer events there are.
    size_t BeginFrame(float deltaTime);
    size_t PointerEventCount() const { return frameCount_; }
    const PointerEvent& PointerEventAt(size_t i) const { return frameEvents_[i]; }
    // Hides a key from the game for this frame (something in front of the game took it).
    void Swallow(int key);
    void EndFrame();
    void Reset();

private:
    static bool InRange(int key) { return key >= 0 && key < Keys::COUNT; }

    static constexpr size_t MAX_EVENTS = 64;  // per frame; more are dropped, a finger cannot do more
    std::array<PointerEvent, MAX_EVENTS> queue_{};
    size_t queued_ = 0;
    std::array<PointerEvent, MAX_EVENTS> frameEvents_{};
    size_t frameCount_ = 0;
    std::array<bool, Keys::COUNT> held_{};
    std::array<bool, Keys::COUNT> tapped_{};
    std::array<bool, Keys::COUNT> pendingTap_{};
    std::array<bool, Keys::COUNT> downThisFrame_{};
    std::array<bool, Keys::COUNT> pendingDown_{};
    std::array<bool, Keys::COUNT> swallowed_{};
    // Whether any key is marked in the pending arrays, in this frame's (tapped and down) and in swallowed_: a
    // frame with no key business copies and clears none of them.
    bool anyPending_ = false;
    bool anyThisFrame_ = false;
    bool anySwallowed_ = false;
    bool pointerHeld_ = false;
    Vec2 pointerPos_{};
    double secondsSinceTouch_ = 1e9;
};

} // namespace Zembrin::Engine
