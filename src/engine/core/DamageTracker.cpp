// Comparing two frames' lists of drawing operations, and gathering the regions to draw again.
#include "engine/core/DamageTracker.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Zembrin::Engine {
namespace {

// Regions closer than this many pixels are drawn as one: one pass over a little more is cheaper than two.
constexpr int MERGE_GAP = 8;

bool Near(const PixelRect& a, const PixelRect& b) {
    return a.x - MERGE_GAP < b.x + b.w && b.x - MERGE_GAP < a.x + a.w && a.y - MERGE_GAP < b.y + b.h &&
           b.y - MERGE_GAP < a.y + a.h;
}

} // namespace

PixelRect PixelRect::United(const PixelRect& o) const {
    if (o.Empty()) {
        return *this;
    }
    if (Empty()) {
        return o;
    }
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Intersected(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void DamageTracker::Begin() {
    current_.clear();
}

void DamageTracker::Add(uint64_t key, uint64_t fingerprint, PixelRect bounds) {
    current_.push_back({key, fingerprint, bounds, 0});
}

void DamageTracker::AddRegion(PixelRect r) {
    r = r.Intersected(output_);
    if (r.Empty()) {
        return;
    }
    std::vector<PixelRect>& rects = damage_.rects;
    // Whatever touches the new region joins it; the grown region may reach further ones, so look again.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (Near(rects[i], r)) {
                r = r.United(rects[i]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                grew = true;
                break;
            }
        }
    }
    rects.push_back(r);
    if (rects.size() <= MAX_RECTS) {
        return;
    }
    // Too many: the two whose union wastes the fewest pixels become one (and may then touch others).
    size_t bestI = 0, bestJ = 1;
    int64_t bestWaste = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const int64_t waste = rects[i].United(rects[j]).Area() - rects[i].Area() - rects[j].Area();
            if (waste < bestWaste) {
                bestWaste = waste;
                bestI = i;
                bestJ = j;
            }
        }
    }
    const PixelRect merged = rects[bestI].United(rects[bestJ]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestI));
    AddRegion(merged);
}

const Damage& DamageTracker::End(PixelRect output) {
    ++frame_;
    output_ = output;
    damage_.full = !valid_ || output != previousOutput_;
    damage_.rects.clear();
    // A changed operation needs its old and its new pixels drawn again; its change is noted for StableCount.
    const auto compare = [this](Op& now, const Op& before) {
        if (now.fingerprint != before.fingerprint || now.bounds != before.bounds) {
            now.changed = frame_;
            if (!damage_.full) {
                AddRegion(before.bounds);
                AddRegion(now.bounds);
            }
        } else {
            now.changed = before.changed;
        }
    };
    const bool sameKeys =
        current_.size() == previous_.size() && std::equal(current_.begin(), current_.end(), previous_.begin(),
                                                          [](const Op& a, const Op& b) { return a.key == b.key; });
    if (sameKeys) {
        // The usual frame: the same operations in the same order; only what each draws may differ.
        for (size_t i = 0; i < current_.size(); ++i) {
            compare(current_[i], previous_[i]);
        }
    } else {
        // Operations came and went. Those on both lists must keep their order: two that swapped places change
        // the picture wherever they overlap, which no list of their own bounds would show.
        matched_.assign(previous_.size(), 0);
        int64_t last = -1;
        for (Op& now : current_) {
            const size_t found = IndexOf(now.key);
            if (found == NOT_LISTED || matched_[found]) {
                now.changed = frame_;
                if (!damage_.full) {
                    AddRegion(now.bounds);
                }
                continue;
            }
            const auto index = static_cast<uint32_t>(found);
            if (static_cast<int64_t>(index) < last) {
                damage_.full = true;
            }
            last = index;
            matched_[index] = 1;
            compare(now, previous_[index]);
        }
        for (size_t i = 0; !damage_.full && i < previous_.size(); ++i) {
            if (!matched_[i]) {
                AddRegion(previous_[i].bounds);
            }
        }
    }
    if (!damage_.full) {
        int64_t area = 0;
        for (const PixelRect& r : damage_.rects) {
            area += r.Area();
        }
        damage_.full = static_cast<double>(area) > FULL_SHARE * static_cast<double>(output.Area());
    }
    if (damage_.full) {
        damage_.rects.clear();
    }
    std::swap(previous_, current_);
    if (!sameKeys) {
        previousIndex_.clear();
        for (size_t i = 0; i < previous_.size(); ++i) {
            previousIndex_.emplace_back(previous_[i].key, static_cast<uint32_t>(i));
        }
        std::sort(previousIndex_.begin(), previousIndex_.end());
    }
    previousOutput_ = output;
    valid_ = true;
    return damage_;
}

size_t DamageTracker::IndexOf(uint64_t key) const {
    const auto it =
        std::lower_bound(previousIndex_.begin(), previousIndex_.end(), std::pair<uint64_t, uint32_t>{key, 0});
    return it == previousIndex_.end() || it->first != key ? NOT_LISTED : it->second;
}

size_t DamageTracker::StableCount(uint64_t frames) const {
    size_t count = 0;
    while (count < previous_.size() && frame_ - previous_[count].changed >= frames) {
        ++count;
    }
    return count;
}

uint64_t DamageTracker::PrefixFingerprint(size_t count) const {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < count && i < previous_.size(); ++i) {
        h = (h ^ previous_[i].key) * 0x100000001B3ull;
        h = (h ^ previous_[i].fingerprint) * 0x100000001B3ull;
        h = (h ^ (static_cast<uint64_t>(static_cast<uint32_t>(previous_[i].bounds.x)) << 32 |
                  static_cast<uint32_t>(previous_[i].bounds.y))) *
            0x100000001B3ull;
        h = (h ^ (static_cast<uint64_t>(static_cast<uint32_t>(previous_[i].bounds.w)) << 32 |
                  static_cast<uint32_t>(previous_[i].bounds.h))) *
            0x100000001B3ull;
    }
    return h ^ std::min(count, previous_.size());
}

} // namespace Zembrin::Engine
