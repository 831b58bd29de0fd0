// Input state: queued pointer events become this frame's events; key taps last one frame.
#include "engine/core/Input.h"

namespace Zembrin::Engine {

void Input::QueuePointer(PointerEvent event) {
    if (queued_ < MAX_EVENTS) {
        queue_[queued_++] = event;
    }
}

void Input::KeyDown(int key) {
    if (InRange(key)) {
        // Repeated downs from a held key are ignored, so GetKeyDown reports only the first.
        if (!held_[key]) {
            pendingDown_[key] = true;
            anyPending_ = true;
        }
        held_[key] = true;
    }
}

// The pending press is kept: a key pressed and released between two frames still reads as down for
// one frame, though not as held.
void Input::KeyUp(int key) {
    if (InRange(key)) {
        held_[key] = false;
    }
}

void Input::TapKey(int key) {
    if (InRange(key)) {
        pendingTap_[key] = true;
        pendingDown_[key] = true;
        anyPending_ = true;
    }
}

size_t Input::BeginFrame(float deltaTime) {
    frameCount_ = queued_;
    for (size_t i = 0; i < queued_; ++i) {
        frameEvents_[i] = queue_[i];
        const PointerEvent& e = queue_[i];
        // The last event wins: after a down and an up in one frame the pointer reads as not held,
        // but both events can still be read.
        pointerPos_ = e.canvasPos;
        if (e.kind == PointerEvent::Kind::Down) {
            pointerHeld_ = true;
            secondsSinceTouch_ = 0.0;
        } else if (e.kind == PointerEvent::Kind::Up) {
            pointerHeld_ = false;
        }
    }
    queued_ = 0;
    if (frameCount_ == 0) {
        secondsSinceTouch_ += deltaTime;
    }
    // Copying whole arrays also drops the previous frame's marks.
    if (anyPending_) {
        tapped_ = pendingTap_;
        pendingTap_.fill(false);
        downThisFrame_ = pendingDown_;
        pendingDown_.fill(false);
        anyPending_ = false;
        anyThisFrame_ = true;
    } else if (anyThisFrame_) {
        tapped_.fill(false);
        downThisFrame_.fill(false);
        anyThisFrame_ = false;
    }
    return frameCount_;
}

// Call after BeginFrame, which may overwrite the tapped and down marks. The held state is
// untouched, so a key still down reads as held again after EndFrame.
void Input::Swallow(int key) {
    if (InRange(key)) {
        tapped_[key] = false;
        downThisFrame_[key] = false;
        swallowed_[key] = true;
        anySwallowed_ = true;
    }
}

void Input::EndFrame() {
    frameCount_ = 0;
    if (anySwallowed_) {
        swallowed_.fill(false);
        anySwallowed_ = false;
    }
    if (anyThisFrame_) {
        tapped_.fill(false);
        downThisFrame_.fill(false);
        anyThisFrame_ = false;
    }
}

void Input::Reset() { *this = Input(); }

} // namespace Zembrin::Engine
