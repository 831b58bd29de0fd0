// What changed on screen between two frames: each frame's drawing is listed as operations in drawing order (who
// draws, a fingerprint of exactly what it draws, and the pixels it may touch); comparing a frame's list with the
// one before gives the regions to draw again, nothing when the picture is the same, or the whole output when a
// region would not do (the first frame, a change of drawing order, most of the output changed). It also tells how
// much of the drawing, from the bottom up, has stayed the same for a while: that part can be kept as a backdrop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zembrin::Engine {

// Output pixels: x to the right, y downwards; empty when w or h is not positive.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(w) * h; }
    constexpr bool operator==(const PixelRect&) const = default;
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect United(const PixelRect& o) const;
    PixelRect Intersected(const PixelRect& o) const;
    bool Intersects(const PixelRect& o) const { return !Intersected(o).Empty(); }
};

// The parts of the output a frame must draw again.
struct Damage {
    bool full = false;
    std::vector<PixelRect> rects; // when not full; none: the picture is unchanged

    bool None() const { return !full && rects.empty(); }
};

class DamageTracker {
public:
    // At most this many separate regions are drawn again; more are merged into their neighbours.
    static constexpr size_t MAX_RECTS = 6;
    // When the regions to draw again cover more than this share of the output, it is drawn whole: the clipped
    // passes would cost more than one plain one.
    static constexpr double FULL_SHARE = 0.6;

    // Starts a frame's list.
    void Begin();
    // One operation of the frame, in drawing order. `key` names who draws (it must not repeat within a frame),
    // `fingerprint` changes whenever what it draws changes, `bounds` holds every pixel it may touch.
    void Add(uint64_t key, uint64_t fingerprint, PixelRect bounds);
    // Compares the frame's list with the last one ended and keeps it for the next comparison. `output` is the
    // whole output; the regions returned lie inside it.
    const Damage& End(PixelRect output);
    // The next End reports the whole output (after the picture it was compared with was lost).
    void Invalidate() { valid_ = false; }

    // About the list of the last End, in drawing order:
    size_t OperationCount() const { return previous_.size(); }
    // The place of the operation `key` in it, or NOT_LISTED.
    static constexpr size_t NOT_LISTED = static_cast<size_t>(-1);
    size_t IndexOf(uint64_t key) const;
    // How many operations from the first on have not changed for at least `frames` Ends (counting the last):
    // what lies below everything that moved lately.
    size_t StableCount(uint64_t frames) const;
    // A fingerprint of the first `count` operations (who, what and where): equal only while they stay the same.
    uint64_t PrefixFingerprint(size_t count) const;

private:
    struct Op {
        uint64_t key;
        uint64_t fingerprint;
        PixelRect bounds;
        uint64_t changed; // the End that last saw it new or changed
    };
    void AddRegion(PixelRect r);

    std::vector<Op> previous_;
    std::vector<Op> current_;
    std::vector<uint8_t> matched_;
    // previous_'s keys with their places, sorted by key and then place: a key is looked up by binary search (its
    // first place), and the index is made again without allocating once it has grown.
    std::vector<std::pair<uint64_t, uint32_t>> previousIndex_;
    PixelRect previousOutput_;
    PixelRect output_;
    bool valid_ = false;
    uint64_t frame_ = 0;
    Damage damage_;
};

} // namespace Zembrin::Engine
