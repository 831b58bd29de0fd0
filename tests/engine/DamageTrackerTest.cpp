// What the damage tracker reports between two frames' lists of draws: nothing for the same list, the old and the
// new pixels of what changed, came or went, the whole output when the drawing order changed, and how much of the
// list from the bottom has stayed the same.
#include "engine/core/DamageTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zembrin::Engine {
namespace {

constexpr PixelRect OUTPUT{0, 0, 720, 1280};

struct Draw {
    uint64_t key;
    uint64_t fingerprint;
    PixelRect bounds;
};

class DamageTrackerTest : public ::testing::Test {
protected:
    const Damage& Frame(const std::vector<Draw>& draws, PixelRect output = OUTPUT) {
        tracker.Begin();
        for (const Draw& d : draws) {
            tracker.Add(d.key, d.fingerprint, d.bounds);
        }
        return tracker.End(output);
    }
    static bool Covers(const Damage& damage, const PixelRect& r) {
        if (damage.full) {
            return true;
        }
        // Every pixel of r lies in some region (the regions are few, so a pixel walk is cheap enough at this size).
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                bool in = false;
                for (const PixelRect& d : damage.rects) {
                    in = in || (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h);
                }
                if (!in) {
                    return false;
                }
            }
        }
        return true;
    }
    static int64_t Area(const Damage& damage) {
        int64_t area = 0;
        for (const PixelRect& r : damage.rects) {
            area += r.Area();
        }
        return area;
    }

    DamageTracker tracker;
    const std::vector<Draw> screen{{1, 10, {0, 0, 720, 1280}},
                                   {2, 20, {100, 100, 50, 50}},
                                   {3, 30, {400, 900, 80, 40}},
                                   {4, 40, {300, 300, 60, 60}}};
};

TEST_F(DamageTrackerTest, TheFirstFrameIsWholeAndTheSameListIsNothing) {
    EXPECT_TRUE(Frame(screen).full);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Frame(screen).None());
    }
}

TEST_F(DamageTrackerTest, AChangedDrawDamagesItsOldAndItsNewPixelsOnly) {
    Frame(screen);
    std::vector<Draw> moved = screen;
    moved[1] = {2, 21, {130, 100, 50, 50}};
    const Damage& damage = Frame(moved);
    ASSERT_FALSE(damage.full);
    EXPECT_TRUE(Covers(damage, {100, 100, 50, 50}));
    EXPECT_TRUE(Covers(damage, {130, 100, 50, 50}));
    EXPECT_EQ(Area(damage), 80 * 50);
    // Only what it draws changed, not where: the same pixels.
    std::vector<Draw> tinted = moved;
    tinted[2].fingerprint = 31;
    const Damage& again = Frame(tinted);
    ASSERT_EQ(again.rects.size(), 1u);
    EXPECT_EQ(again.rects[0], (PixelRect{400, 900, 80, 40}));
}

TEST_F(DamageTrackerTest, DrawsThatComeOrGoDamageTheirPixels) {
    Frame(screen);
    std::vector<Draw> more = screen;
    more.insert(more.begin() + 2, {9, 90, {600, 50, 30, 30}});
    const Damage& added = Frame(more);
    ASSERT_FALSE(added.full);
    EXPECT_EQ(Area(added), 30 * 30);
    EXPECT_TRUE(Covers(added, {600, 50, 30, 30}));
    std::vector<Draw> fewer = more;
    fewer.erase(fewer.begin() + 3); // key 3
    const Damage& removed = Frame(fewer);
    ASSERT_FALSE(removed.full);
    EXPECT_EQ(Area(removed), 80 * 40);
    EXPECT_TRUE(Covers(removed, {400, 900, 80, 40}));
}

TEST_F(DamageTrackerTest, DrawsThatSwapPlacesRedrawEverything) {
    // Two draws that trade places change the picture where they overlap, whatever their bounds say.
    Frame(screen);
    std::vector<Draw> swapped = screen;
    std::swap(swapped[1], swapped[3]);
    EXPECT_TRUE(Frame(swapped).full);
    EXPECT_TRUE(Frame(swapped).None());
    // The same key twice in one list cannot be matched: it is new.
    std::vector<Draw> twice = swapped;
    twice.push_back(twice[1]);
    EXPECT_FALSE(Frame(twice).None());
}

