// Spacing the window's frames: the display's rhythm, or the game's own clock capped where the display sets none.
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace Zembrin::Engine {

void FramePacer::Configure(int targetRate, int displayRate, bool vsync) {
    if (targetRate == target_ && displayRate == display_ && vsync == vsync_) {
        return;
    }
    target_ = targetRate;
    display_ = displayRate;
    vsync_ = vsync;
    Update();
}

void FramePacer::Update() {
    const int displayRate = display_ > 0 ? display_ : UNPACED_RATE;
    const int cap = DisplayPaces() ? displayRate : UNPACED_RATE;
    rate_ = target_ > 0 ? std::min(target_, cap) : cap;
    period_ = 1.0 / rate_;
    displayPeriod_ = 1.0 / displayRate;
    // A game content with less than the display's rate still needs the clock between presents.
    byDisplay_ = DisplayPaces() && rate_ == displayRate;
}

double FramePacer::FrameEnded(double now, bool presented) {
    if (!started_) {
        started_ = true;
        due_ = now;
    }
    if (DisplayPaces() && presented && lastPresented_) {
        checkedSeconds_ += now - lastPresent_;
        if (++checked_ == CHECK_FRAMES) {
            if (checkedSeconds_ / checked_ < TOO_FAST_SHARE * displayPeriod_) {
                vsyncRefuted_ = true;
                Log::Info("The display does not pace the window's frames; the game's clock does, at most " +
                          std::to_string(UNPACED_RATE) + " a second");
                Update();
            }
            checked_ = 0;
            checkedSeconds_ = 0.0;
        }
    }
    lastPresented_ = presented;
    if (presented) {
        lastPresent_ = now;
    }
    if (byDisplay_ && presented) {
        // The present waited for the display's refresh: the next frame may start at once.
        due_ = now;
        return now;
    }
    due_ += period_;
    if (now > due_ + period_) {
        due_ = now;
    }
    return std::max(due_, now);
}

} // namespace Zembrin::Engine
