// The software renderer the screen benchmarks draw with, as the headless host draws a screenshot: 720x1280, canvas
// and overlay, from the sprites the world's asset store decoded; and the loops they share around it.
#pragma once

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/TreeRenderer.h"

#include "CountingAllocator.h"

namespace Zembrin::Bench {

// The renderer for `world` (a screen benchmark's world: `runtime` and `Frames(n)`), or null with the benchmark
// skipped when none can be made.
template <class World>
std::unique_ptr<Engine::SoftwareRenderer> ScreenRenderer(benchmark::State& state, World& world) {
    auto renderer = std::make_unique<Engine::SoftwareRenderer>(720, 1280, ZEMBRIN_DEFAULT_ASSET_DIR);
    if (!renderer->Ok()) {
        state.SkipWithError("no software renderer");
        return nullptr;
    }
    renderer->Tree().UseDecodedSprites(&world.runtime->DecodedSprites());
    return renderer;
}

// `frames` frames of `world`, each followed by `draw()`; the heap allocations of the draws alone, per draw.
template <class World, class Draw>
double AllocationsPerDraw(World& world, int frames, Draw draw) {
    long long allocations = 0;
    for (int i = 0; i < frames; ++i) {
        world.Frames(1);
        const long long before = allocationCount.load();
        draw();
        allocations += allocationCount.load() - before;
    }
    return static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}

// The timed loop of a draw: each iteration steps one frame untimed and times `draw()`.
template <class World, class Draw>
void TimeDraws(benchmark::State& state, World& world, Draw draw) {
    for (auto _ : state) {
        state.PauseTiming();
        world.Frames(1);
        state.ResumeTiming();
        draw();
    }
}

} // namespace Zembrin::Bench