TEST_F(DamageTrackerTest, ManyChangesAreMergedIntoAFewRegionsThatCoverThemAll) {
    std::vector<Draw> stars;
    for (uint64_t i = 0; i < 20; ++i) {
        stars.push_back({100 + i, 1, {static_cast<int>(i % 5) * 140, static_cast<int>(i / 5) * 300, 10, 10}});
    }
    Frame(stars);
    for (Draw& d : stars) {
        d.fingerprint = 2;
    }
    const Damage& damage = Frame(stars);
    ASSERT_FALSE(damage.full);
    EXPECT_LE(damage.rects.size(), DamageTracker::MAX_RECTS);
    for (const Draw& d : stars) {
        EXPECT_TRUE(Covers(damage, d.bounds));
    }
    // Regions that would overlap are merged, so no pixel is drawn twice.
    for (size_t i = 0; i < damage.rects.size(); ++i) {
        for (size_t j = i + 1; j < damage.rects.size(); ++j) {
            EXPECT_FALSE(damage.rects[i].Intersects(damage.rects[j]));
        }
    }
}

TEST_F(DamageTrackerTest, MostOfTheOutputChangedDrawsItWhole) {
    Frame(screen);
    std::vector<Draw> changed = screen;
    changed[0].fingerprint = 11; // the background
    EXPECT_TRUE(Frame(changed).full);
}

TEST_F(DamageTrackerTest, ALostPictureOrANewOutputSizeDrawsWhole) {
    Frame(screen);
    tracker.Invalidate();
    EXPECT_TRUE(Frame(screen).full);
    EXPECT_TRUE(Frame(screen).None());
    EXPECT_TRUE(Frame(screen, {0, 0, 1080, 1920}).full);
}

TEST_F(DamageTrackerTest, RegionsStayInsideTheOutput) {
    std::vector<Draw> edge{{1, 1, {-50, -50, 100, 100}}, {2, 1, {700, 1260, 100, 100}}};
    Frame(edge);
    edge[0].fingerprint = edge[1].fingerprint = 2;
    const Damage& damage = Frame(edge);
    ASSERT_EQ(damage.rects.size(), 2u);
    for (const PixelRect& r : damage.rects) {
        EXPECT_EQ(r.Intersected(OUTPUT), r);
    }
}

TEST_F(DamageTrackerTest, TheStablePartIsCountedFromTheBottomAndItsFingerprintFollowsIt) {
    Frame(screen);
    std::vector<Draw> pulsing = screen;
    for (int frame = 0; frame < 10; ++frame) {
        pulsing[2].fingerprint = 100 + static_cast<uint64_t>(frame);
        Frame(pulsing);
    }
    // Draws 0 and 1 have not changed for 10 frames; draw 2 changes every frame.
    EXPECT_EQ(tracker.StableCount(10), 2u);
    EXPECT_EQ(tracker.StableCount(11), 0u);
    EXPECT_EQ(tracker.IndexOf(3), 2u);
    EXPECT_EQ(tracker.IndexOf(77), DamageTracker::NOT_LISTED);
    const uint64_t below = tracker.PrefixFingerprint(2);
    pulsing[2].fingerprint = 999;
    Frame(pulsing);
    EXPECT_EQ(tracker.PrefixFingerprint(2), below);
    pulsing[1].bounds.x += 1;
    Frame(pulsing);
    EXPECT_NE(tracker.PrefixFingerprint(2), below);
    EXPECT_EQ(tracker.StableCount(1), 1u);
    // A lost picture is no change of the draws: what was still stays still.
    tracker.Invalidate();
    Frame(pulsing);
    EXPECT_EQ(tracker.StableCount(2), 1u);
}

} // namespace
} // namespace Zembrin::Engine
