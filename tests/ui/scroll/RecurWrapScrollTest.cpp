// The wrap scroll list: how many row objects it makes, where its entries lie, recycling rows while scrolling,
// scrolling to an entry, the alignment after a stop, starting a new list, and lists that cannot scroll.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ScrollTestSupport.h"
#include "ui/scroll/RecurWrapScroll.h"

using namespace Zembrin;
using Engine::Node;
using Engine::Vec2;

namespace {

// Counts stops on their way to the base class. The override passes the call on, so the list's own
// handling of a stop still runs and the alignment tests see real behaviour.
class CountingWrapScroll : public RecurWrapScroll {
public:
    using RecurWrapScroll::RecurWrapScroll;
    int stops = 0;

protected:
    void onScrollStopped() override {
        ++stops;
        RecurWrapScroll::onScrollStopped();
    }
};

// Lengths are pixels along the scroll axis. The defaults give a pitch of 120 (row 100 plus spacing
// 20), so `{}` stands for a vertical list that needs seven row objects in its 600 pixels.
struct ListShape {
    bool vertical = true;
    float viewportLength = 600;
    float rowLength = 100;
    float spacing = 20;
};

class RecurWrapScrollTest : public Testing::ScrollTest {
protected:
    // A list of the given shape with its row template registered (fitted to the viewport) and every row
    // filled with "Row k"; `entries` rows are added.
    CountingWrapScroll& MakeList(const ListShape& shape, int entries) {
        // Stored before anything else because Scrolled, JumpTo, Start, End and the view check all
        // pick their axis from it.
        shape_ = shape;
        const Vec2 viewportSize = shape.vertical ? Vec2{600, shape.viewportLength} : Vec2{shape.viewportLength, 600};
        // The content starts only 10 long on the scroll axis; the list gives it its real length
        // once entries are added.
        MakeNodes(viewportSize, shape.vertical ? Vec2{600, 10} : Vec2{10, 600});
        // The template hangs under the viewport and not under the content, so the content's child
        // count equals the number of row objects.
        rowTemplate = viewport->CreateChild("item");
        rowTemplate->sizeDelta = shape.vertical ? Vec2{560, shape.rowLength} : Vec2{shape.rowLength, 560};
        rowTemplate->AddImage();
        rowTemplate->SetActive(false);
        list = std::make_unique<CountingWrapScroll>(*viewport, *content, shape.vertical);
        // Must be set before the template is registered, since the fitted row count depends on it:
        // rows of 100 in 600 pixels give 7 objects with spacing 20, but 8 with none.
        list->fSpacing = shape.spacing;
        list->AddRecurElt(*rowTemplate, "row", true, 1);
        // Only rows that exist at this point get the fill function. A row made by a later
        // AddRecurElt call has none unless the test sets it.
        for (int i = 0; i < list->RecurCount(); ++i) {
            list->RecurItem(i)->SetUpdateFunc([this](Node& node, int32_t index, const std::string& key) {
                ++fills;
                // The text carries both the entry index and the key, such as "Row 4 row", so the
                // view check can tell a recycled row that still shows its previous entry.
                node.SetText("Row " + std::to_string(index) + " " + key);
            });
        }
        Fill(entries);
        // The callback reads the `list` member each time it runs, so it follows whichever list the
        // fixture holds at that moment.
        Drive([this](float dt) { list->Update(dt); });
        return *list;
    }
    // The flag on the first entry begins a new list, replacing the entries of the previous one,
    // and the flag on the last completes it. A single entry carries both flags, and a count of 0
    // makes no call at all, leaving the list as registered.
    void Fill(int entries) {
        for (int i = 0; i < entries; ++i) {
            list->AddListElt("row", i == 0, i + 1 == entries);
        }
    }
    // The content offset along the axis, as a distance from the start.
    float Scrolled() const { return shape_.vertical ? list->ContentOffset().y : -list->ContentOffset().x; }
    // Turns a distance from the start into a normalized position. Vertical positions run from 1 at
    // the start to 0 at the end, horizontal ones from 0 to 1: 100 pixels of a range of 1800 is t =
    // 0.056, so y = 0.944 or x = 0.056. The range must not be zero, so use it only on lists that
    // scroll.
    void JumpTo(float pixels) {
        const float range = shape_.vertical ? list->NormalizedArea().y : list->NormalizedArea().x;
        const float t = pixels / range;
        list->ScrollToPosition(shape_.vertical ? Vec2{0, 1 - t} : Vec2{t, 0}, 0, true);
    }
    float Start(int k) const { return Axis(list->Setting(k)->SPos); }
    float End(int k) const { return Axis(list->Setting(k)->EPos); }
    float Axis(Vec2 v) const { return shape_.vertical ? v.y : v.x; }

