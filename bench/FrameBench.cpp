// The frame cost of the engine's animation work on a screen-sized tree: a 1,000-node tree with 100 looping
// tweens and a few skeletal clips, updated by the scheduler and the clip player, and the heap allocations a
// steady-state frame makes (counted by replacing the global allocation functions of this program); and the
// same frame followed by a software render of the tree at 720x1280, as the headless host draws it.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Scheduler.h"
#include "engine/headless/SoftwareRenderer.h"

#include "CountingAllocator.h"

namespace {

using namespace Zembrin::Engine;

constexpr int NODE_COUNT = 1000;
constexpr int TWEEN_COUNT = 100;
constexpr int CLIP_COUNT = 10;
constexpr float FRAME = 1.0f / 60.0f;

// A canvas-like tree: 10 panels of 10 groups of 9 leaves (1,000 nodes with the root and the panels and groups).
struct Screen {
    std::unique_ptr<Node> root = std::make_unique<Node>("Canvas");
    std::vector<Node*> leaves;
    Scheduler scheduler;

    Screen() {
        int count = 1;
        for (int p = 0; p < 10; ++p) {
            Node* panel = root->CreateChild("panel_" + std::to_string(p));
            ++count;
            for (int g = 0; g < 10; ++g) {
                Node* group = panel->CreateChild("group_" + std::to_string(g));
                ++count;
                for (int l = 0; l < 8 && count < NODE_COUNT; ++l, ++count) {
                    Node* leaf = group->CreateChild("item_" + std::to_string(l));
                    // Real sprites and sizes, laid out over the canvas, so the render benchmark draws a screen.
                    leaf->AddImage().sprite = std::string("Boot/ball_") + "bingo"[l % 5];
                    leaf->sizeDelta = {56.0f, 56.0f};
                    leaf->anchoredPosition = {-324.0f + 72.0f * static_cast<float>(l + (p % 2)),
                                              600.0f - 120.0f * static_cast<float>(g) - 12.0f * static_cast<float>(p)};
                    if (l == 0) {
                        leaf->SetText(std::to_string(p * 10 + g + 1));
                        leaf->Text()->fontSize = 24;
                        leaf->Text()->color = Color::Black();
                    }
                    leaves.push_back(leaf);
                }
            }
        }
        // Whatever is left over goes under the last group, so the tree holds exactly NODE_COUNT nodes.
        while (count < NODE_COUNT) {
            leaves.push_back(root->Child(9)->Child(9)->CreateChild("extra_" + std::to_string(count++)));
        }
        for (int i = 0; i < TWEEN_COUNT; ++i) {
            Node* node = leaves[static_cast<size_t>(i * 7) % leaves.size()];
            const float duration = 0.5f + 0.01f * static_cast<float>(i);
            Tween tween;
            switch (i % 3) {
            case 0:
                tween = NodeTweens::AnchorPos(node->Handle(), {30.0f, 40.0f}, duration, Ease::InOutSine);
                break;
            case 1:
                tween = NodeTweens::Scale(node->Handle(), 1.1f, duration, Ease::Linear);
                break;
            default:
                tween = NodeTweens::Fade(node->Handle(), 0.2f, duration, Ease::OutQuad);
                break;
            }
            scheduler.PlayTween(std::move(tween)).SetLoops(-1, i % 2 == 0 ? LoopType::Yoyo : LoopType::Restart);
        }
        for (int i = 0; i < CLIP_COUNT; ++i) {
            Node* node = leaves[static_cast<size_t>(i * 31 + 3) % leaves.size()];
            ClipAnimation idle{"idle", 1.0f, {}};
            idle.tracks.push_back(ClipTrack{"", ClipTrack::Property::Rotation, {{0.0f, 0.0f}, {1.0f, 360.0f}}, {}});
            idle.tracks.push_back(ClipTrack{"",
                                            ClipTrack::Property::SpriteFrame,
                                            {{0.0f, 0.0f}, {1.0f, 4.0f}},
                                            {"Boot/ball_b", "Boot/ball_i", "Boot/ball_n", "Boot/ball_g"}});
            node->AddClip().animations.push_back(std::move(idle));
            ClipPlayer::Play(*node, "idle", true);
        }
        // Warm up: every loop and every sprite frame has been through once.
        for (int frame = 0; frame < 240; ++frame) {
            Step();
        }
    }

