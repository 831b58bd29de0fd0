// A scripted flick of a long list in the automation host: a fixture game shows a wrap scroll list of 1,000 rooms
// and a script drags it with the finger. The list keeps its ten row objects, every row shows its own entry in
// every frame, and each flick reports its stop once.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "engine/headless/HeadlessHost.h"
#include "support/TestRuntime.h"
#include "ui/scroll/LiteScrollSlider.h"
#include "ui/scroll/RecurWrapScroll.h"

using namespace Zembrin;
using Engine::Node;
using Engine::Runtime;

namespace {

// Drives a list game through scripted drags in the headless host and judges the run from counters
// the game gathers itself. OnCreate builds the list, and OnUpdate advances it and then inspects
// its rows, so a fault in a single frame is still recorded when the script ends. Run writes the
// script to a file and plays it to the end; the tests then read the game's counters and the list's
// final state.
constexpr int ENTRIES = 1000;

class StopCountingList : public RecurWrapScroll {
public:
    using RecurWrapScroll::RecurWrapScroll;
    int stops = 0;

protected:
    // Counts the notice and then passes it on, so the base class still does its own work on a
    // stop.
    void onScrollStopped() override {
        ++stops;
        RecurWrapScroll::onScrollStopped();
    }
};

// The game: one screen with the list; its update drives the list and checks every row after every frame.
class ListGame : public Engine::Application {
public:
    std::unique_ptr<StopCountingList> list;
    std::unique_ptr<LiteScrollSlider> slider;
    Node* content = nullptr;
    // Highest child count of the content after any update; a peak also catches an extra row that
    // is removed again later.
    size_t mostRowObjects = 0;
    int wrongRows = 0;
    int fills = 0;
    float farthest = 0;

    void OnCreate() override {
        Runtime& rt = Runtime::Get();
        // This name and the template's form the path the scripts use, Normal/ScrollList/node_list.
        Node* normal = rt.Canvas().CreateChild("Normal");
        normal->anchorMin = {0, 0};
        normal->anchorMax = {1, 1};
        normal->sizeDelta = {0, 0};
        Node* screen = normal->AddChild(rt.GetTemplates().Instantiate("Panels/ScrollList"));
        Node* viewport = screen->Find("node_list");
        content = viewport->Find("content");
        list = std::make_unique<StopCountingList>(*viewport, *content, true);
        list->fSpacing = 20;
        slider = std::make_unique<LiteScrollSlider>(*screen->Find("node_slider"), *screen->Find("node_slider/img_bar"));
        list->sliderBar = slider.get();
        list->AddRecurElt(*viewport->Find("item"), "room", true, 1);
        // The callbacks are set after AddRecurElt has made the rows and before any entry is added,
        // so the first fills are counted as well.
        for (int i = 0; i < list->RecurCount(); ++i) {
            list->RecurItem(i)->SetUpdateFunc([this](Node& row, int32_t index, const std::string&) {
                ++fills;
                row.Find("txt_label")->SetText("Room " + std::to_string(index + 1));
            });
        }
        for (int i = 0; i < ENTRIES; ++i) {
            // The two flags mark the ends of the batch: entry 0 passes true, false and entry 999
            // passes false, true.
            list->AddListElt("room", i == 0, i + 1 == ENTRIES);
        }
    }
    void OnStart() override {}
    void OnUpdate() override {
        // The list moves first, so the measurements below see this frame's offset and rows.
        list->Update(Runtime::Get().Time().deltaTime);
        mostRowObjects = std::max(mostRowObjects, content->ChildCount());
        farthest = std::max(farthest, list->ContentOffset().y);
        CheckRows();
    }
    void OnPause(bool) override {}
    void OnDestroy() override {}