    // Every entry that shows in the viewport has exactly one row, placed at the entry's start and showing its own
    // data; rows of other entries are hidden or outside the view.
    void ExpectRowsMatchTheView(const std::string& where) {
        const float top = Scrolled();
        const float bottom = top + shape_.viewportLength;
        for (int k = 0; k < list->ScrollCount(); ++k) {
            // Entries that merely touch an edge don't count as showing. With the view at 0 to 600,
            // entry 4 (500 to 600) is checked and entry 5 (from 620) is skipped.
            if (End(k) <= top || Start(k) >= bottom) {
                continue;
            }
            // Counted over all rows without stopping at the first match, so two rows holding the
            // same entry fail just as a missing row does.
            int showing = 0;
            for (int i = 0; i < list->RecurCount(); ++i) {
                RecurWrapScrollItem* item = list->RecurItem(i);
                if (item->listparam != k) {
                    continue;
                }
                ++showing;
                Node* node = item->GetNode();
                EXPECT_TRUE(node->ActiveSelf()) << where << ": entry " << k;
                EXPECT_EQ(node->GetText(), "Row " + std::to_string(k) + " row") << where;
                // The y axis points up, so a row 140 pixels down the content sits at y = -140.
                const float placed = shape_.vertical ? -node->anchoredPosition.y : node->anchoredPosition.x;
                EXPECT_FLOAT_EQ(placed, Start(k)) << where << ": entry " << k;
            }
            EXPECT_EQ(showing, 1) << where << ": entry " << k << " of the view at " << top;
        }
    }