    void Step() {
        scheduler.Update(FRAME);
        ClipPlayer::Update(*root, FRAME);
    }
};

size_t CountNodes(const Node& node) {
    size_t count = 1;
    for (const auto& child : node.Children()) {
        count += CountNodes(*child);
    }
    return count;
}

void BM_AnimationFrame(benchmark::State& state) {
    Screen screen;
    long long frames = 0;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        screen.Step();
        ++frames;
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["tweens"] = static_cast<double>(screen.scheduler.ActiveCount());
    state.counters["nodes"] = static_cast<double>(CountNodes(*screen.root));
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimationFrameAndSoftwareRender(benchmark::State& state) {
    Screen screen;
    screen.root->sizeDelta = {720.0f, 1280.0f};
    SoftwareRenderer renderer(720, 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
    // Warm the sprite and text caches: the first frame rasterises, steady frames only draw.
    for (int i = 0; i < 3; ++i) {
        renderer.Render(*screen.root);
    }
    long long frames = 0;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        screen.Step();
        renderer.Render(*screen.root);
        ++frames;
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
}
BENCHMARK(BM_AnimationFrameAndSoftwareRender)->Unit(benchmark::kMillisecond);

void BM_SchedulerOnly(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.scheduler.Update(FRAME);
    }
}
BENCHMARK(BM_SchedulerOnly)->Unit(benchmark::kMicrosecond);

void BM_ClipWalkOnly(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        ClipPlayer::Update(*screen.root, FRAME);
    }
}
BENCHMARK(BM_ClipWalkOnly)->Unit(benchmark::kMicrosecond);

// Not steady state, for contrast: a delayed call made (and ended) every frame, as a game's timers do. The
// scheduler reuses the ended call's slot and storage, so the only allocation left is the callback's capture,
// made too big for std::function's inline buffer here: the counter should read one per frame.
void BM_FrameWithNewDelayedCall(benchmark::State& state) {
    Screen screen;
    int calls = 0;
    int* counters[4] = {&calls, &calls, &calls, &calls};
    long long frames = 0;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        screen.scheduler.DelayedCall(
            0.0f, [a = counters[0], b = counters[1], c = counters[2], d = counters[3]] { ++*a, ++*b, ++*c, ++*d; });
        screen.Step();
        ++frames;
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_FrameWithNewDelayedCall)->Unit(benchmark::kMicrosecond);

// A software render in which one scaled text changes every frame, as a ball's number or a countdown does: the
// text is rasterised again and its old texture, with any scaled copy of it, is given back.
void BM_SoftwareRenderWithAChangingScaledText(benchmark::State& state) {
    Node root("Canvas");
    root.sizeDelta = {720.0f, 1280.0f};
    std::vector<Node*> labels;
    for (int i = 0; i < 40; ++i) {
        Node* label = root.CreateChild("label_" + std::to_string(i));
        label->anchoredPosition = {static_cast<float>((i % 5) * 120 - 240), static_cast<float>((i / 5) * 120 - 420)};
        label->sizeDelta = {110.0f, 80.0f};
        label->scale = {0.75f, 0.75f};
        label->SetText(std::to_string(i + 1));
        label->Text()->fontSize = 48;
        labels.push_back(label);
    }
    SoftwareRenderer renderer(720, 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
    for (int i = 0; i < 3; ++i) {
        renderer.Render(root);
    }
    int number = 0;
    for (auto _ : state) {
        labels[static_cast<size_t>(number % 40)]->SetText(std::to_string(number % 75 + 1));
        ++number;
        renderer.Render(root);
    }
}
BENCHMARK(BM_SoftwareRenderWithAChangingScaledText)->Unit(benchmark::kMicrosecond);

} // namespace
