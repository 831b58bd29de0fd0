// The 90-ball round's work headless: one called ball offered to 24 cards with its robot draw and the sort, and a
// whole round bought and played at 60 frames a second, with the heap allocations of each part counted.
#include <benchmark/benchmark.h>

#include "NinetyWorld.h"
#include "engine/core/AnalyticsSink.h"

#include "CountingAllocator.h"

namespace {

using namespace Zembrin;

constexpr int32_t CARDS = 24;

// One ball: the round manager's call, which hands the ball to the round view, every card offered the number,
// one robot draw and the sort. The frames between the balls (rings, win displays) run untimed; a new round is
// bought untimed after the 60th ball.
void BM_NinetyBall(benchmark::State& state) {
    Bench::NinetyWorld world(3, 11, "ball-bench");
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    world.Buy(CARDS, 3);
    world.runtime->Analytics().Flush();
    long long allocations = 0;
    int64_t balls = 0;
    // The first round grows the lists that every later round re-uses; allocations are counted from the second.
    int rounds = 0;
    for (auto _ : state) {
        if (game.BallsCount == 0) {
            state.PauseTiming();
            world.PlayToEnd(1.0f / 60.0f);
            world.Buy(CARDS, 3);
            ++rounds;
            // The analytics writer's thread would allocate while the balls are timed: its events are written first.
            world.runtime->Analytics().Flush();
            state.ResumeTiming();
        }
        // The round is playing and its ball is due.
        game.GameStatus = ENUM_GAME_STATUS::Playing;
        const long long before = allocationCount.load(std::memory_order_relaxed);
        game.CreateBall(false, false, 0.0f, 0.0f);
        if (rounds > 0) {
            allocations += allocationCount.load(std::memory_order_relaxed) - before;
            ++balls;
        }
        state.PauseTiming();
        // What the frames until the next ball do: the ring, the displays' ends and their sort, the resume.
        for (int i = 0; i < 6; ++i) {
            world.round->Update(0.5f);
        }
        state.ResumeTiming();
    }
    state.counters["allocs_per_ball"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(balls, 1));
}
BENCHMARK(BM_NinetyBall)->Unit(benchmark::kMicrosecond);

// A whole round bought and played at 60 frames a second: the purchase (call order, 24 cards dealt and laid
// out), the 60 balls with every frame between them (about 140 seconds of play), and the end of the round (the
// last ring, the prize with its analytics events, the daily task, the summary's wait), with the allocations of
// each part counted apart.
void BM_NinetyRound(benchmark::State& state) {
    Bench::NinetyWorld world(2, 23, "round-bench");
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    long long layout = 0;
    long long play = 0;
    long long end = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const long long start = allocationCount.load(std::memory_order_relaxed);
        world.Buy(CARDS, 1);
        world.runtime->Analytics().Flush();
        const long long laidOut = allocationCount.load(std::memory_order_relaxed);
        for (int i = 0; i < 60 * 900 && game.currentBallIndex < 60; ++i) {
            world.Frame(1.0f / 60.0f);
        }
        const long long lastBall = allocationCount.load(std::memory_order_relaxed);
        world.runtime->Analytics().Flush();
        if (!world.PlayToEnd(1.0f / 60.0f)) {
            state.SkipWithError("the round did not end");
            break;
        }
        for (int i = 0; i < 120; ++i) {
            world.Frame(1.0f / 60.0f); // the summary's wait
        }
        layout += laidOut - start;
        play += lastBall - laidOut;
        end += allocationCount.load(std::memory_order_relaxed) - lastBall;
        ++rounds;
    }
    const double n = static_cast<double>(std::max<int64_t>(rounds, 1));
    state.counters["allocs_layout"] = static_cast<double>(layout) / n;
    state.counters["allocs_per_ball"] = static_cast<double>(play) / n / 60.0;
    state.counters["allocs_end"] = static_cast<double>(end) / n;
    state.counters["round_time_per_ball"] =
        benchmark::Counter(static_cast<double>(rounds) * 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NinetyRound)->Unit(benchmark::kMillisecond);

} // namespace
