// When the window's next frame is due. Where the display paces presents (vertical sync), its refresh sets the
// rhythm and a present waits for it; where it does not, the game's own clock spaces frames, at no more than
// UNPACED_RATE a second: more would only burn the battery on pictures nobody sees. Frames that present nothing
// (the picture did not change) are spaced the same way, so the game's update keeps its rate while idle.
// Pure timing: the host reads the clock, draws, presents and sleeps.
#pragma once

namespace Zembrin::Engine {

class FramePacer {
public:
    // The most frames a second where the display does not pace presents.
    static constexpr int UNPACED_RATE = 60;
    // Presents are checked over this many frames in a row: a display said to pace them that lets them through
    // much faster than its refresh does not, and the clock takes over for good.
    static constexpr int CHECK_FRAMES = 60;
    static constexpr double TOO_FAST_SHARE = 0.75;

    // `targetRate`: the frames a second the game asks for (0 or less: no wish of its own); `displayRate`: the
    // display's refresh rate (0 or less: unknown, taken as UNPACED_RATE); `vsync`: the renderer's presents wait
    // for the display. Keeps the rhythm already set.
    void Configure(int targetRate, int displayRate, bool vsync);
    // A frame ended at `now` (seconds on a steady clock) and `presented` tells whether it put a picture on
    // screen. Returns when the next frame is due: `now` or later. A frame that ran late starts the next one at
    // once and the rhythm anew; late frames are never made up for with a burst.
    double FrameEnded(double now, bool presented);

    // Whether presents are taken to wait for the display (false once they were seen not to).
    bool DisplayPaces() const { return vsync_ && !vsyncRefuted_; }
    // The frames a second aimed at.
    int Rate() const { return rate_; }

private:
    void Update();

    int target_ = 0;
    int display_ = 0;
    bool vsync_ = false;
    bool vsyncRefuted_ = false;
    int rate_ = UNPACED_RATE;
    double period_ = 1.0 / UNPACED_RATE;
    double displayPeriod_ = 1.0 / UNPACED_RATE;
    bool byDisplay_ = false; // presents alone keep the rhythm
    bool started_ = false;
    double due_ = 0.0;
    bool lastPresented_ = false;
    double lastPresent_ = 0.0;
    int checked_ = 0;
    double checkedSeconds_ = 0.0;
};

} // namespace Zembrin::Engine
