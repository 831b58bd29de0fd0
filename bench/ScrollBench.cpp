// The per-frame cost of a wrap scroll list of 1,000 rooms while it glides after a flick: the glide step, the
// position setter, recycling the ten row objects and filling the rows that take a new room; and the heap
// allocations such a frame makes (counted by replacing the global allocation functions of this program). A new
// flick, alternately down and up the list, starts whenever a glide has ended; its frames are not timed.
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

#include <benchmark/benchmark.h>

#include "engine/core/Node.h"
#include "ui/scroll/RecurWrapScroll.h"

#include "CountingAllocator.h"

namespace {

using namespace Zembrin;
using Engine::Node;
using Engine::Vec2;

constexpr int ENTRIES = 1000;
constexpr float FRAME = 1.0f / 60.0f;

// A lobby-like list: a 600 x 1000 viewport, rows of 100 with 20 between, each row a picture with a label.
struct RoomList {
    std::unique_ptr<Node> root = std::make_unique<Node>("Canvas");
    Node* viewport = nullptr;
    std::unique_ptr<RecurWrapScroll> list;
    long long fills = 0;
    bool down = true;

    RoomList() {
        root->sizeDelta = {720, 1280};
        viewport = root->CreateChild("node_list");
        viewport->sizeDelta = {600, 1000};
        viewport->clipChildren = true;
        Node* content = viewport->CreateChild("content");
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->sizeDelta = {0, 1000};
        Node* row = viewport->CreateChild("item");
        row->anchorMin = {0, 1};
        row->anchorMax = {1, 1};
        row->sizeDelta = {-40, 100};
        row->AddImage();
        row->CreateChild("txt_label")->SetText("Room 0000");
        row->SetActive(false);
        list = std::make_unique<RecurWrapScroll>(*viewport, *content, true);
        list->fSpacing = 20;
        list->AddRecurElt(*row, "room", true, 1);
        for (int i = 0; i < list->RecurCount(); ++i) {
            list->RecurItem(i)->SetUpdateFunc([this](Node& node, int32_t index, const std::string&) {
                ++fills;
                std::array<char, 16> text{'R', 'o', 'o', 'm', ' '};
                const auto end = std::to_chars(text.data() + 5, text.data() + text.size(), index + 1).ptr;
                node.Child(0)->SetText(std::string_view(text.data(), static_cast<size_t>(end - text.data())));
            });
        }
        for (int i = 0; i < ENTRIES; ++i) {
            list->AddListElt("room", i == 0, i + 1 == ENTRIES);
        }
        list->ScrollToIndex(static_cast<float>(ENTRIES / 2), 0, true);
        list->Update(FRAME);
    }

    // A finger flicks the list by 60 pixels a frame for five frames (3,600 px/s), down or up the list.
    void Flick() {
        Engine::PointerHandlers& finger = *viewport->Pointer();
        const Vec2 step{0, down ? 60.0f : -60.0f};
        Vec2 pos{};
        finger.onDown(pos);
        list->Update(FRAME);
        for (int i = 0; i < 5; ++i) {
            pos += step;
            finger.onDrag(pos, step);
            if (i == 4) {
                finger.onEndDrag(pos);
                finger.onUp(pos);
            }
            list->Update(FRAME);
        }
        down = !down;
    }
};

void BM_GlidingListFrame(benchmark::State& state) {
    RoomList rooms;
    long long frames = 0;
    long long allocations = 0;
    long long flicks = 0;
    const long long fillsBefore = rooms.fills;
    for (auto _ : state) {
        if (!rooms.list->Decelerating()) {
            state.PauseTiming();
            rooms.Flick();
            ++flicks;
            state.ResumeTiming();
        }
        const long long before = allocationCount.load(std::memory_order_relaxed);
        rooms.list->Update(FRAME);
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    const auto perFrame = [frames](long long count) {
        return benchmark::Counter(frames ? static_cast<double>(count) / static_cast<double>(frames) : 0.0);
    };
    state.counters["allocs_per_frame"] = perFrame(allocations);
    state.counters["fills_per_frame"] = perFrame(rooms.fills - fillsBefore);
    state.counters["frames_per_glide"] =
        benchmark::Counter(flicks ? static_cast<double>(frames) / static_cast<double>(flicks) : 0.0);
    state.counters["row_objects"] = static_cast<double>(rooms.list->RecurCount());
}
BENCHMARK(BM_GlidingListFrame)->Unit(benchmark::kMicrosecond);

} // namespace