    // Every shown row sits on its entry's start and names its own room.
    void CheckRows() {
        for (int i = 0; i < list->RecurCount(); ++i) {
            const RecurWrapScrollItem* item = list->RecurItem(i);
            // A negative index means the row shows no entry, so there is nothing to compare.
            if (item->listparam < 0) {
                continue;
            }
            const Node* row = item->GetNode();
            const auto* entry = list->Setting(item->listparam);
            // Entry starts grow downwards while anchored y grows upwards, hence the minus. The
            // comparison is exact, so even a small drift counts as wrong.
            const bool placed = row->anchoredPosition.y == -entry->SPos.y;
            const bool named = row->Find("txt_label")->GetText() == "Room " + std::to_string(item->listparam + 1);
            if (!row->ActiveSelf() || !placed || !named) {
                ++wrongRows;
            }
        }
    }
};

class ScrollFlickScriptTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_TEST_FIXTURES "/scroll"; }

    int Run(const std::string& script) {
        const auto file = dataDir / "flick.script";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the host runs.
        std::ofstream(file) << script;
        Engine::HeadlessOptions options;
        options.script = file;
        options.screenshotDir = dataDir;
        host = std::make_unique<Engine::HeadlessHost>(*runtime, game, options);
        return host->Run();
    }
    ListGame game;
    // Kept as a member so that LastError can be read after Run; declared after the game, it is
    // destroyed before it.
    std::unique_ptr<Engine::HeadlessHost> host;
};

TEST_F(ScrollFlickScriptTest, FlicksThroughAThousandRoomsWithTenRowsAndOneStopEach) {
    // Each wait gives the glide time to end before the next drag, so the three stops stay
    // separate.
    const int code = Run("expect Normal/ScrollList/node_list\n"
                         "drag Normal/ScrollList/node_list 0 600 0.15\n"
                         "wait 3\n"
                         "drag Normal/ScrollList/node_list 0 600 0.15\n"
                         "wait 3\n"
                         "drag Normal/ScrollList/node_list 0 -200 0.1\n"
                         "wait 3\n"
                         "shot flicked.png\n");
    // A failed run ends the test here, before the list, which exists only once OnCreate has run,
    // is dereferenced.
    ASSERT_EQ(code, 0) << host->LastError();
    // 1000 pixels of viewport over rows of 100 with 20 between: floor(1000 / 120) + 2.
    EXPECT_EQ(game.list->RecurCount(), 10);
    EXPECT_EQ(game.mostRowObjects, 10u) << "no row object is made while scrolling";
    EXPECT_EQ(game.wrongRows, 0);
    EXPECT_EQ(game.list->stops, 3) << "one stop notice per flick";
    // The two drags alone add up to 1200, so only gliding can exceed it.
    EXPECT_GT(game.farthest, 1200.0f) << "two flicks of 600 pixels and their glides";
    EXPECT_GT(game.list->ContentOffset().y, 900.0f);
    EXPECT_LT(game.list->ContentOffset().y, game.farthest) << "the last flick went back up";
    // Ten first fills plus 40 for rows that change rooms; refilling all ten rows every frame would
    // reach 50 by the fifth frame.
    EXPECT_LT(game.fills, 10 + 40) << "rows are filled only when they take a new room";
    EXPECT_TRUE(std::filesystem::exists(dataDir / "flicked.png"));
}

TEST_F(ScrollFlickScriptTest, AFlickPastTheStartSpringsBackAndStopsOnce) {
    const int code = Run("drag Normal/ScrollList/node_list 0 -300 0.1\n"
                         "wait 1\n");
    ASSERT_EQ(code, 0) << host->LastError();
    EXPECT_FLOAT_EQ(game.list->ContentOffset().y, 0.0f);
    // Vertical positions count from the bottom, so 1 is the top of the list, matching offset 0.
    EXPECT_FLOAT_EQ(game.list->NormalizedPosition().y, 1.0f);
    // The spring back belongs to the same flick and must not report a second stop.
    EXPECT_EQ(game.list->stops, 1);
    EXPECT_EQ(game.wrongRows, 0);
}

} // namespace