    ListShape shape_;
    Node* rowTemplate = nullptr;
    std::unique_ptr<CountingWrapScroll> list;
    int fills = 0;
};

// --- row objects ---

struct FitCase {
    const char* name;
    ListShape shape;
    // Whole pitches that fit in the viewport, plus two. 600 / 120 is 5, giving 7; 1000 / 120 is
    // 8.3, rounded down to 8, giving 10.
    int rows;
};
// GoogleTest finds this overload by argument type and prints the case name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTest : public RecurWrapScrollTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, MakesAsManyRowsAsFitPlusTwo) {
    const FitCase& c = GetParam();
    MakeList(c.shape, 0);
    ASSERT_EQ(list->RecurCount(), c.rows);
    EXPECT_EQ(content->ChildCount(), static_cast<size_t>(c.rows));
    for (int i = 0; i < c.rows; ++i) {
        const RecurWrapScrollItem* item = list->RecurItem(i);
        EXPECT_EQ(item->GetNode()->Name(), "item_" + std::to_string(i + 1));
        EXPECT_EQ(item->GetNode()->Parent(), content);
        EXPECT_FALSE(item->GetNode()->ActiveSelf());
        // An index of -1 marks a free row, one that holds no entry.
        EXPECT_EQ(item->listparam, -1);
        EXPECT_EQ(item->listparam_str, "row");
        EXPECT_FALSE(item->fitView);
    }
    EXPECT_EQ(list->RecurItem(c.rows), nullptr);
    EXPECT_EQ(list->RecurItem(-1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FitTest,
                         ::testing::Values(FitCase{"Rows100Spacing20In600", {true, 600, 100, 20}, 7},
                                           FitCase{"Rows100NoSpacingIn600", {true, 600, 100, 0}, 8},
                                           FitCase{"Rows100Spacing20In1000", {true, 1000, 100, 20}, 10},
                                           FitCase{"HorizontalColumns150In600", {false, 600, 150, 0}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecurWrapScrollTest, AKnownTemplateGrowsOnlyToItsCacheCount) {
    MakeList({}, 0);
    list->AddRecurElt(*rowTemplate, "row", true, 1);
    EXPECT_EQ(list->RecurCount(), 7) << "a fitted key is not fitted twice";
    // Without fitting, the last argument is a minimum total: 9 adds two rows to the seven, and the
    // later 3 removes none. Numbering carries on, so the ninth row is item_9.
    list->AddRecurElt(*rowTemplate, "row", false, 9);
    EXPECT_EQ(list->RecurCount(), 9);
    list->AddRecurElt(*rowTemplate, "row", false, 3);
    EXPECT_EQ(list->RecurCount(), 9);
    EXPECT_EQ(list->RecurItem(8)->GetNode()->Name(), "item_9");
}

// --- entries ---

TEST_F(RecurWrapScrollTest, EntriesSpanTheirRowsWithSpacingAndOffsets) {
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // MakeList hands over its update callback again on the second pass, so the first one is
        // dropped to keep the new list from being updated twice a frame.
        updates.clear();
        // Made without entries, because the offsets have to be in place before Fill computes the
        // spans.
        MakeList({vertical, 600, 100, 10}, 0);
        list->fTopOffset = list->fLeftOffset = 5;
        list->fBottomOffset = list->fRightOffset = 15;
        Fill(3);
        ASSERT_EQ(list->ScrollCount(), 3);
        // Entry 0 starts after the leading offset and one spacing, 5 + 10 = 15. The trailing
        // offset belongs to the last entry: 235 + 100 + 15 = 350, which is also the content
        // length.
        const float spans[3][2] = {{15, 115}, {125, 225}, {235, 350}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(Start(k), spans[k][0]) << "entry " << k;
            EXPECT_FLOAT_EQ(End(k), spans[k][1]) << "entry " << k;
        }
        EXPECT_FLOAT_EQ(Axis(content->Size()), 350.0f);
        EXPECT_FLOAT_EQ(Axis(list->ContentSize()), 350.0f);
        EXPECT_FALSE(list->NeedScroll()) << "350 pixels fit in 600";
        ExpectRowsMatchTheView("laid out");
    }
}

TEST_F(RecurWrapScrollTest, ASingleRowIsLaidOutAtOnceAndNeedsNoScrolling) {
    MakeList({}, 1);
    EXPECT_EQ(list->ScrollCount(), 1);
    EXPECT_FALSE(list->NeedScroll());
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(list->RecurItem(0)->listparam, 0);
    EXPECT_TRUE(list->RecurItem(0)->GetNode()->ActiveSelf());
    EXPECT_FALSE(list->RecurItem(1)->GetNode()->ActiveSelf());
    ExpectRowsMatchTheView("one row");
}

TEST_F(RecurWrapScrollTest, AnEntryOfAnUnknownTemplateKeepsItsPlaceButShowsNothing) {
    MakeList({}, 0);
    list->AddListElt("row", true, false);
    list->AddListElt("missing", false, false);
    list->AddListElt("row", false, true);
    ASSERT_EQ(list->ScrollCount(), 3);
    // Entry 0 ends at 120, the unknown one starts and ends at 140, and the next starts at 160.
    // ExpectRowsMatchTheView isn't used here, because it would demand a row for that zero-length
    // entry in the middle of the view.
    EXPECT_FLOAT_EQ(Start(2), 160.0f) << "the unknown entry takes only its spacing";
    for (int i = 0; i < list->RecurCount(); ++i) {
        EXPECT_NE(list->RecurItem(i)->listparam, 1);
    }
}

// --- recycling ---

TEST_F(RecurWrapScrollTest, ScrollingThroughAThousandEntriesRecyclesTheSameRows) {
    MakeList({}, 1000);
    ASSERT_EQ(list->RecurCount(), 7);
    ExpectRowsMatchTheView("at the start");
    const float range = list->NormalizedArea().y;
    // Steps that are not a multiple of the row pitch, down the whole list and back up part of it.
    for (float at = 0; at <= range; at += 337.0f) {
        JumpTo(at);
        ExpectRowsMatchTheView("jumped to " + std::to_string(at));
    }
    for (float at = range; at > range - 3000; at -= 53.0f) {
        JumpTo(at);
        ExpectRowsMatchTheView("jumped back to " + std::to_string(at));
    }
    EXPECT_EQ(list->RecurCount(), 7);
    EXPECT_EQ(content->ChildCount(), 7u);
    const int before = fills;
    JumpTo(Scrolled());
    EXPECT_EQ(fills, before) << "rows that keep their entry are not filled again";
}

TEST_F(RecurWrapScrollTest, DraggingAndGlidingKeepEveryVisibleEntryOnItsOwnRow) {
    MakeList({}, 200);
    for (int flick = 0; flick < 4; ++flick) {
        Drag({0, 60}, 5);
        // 150 frames are 2.5 seconds, enough for each glide to end before the next flick, which is
        // why four flicks must give exactly four stops.
        for (int frame = 0; frame < 150; ++frame) {
            Frame();
            ExpectRowsMatchTheView("flick " + std::to_string(flick) + " frame " + std::to_string(frame));
        }
    }
    EXPECT_GT(Scrolled(), 1500.0f);
    EXPECT_EQ(list->stops, 4);
}

TEST_F(RecurWrapScrollTest, ExeUpdateRefillsTheEntryShownAndNothingForAFreeRow) {
    MakeList({}, 3);
    RecurWrapScrollItem* shown = list->RecurItem(1);
    ASSERT_EQ(shown->listparam, 1);
    // The row keeps its entry, so scrolling alone would not fill it again. The overwritten text
    // shows that ExeUpdate fills regardless.
    shown->GetNode()->SetText("stale");
    const int before = fills;
    shown->ExeUpdate();
    EXPECT_EQ(fills, before + 1);
    EXPECT_EQ(shown->GetNode()->GetText(), "Row 1 row");
    list->RecurItem(5)->ExeUpdate();
    EXPECT_EQ(fills, before + 1);
}

TEST_F(RecurWrapScrollTest, ANewListReusesTheRowsAndComesBackInsideItsRange) {
    MakeList({}, 20);
    JumpTo(list->NormalizedArea().y);
    ASSERT_GT(Scrolled(), 1000.0f);
    // Three entries make 360 pixels of content, less than the viewport, while the list still
    // stands at 1800. The old offset has to be dropped, and four of the seven rows have to be
    // hidden.
    Fill(3);
    EXPECT_EQ(list->ScrollCount(), 3);
    EXPECT_EQ(list->RecurCount(), 7);
    EXPECT_FALSE(list->NeedScroll());
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "a list that no longer scrolls shows from its start";
    int shown = 0;
    for (int i = 0; i < list->RecurCount(); ++i) {
        shown += list->RecurItem(i)->GetNode()->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 3);
    ExpectRowsMatchTheView("the new list");
}

// --- scrolling to an entry ---

// Twenty rows of 100 with spacing 20 in 600 pixels: entry k spans 120k + 20 ... 120k + 120; the range is 1800.
struct IndexCase {
    const char* name;
    float index;
    float scrolled; // pixels from the start afterwards (-1: ignored, the list stays where it was)
};
void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollToIndexTest : public RecurWrapScrollTest,
                          public ::testing::WithParamInterface<std::tuple<IndexCase, bool>> {};

// The whole part of the index picks the entry and the fraction a point along its length: 7.25 is
// 860 + 0.25 * 100 = 885. Index 0 therefore gives 20, past the leading spacing, and index 19 would
// give 2300 but is held at the range of 1800.
TEST_P(ScrollToIndexTest, BringsTheEntryOrItsFractionToTheStartEdge) {
    const auto& [c, vertical] = GetParam();
    MakeList({vertical, 600, 100, 20}, 20);
    // No case expects 100 as its target, so an ignored index can be told from one that was carried
    // out.
    JumpTo(100);
    list->ScrollToIndex(c.index, 0, false);
    const float expected = c.scrolled < 0 ? 100.0f : c.scrolled;
    EXPECT_NEAR(Scrolled(), expected, 1e-2f);
    ExpectRowsMatchTheView("at once");

    JumpTo(100);
    list->ScrollToIndex(c.index, 0.3f, false);
    Seconds(0.3f);
    // One more frame makes sure the easing has ended even if the summed frame times fall just
    // short of 0.3.
    Frame();
    EXPECT_NEAR(Scrolled(), expected, 1e-2f);
    ExpectRowsMatchTheView("eased");
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, ScrollToIndexTest,
    ::testing::Combine(::testing::Values(IndexCase{"First", 0, 20}, IndexCase{"MiddleOfEntry2", 2.5f, 310},
                                         IndexCase{"QuarterOfEntry7", 7.25f, 885},
                                         IndexCase{"LastStopsAtEnd", 19, 1800},
                                         IndexCase{"PastHalfOfLast", 19.5f, 1800}, IndexCase{"Negative", -1, -1},
                                         IndexCase{"PastTheEnd", 20, -1},
                                         IndexCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), -1}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Both directions share the case names, so the suffix keeps the test names unique, as
        // GoogleTest requires.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Vertical" : "Horizontal");
    });

// --- the alignment after a stop ---

struct AlignCase {
    const char* name;
    float scrolled; // where the list stands when the finger lets go
    int entry;      // the entry picked (-1: none, the point is in a gap)
    float aligned;  // pixels from the start afterwards
};
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class AlignTest : public RecurWrapScrollTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, BringsTheCentreOfTheEntryUnderThePointOntoIt) {
    const AlignCase& c = GetParam();
    MakeList({}, 20);
    // The alignment point lies 300 pixels from the viewport's start, so in content pixels it is
    // the scrolled distance plus 300.
    list->fAlignAfterStop = 300;
    std::vector<int32_t> reached;
    list->SetTargetIndexReachFunc([&](int32_t index) { reached.push_back(index); });
    list->SetTargetIndexReachFunc(nullptr); // a null callback keeps the one set
    JumpTo(c.scrolled);
    Frame();
    // A press and a release at a standstill: the stop.
    Down(viewport->WorldCenter());
    Frame();
    Up(viewport->WorldCenter());
    Frame();
    EXPECT_EQ(list->stops, 1);
    if (c.entry < 0) {
        EXPECT_TRUE(reached.empty());
        EXPECT_FALSE(list->ScrollTargeting());
    } else {
        EXPECT_EQ(reached, std::vector<int32_t>{c.entry});
        // Checked one frame after the release, while the alignment is still moving the list; six
        // frames later it must be over.
        EXPECT_TRUE(list->ScrollTargeting());
        EXPECT_TRUE(list->Aligning());
    }
    Frames(6); // 0.1 s
    EXPECT_NEAR(Scrolled(), c.aligned, 1e-2f);
    EXPECT_FALSE(list->ScrollTargeting());
    // After the alignment the point lies inside the same entry, 370 + 300 = 670 for entry 5. If
    // its end counted as a stop, the entry would be picked and reported again.
    Frames(30);
    EXPECT_EQ(list->stops, 1) << "the alignment's own end is not a new stop";
    EXPECT_LE(reached.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Points, AlignTest,
                         ::testing::Values(AlignCase{"Entry5", 410, 5, 370}, // point 710 in 620..720, centre 670 - 300
                                           AlignCase{"Entry2AtTheStart", 0, 2, 10},
                                           AlignCase{"Entry17ClampedToTheEnd", 1800, 17,
                                                     1800}, // centre 2110 - 300 is past the end
                                           AlignCase{"InTheGapBeforeEntry5", 305, -1, 305}), // point 605 is in 600..620
                         [](const auto& info) { return std::string(info.param.name); });

// --- lists that cannot scroll ---

struct StillListCase {
    const char* name;
    int entries;
    float rowLength;
};
void PrintTo(const StillListCase& c, std::ostream* os) {
    *os << c.name;
}

class StillListTest : public RecurWrapScrollTest, public ::testing::WithParamInterface<StillListCase> {};

TEST_P(StillListTest, NeverMovesAndHasNoPositionThatIsNotANumber) {
    const StillListCase& c = GetParam();
    MakeList({true, 600, c.rowLength, 0}, c.entries);
    list->fAlignAfterStop = 300;
    int reached = 0;
    list->SetTargetIndexReachFunc([&](int32_t) { ++reached; });
    EXPECT_FALSE(list->NeedScroll());
    // A range of zero or less is where dividing by it could give an infinite or NaN position, so
    // finiteness is checked beside the values. Normalized y must stay 1, the start, even after a
    // request for 0.
    auto expectStill = [&](const char* after) {
        EXPECT_TRUE(Testing::Finite(list->NormalizedPosition())) << after;
        EXPECT_TRUE(Testing::Finite(list->ContentOffset())) << after;
        EXPECT_FLOAT_EQ(list->ContentOffset().y, 0.0f) << after;
        EXPECT_FLOAT_EQ(list->NormalizedPosition().y, 1.0f) << after;
        ExpectRowsMatchTheView(after);
    };
    Drag({0, 80}, 5);
    Frames(30);
    expectStill("a flick");
    Down(viewport->WorldCenter());
    Frame();
    Up(viewport->WorldCenter());
    Frames(10);
    expectStill("a stop");
    // With five rows of 120 the point at 300 does lie inside entry 2 (240 to 360), yet no entry
    // may be reported, because the list can't move to it.
    EXPECT_EQ(reached, 0) << "nothing to align";
    // Half of entry 0 is 60 pixels in, a target that would visibly move the content if the missing
    // range were not respected. With no entries the index is out of range as well.
    list->ScrollToIndex(0.5f, 0, true);
    expectStill("ScrollToIndex at once");
    list->ScrollToIndex(0.5f, 0.2f, true);
    Frames(20);
    expectStill("ScrollToIndex eased");
    list->ScrollToPosition({0, 0}, 0, true);
    expectStill("ScrollToPosition to the end");
}

// Spacing is 0 here, so the range is 120 per entry minus 600: exactly 0 for five entries, then
// -360, -480 and -600.
INSTANTIATE_TEST_SUITE_P(Lists, StillListTest,
                         ::testing::Values(StillListCase{"RangeZero", 5, 120}, StillListCase{"RangeNegative", 2, 120},
                                           StillListCase{"OneItem", 1, 120}, StillListCase{"NoItems", 0, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
