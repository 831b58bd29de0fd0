// Tests of the scheduler: frame-exact endings, owners, kills, loops, large deltas and changes from callbacks.
#include "engine/core/Scheduler.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zembrin::Engine {
namespace {

// The float nearest to 1/60 is not exactly 1/60, so sums of frames carry a tiny error that the
// scheduler has to absorb for events to fall on whole frames.
constexpr float FRAME = 1.0f / 60.0f;

// A 0 → 1 linear float tween written into `value`.
Tween Ramp(float& value, float duration, float from = 0.0f, float to = 1.0f) {
    // The setter keeps a reference, so the float has to outlive the sequence's last update. The
    // linear ease lets a test read time from the value: a one-second ramp stands at 0.25 after
    // 0.25 s.
    return Tween::Float(
        from, to, duration, [&value](float v) { value = v; }, Ease::Linear);
}

// ---------------------------------------------------------------------------------------------------------------
// Frame-exact endings

struct ExactCase {
    float duration;
    float delta;
    int frames; // the frame on which the tween must end
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExactCase. A failing case then reads like "0.7s_every_0.1s" and not as raw bytes.
void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << c.duration << "s_every_" << c.delta << "s";
}

class SchedulerExactEnd : public ::testing::TestWithParam<ExactCase> {};

// The value has to stay below 10 on every frame before the last. For 1 s at 1/60 s the loop plays
// frames 1 to 59, and the update after it, the 60th, has to end the tween.
TEST_P(SchedulerExactEnd, EndsOnExactlyTheRightFrameWithTheEndValue) {
    const auto [duration, delta, frames] = GetParam();
    Scheduler scheduler;
    float value = -1.0f;
    int completions = 0;
    scheduler
        .PlayTween(Tween::Float(
            0.0f, 10.0f, duration, [&](float v) { value = v; }, Ease::InOutSine))
        .OnComplete([&] { ++completions; });
    for (int frame = 1; frame < frames; ++frame) {
        scheduler.Update(delta);
        ASSERT_LT(value, 10.0f) << "frame " << frame;
        ASSERT_EQ(completions, 0) << "frame " << frame;
    }
    scheduler.Update(delta);
    // Compared exactly: the end value itself has to be written, not one the easing curve comes
    // close to.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    // One update too many: a finished tween must neither complete again nor stay on the active
    // list.
    scheduler.Update(delta);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

// The short cases are the sharp ones. Three deltas of 0.1f add up to about 0.3000000045, while
// 0.3f is about 0.3000000119, so comparing the exact sum strictly would end that tween one frame
// late, on the fourth.
INSTANTIATE_TEST_SUITE_P(Rates, SchedulerExactEnd,
                         ::testing::Values(ExactCase{1.0f, 1.0f / 60.0f, 60}, ExactCase{1.0f, 1.0f / 30.0f, 30},
                                           ExactCase{1.0f, 1.0f / 120.0f, 120}, ExactCase{1.0f, 1.0f / 144.0f, 144},
                                           ExactCase{0.7f, 0.1f, 7}, ExactCase{0.3f, 0.1f, 3},
                                           ExactCase{0.25f, 1.0f / 60.0f, 15}, ExactCase{2.2f, 1.0f / 60.0f, 132}));

TEST(Scheduler, DelayedCallAndDelayAndTimeScaleEndOnExactFrames) {
    Scheduler scheduler;
    std::vector<std::string> fired;
    std::vector<int> firedOn;
    // Takes the address of the frame counter and not its value, so each callback records the frame
    // on which it runs and not the one on which it was built.
    const auto note = [&](std::string what, int* frame) {
        return [&fired, &firedOn, what, frame] {
            fired.push_back(what);
            firedOn.push_back(*frame);
        };
    };
    int frame = 0;
    float delayed = 0.0f;
    float fast = 0.0f;
    scheduler.DelayedCall(1.0f, note("call", &frame));
    // 0.5 s of delay and 1 s of ramp end at 1.5 s, frame 90. The double time scale below plays one
    // second in half a second, frame 30.
    scheduler.PlayTween(Ramp(delayed, 1.0f)).SetDelay(0.5f).OnComplete(note("delayed", &frame));
    scheduler.PlayTween(Ramp(fast, 1.0f)).SetTimeScale(2.0f).OnComplete(note("fast", &frame));
    // Counts in the outer `frame`, since `note` holds its address; a variable declared in the loop
    // would leave every recorded number at 0.
    for (frame = 1; frame <= 100; ++frame) {
        scheduler.Update(FRAME);
        // Frame 29 is at about 0.483 s, the last one before the delay of 0.5 s is over.
        if (frame == 29) {
            EXPECT_EQ(delayed, 0.0f) << "still waiting out its delay";
        }
    }
    EXPECT_EQ((std::vector<std::string>{"fast", "call", "delayed"}), fired);
    EXPECT_EQ((std::vector<int>{30, 60, 90}), firedOn);
    EXPECT_EQ(delayed, 1.0f);
    EXPECT_EQ(fast, 1.0f);
}

// ---------------------------------------------------------------------------------------------------------------
// Timeline building

TEST(Scheduler, JoinInsertAndPrependPlaceStepsOnTheTimeline) {
    Scheduler scheduler;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    auto sequence = scheduler.CreateSequence()
                        .Append(Ramp(a, 1.0f))       // [0, 1]
                        .Join(Ramp(b, 0.5f))         // [0, 0.5] with a
                        .Insert(2.0f, Ramp(c, 1.0f)) // [2, 3]
                        .PrependInterval(1.0f);      // everything one second later
    // The last step ends at 3 s and the prepended second moves everything back, which gives 4 s.
    EXPECT_DOUBLE_EQ(sequence.Duration(), 4.0);
    // 1.25 s is 0.25 s after the moved start: a quarter of `a`, but half of `b`, which lasts only
    // 0.5 s. `c` now starts at 3 s.
    scheduler.Update(1.25f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(c, 0.0f);
    scheduler.Update(2.25f); // 3.5
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_NEAR(sequence.Elapsed(), 3.5, 1e-9);
}

TEST(Scheduler, FromGetterReadsTheValueWhenTheStepStartsNotWhenBuilt) {
    Scheduler scheduler;
    float value = 0.0f;
    scheduler.CreateSequence().AppendInterval(0.5f).Append(
        Tween::FloatFrom([&] { return value; }, 10.0f, 1.0f, [&](float v) { value = v; }, Ease::Linear));
    // The step has to start from this 4. Halfway to 10 that gives 4 + 6 * 0.5 = 7; a start value
    // read while building would give 5.
    value = 4.0f; // changed after building, before the step starts
    // Ends exactly where the interval ends, so the ramp is at its own beginning and writes nothing
    // but its start value.
    scheduler.Update(0.5f);
    EXPECT_EQ(value, 4.0f);
    scheduler.Update(0.5f);
    EXPECT_NEAR(value, 7.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------------------------
// Owners and kills

TEST(Scheduler, KillOwnerStopsItsSequencesWhereTheyStandAndLeavesOthers) {
    Scheduler scheduler;
    // Owners are told apart by address alone. Both ints hold 0 and still stand for two different
    // owners.
    const int panelA = 0, panelB = 0;
    float valueA = 0.0f, valueB = 0.0f;
    std::vector<std::string> calls;
    scheduler.CreateSequence(&panelA)
        .Append(Ramp(valueA, 1.0f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("A step"); })
        .OnComplete([&] { calls.push_back("A done"); });
    scheduler.DelayedCall(
        1.0f, [&] { calls.push_back("A delayed"); }, &panelA);
    scheduler.CreateSequence(&panelB)
        .Append(Ramp(valueB, 1.0f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("B step"); })
        .OnComplete([&] { calls.push_back("B done"); });
    // 30 frames are 0.5 s, half of both ramps and before any of the callbacks is due.
    for (int frame = 0; frame < 30; ++frame) {
        scheduler.Update(FRAME);
    }
    const float stoppedAt = valueA;
    scheduler.KillOwner(&panelA);
    // Both of A's entries, the sequence and the delayed call, are out of the count at once, before
    // another update.
    EXPECT_EQ(scheduler.ActiveCount(), 1u);
    for (int frame = 0; frame < 120; ++frame) {
        scheduler.Update(FRAME);
    }
    EXPECT_EQ(valueA, stoppedAt) << "a killed tween does not jump to its end";
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-5f);
    EXPECT_EQ(valueB, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"B step", "B done"}), calls);
}

TEST(Scheduler, KillCompleteRunsTheRemainingCallbacksOnceInOrder) {
    Scheduler scheduler;
    float value = 0.0f;
    std::vector<std::string> calls;
    // The ramp is inserted between the callbacks, so their order has to come from their times and
    // not from the order of the calls here.
    auto sequence = scheduler.CreateSequence()
                        .InsertCallback(0.5f, [&] { calls.push_back("0.5"); })
                        .InsertCallback(1.0f, [&] { calls.push_back("1.0"); })
                        .Insert(0.0f, Ramp(value, 2.0f))
                        .InsertCallback(1.5f, [&] { calls.push_back("1.5"); })
                        .OnComplete([&] { calls.push_back("done"); });
    scheduler.Update(0.6f);
    ASSERT_EQ((std::vector<std::string>{"0.5"}), calls);
    // At 0.6 s the first callback has already run and must not run again. The two that remain
    // follow by time, then the completion, and the ramp goes to its end value.
    sequence.Kill(true);
    EXPECT_EQ((std::vector<std::string>{"0.5", "1.0", "1.5", "done"}), calls);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
    // The handle is dead by now; neither a second Kill nor a later update may add to the four
    // calls.
    sequence.Kill(true);
    scheduler.Update(5.0f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST(Scheduler, KillCompleteOfALoopingSequenceEndsWhereTheLastLoopEnds) {
    Scheduler scheduler;
    float restart = 0.0f, yoyo = 0.0f, incremental = 0.0f;
    auto a = scheduler.PlayTween(Ramp(restart, 1.0f)).SetLoops(4, LoopType::Restart);
    auto b = scheduler.PlayTween(Ramp(yoyo, 1.0f)).SetLoops(4, LoopType::Yoyo);
    auto c = scheduler.PlayTween(Ramp(incremental, 1.0f)).SetLoops(4, LoopType::Incremental);
    // All three are still in their first loop when they are killed. The end has to be worked out
    // for all four loops: yoyo goes 1, 0, 1, 0, and incremental adds 1 in each loop and reaches 4.
    scheduler.Update(0.3f);
    a.Kill(true);
    b.Kill(true);
    c.Kill(true);
    EXPECT_EQ(restart, 1.0f);
    EXPECT_EQ(yoyo, 0.0f) << "an even number of yoyo loops ends back at the start";
    EXPECT_EQ(incremental, 4.0f);
}

TEST(Scheduler, KillFromACallbackStopsTheRestOfThatSequence) {
    Scheduler scheduler;
    std::vector<std::string> calls;
    // Declared first and captured by reference, because the handle gets its value only when the
    // chain below is complete. This works because callbacks wait for an update and do not run
    // while the sequence is built.
    SequenceHandle self;
    self = scheduler.CreateSequence()
               .AppendCallback([&] {
                   calls.push_back("first");
                   self.Kill();
               })
               .AppendCallback([&] { calls.push_back("second"); })
               .OnComplete([&] { calls.push_back("done"); });
    // Both callbacks sit at time 0 and would run in this same update, so the kill has to take
    // effect between two steps and not only at the end of the update.
    scheduler.Update(FRAME);
    scheduler.Update(FRAME);
    EXPECT_EQ((std::vector<std::string>{"first"}), calls);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, KillCompleteFromItsOwnCallbackRunsEachCallbackOnce) {
    Scheduler scheduler;
    std::vector<std::string> calls;
    SequenceHandle self;
    self = scheduler.CreateSequence()
               .AppendCallback([&] {
                   calls.push_back("first");
                   // Kill(true) is called while "first" is still running. That callback has to
                   // count as already run: if it were among the remaining ones, it would be called
                   // again and kill again. "second" and "done" run from in here.
                   self.Kill(true);
               })
               .AppendInterval(1.0f)
               .AppendCallback([&] { calls.push_back("second"); })
               .OnComplete([&] { calls.push_back("done"); });
    scheduler.Update(FRAME);
    // Goes well past the one-second interval, to show that nothing is left to run a second time.
    scheduler.Update(2.0f);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "done"}), calls);
}

// ---------------------------------------------------------------------------------------------------------------
// Loops

struct LoopCase {
    LoopType type;
    // -1 repeats without end: the cases at 10.25 s and 11.5 s are still active.
    int loops;
    float time;     // played from the start in one update
    float expected; // the value of a linear 0 → 1 tween of 1 s
    bool active;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    // Indexed by the numeric value of the enum, so the order has to match LoopType, and a new loop
    // type needs a name here or the read goes past the end of the array.
    const char* names[] = {"Restart", "Yoyo", "Incremental"};
    *os << names[static_cast<int>(c.type)] << "x" << c.loops << "_at_" << c.time;
}

class SchedulerLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SchedulerLoops, ValueAtTime) {
    const auto [type, loops, time, expected, active] = GetParam();
    Scheduler scheduler;
    float value = -1.0f;
    auto sequence = scheduler.PlayTween(Ramp(value, 1.0f)).SetLoops(loops, type);
    scheduler.Update(time);
    EXPECT_NEAR(value, expected, 1e-5f);
    EXPECT_EQ(sequence.IsActive(), active);
}

// Odd yoyo loops, counted from 0, run backwards: 11.5 s is halfway through loop 11 and gives 0.5,
// and 1.25 s gives 0.75. Incremental adds the whole loops, so 2.25 s gives 2.25. The end of a
// middle restart loop reads 0, but past the last loop the value stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerLoops,
    ::testing::Values(
        LoopCase{LoopType::Restart, 3, 0.25f, 0.25f, true}, LoopCase{LoopType::Restart, 3, 1.25f, 0.25f, true},
        // The end of one loop is the start of the next.
        LoopCase{LoopType::Restart, 3, 1.0f, 0.0f, true}, LoopCase{LoopType::Restart, 3, 2.5f, 0.5f, true},
        LoopCase{LoopType::Restart, 3, 3.5f, 1.0f, false}, LoopCase{LoopType::Restart, -1, 10.25f, 0.25f, true},
        LoopCase{LoopType::Yoyo, 3, 1.0f, 1.0f, true}, LoopCase{LoopType::Yoyo, 3, 1.25f, 0.75f, true},
        LoopCase{LoopType::Yoyo, 3, 2.0f, 0.0f, true}, LoopCase{LoopType::Yoyo, 3, 2.25f, 0.25f, true},
        LoopCase{LoopType::Yoyo, 3, 4.0f, 1.0f, false}, LoopCase{LoopType::Yoyo, 2, 4.0f, 0.0f, false},
        LoopCase{LoopType::Yoyo, -1, 11.5f, 0.5f, true}, LoopCase{LoopType::Incremental, 3, 1.5f, 1.5f, true},
        LoopCase{LoopType::Incremental, 3, 2.25f, 2.25f, true}, LoopCase{LoopType::Incremental, 3, 5.0f, 3.0f, false}));

TEST(Scheduler, FramesAndOneBigDeltaAgreeAndLoopsReportEachStep) {
    Scheduler frames, once;
    float stepped = 0.0f, jumped = 0.0f;
    int steppedLoops = 0, jumpedLoops = 0;
    frames
        .PlayTween(Tween::Float(
            0.0f, 1.0f, 0.4f, [&](float v) { stepped = v; }, Ease::OutBack))
        .SetLoops(5, LoopType::Yoyo)
        .OnStepComplete([&] { ++steppedLoops; });
    once.PlayTween(Tween::Float(
                       0.0f, 1.0f, 0.4f, [&](float v) { jumped = v; }, Ease::OutBack))
        .SetLoops(5, LoopType::Yoyo)
        .OnStepComplete([&] { ++jumpedLoops; });
    // Two loops of 0.4 s take 0.8 s and leave 0.35 s of the third, which runs forwards: 0.35 / 0.4
    // = 0.875, the point at which the curve is evaluated below.
    for (int frame = 0; frame < 69; ++frame) { // 1.15 s: into the third loop
        frames.Update(FRAME);
    }
    once.Update(69.0f * FRAME);
    // The two get a tolerance because 69 small additions and one product do not round alike.
    EXPECT_NEAR(stepped, jumped, 1e-4f);
    EXPECT_NEAR(stepped, Evaluate(Ease::OutBack, 0.875f), 1e-4f);
    EXPECT_EQ(steppedLoops, 2);
    EXPECT_EQ(jumpedLoops, 2);
}

TEST(Scheduler, RestartPutsLaterStepsBackAtTheirStartForTheNextLoop) {
    Scheduler scheduler;
    float first = 0.0f, second = 0.0f;
    scheduler.CreateSequence().Append(Ramp(first, 1.0f)).Append(Ramp(second, 1.0f)).SetLoops(2);
    // Half a second into the second loop. `second` stood at 1 when the first loop ended and its
    // turn comes only a second after the loop starts, so the restart itself has to put it back to
    // 0.
    scheduler.Update(2.5f);
    EXPECT_NEAR(first, 0.5f, 1e-5f);
    EXPECT_EQ(second, 0.0f);
}

// ---------------------------------------------------------------------------------------------------------------
// Large deltas and callbacks

TEST(Scheduler, BigDeltaRunsEveryCrossedCallbackOnceInTimelineOrder) {
    Scheduler scheduler;
    float value = 0.0f;
    std::vector<std::string> calls;
    // One loop lasts 0.6 s: "a" at 0.2, "mid" at 0.35, "b" at 0.5, "c" at 0.6. At "mid" the ramp
    // has played 0.15 of its 0.3 s, so it stands at 0.5. `to_string` writes six decimals, which
    // hides the float error in the compared texts.
    scheduler.CreateSequence()
        .AppendInterval(0.2f)
        .AppendCallback([&] { calls.push_back("a"); })
        .Append(Ramp(value, 0.3f)) // [0.2, 0.5]
        .AppendCallback([&] { calls.push_back("b=" + std::to_string(value)); })
        .InsertCallback(0.35f, [&] { calls.push_back("mid=" + std::to_string(value)); })
        .AppendInterval(0.1f)
        .AppendCallback([&] { calls.push_back("c"); })
        .SetLoops(2)
        .OnComplete([&] { calls.push_back("done"); });
    // Both loops together take only 1.2 s, so this single update covers them and the completion.
    scheduler.Update(5.0f);
    // Each callback sees the values as they stand at its own time, even inside one update.
    const std::vector<std::string> loop{"a", "mid=0.500000", "b=1.000000", "c"};
    std::vector<std::string> expected = loop;
    expected.insert(expected.end(), loop.begin(), loop.end());
    expected.push_back("done");
    EXPECT_EQ(expected, calls);
}

TEST(Scheduler, SequenceCreatedInACallbackStartsOnTheNextUpdate) {
    Scheduler scheduler;
    float late = 0.0f;
    bool startCallbackRan = false;
    scheduler.DelayedCall(0.5f, [&] {
        scheduler.CreateSequence().AppendCallback([&] { startCallbackRan = true; }).Append(Ramp(late, 1.0f));
    });
    // The call is due at 0.5 s and half a second of this update is left over. That rest is not
    // given to the new sequence, which starts from 0 on the next update.
    scheduler.Update(1.0f); // the delayed call runs in this update
    EXPECT_FALSE(startCallbackRan);
    EXPECT_EQ(late, 0.0f);
    // The finished delayed call is no longer counted; the one left is the sequence it created.
    EXPECT_EQ(scheduler.ActiveCount(), 1u);
    scheduler.Update(0.5f);
    EXPECT_TRUE(startCallbackRan);
    EXPECT_NEAR(late, 0.5f, 1e-5f);
}

TEST(Scheduler, CallbacksMayKillOtherSequencesAndOwnersDuringAnUpdate) {
    Scheduler scheduler;
    const int panel = 0;
    float later = 0.0f;
    bool ownedRan = false;
    SequenceHandle victim;
    scheduler.DelayedCall(0.1f, [&] {
        victim.Kill();
        scheduler.KillOwner(&panel);
    });
    // Created after the call that kills it, so its turn comes later in the update; `later`
    // therefore stays at 0 although 0.2 s pass. `victim` is captured by reference and has its
    // value before the first update.
    victim = scheduler.PlayTween(Ramp(later, 1.0f));
    // Due at the very same time as the killing call, yet it must not run, because its owner is
    // killed first.
    scheduler.DelayedCall(
        0.1f, [&] { ownedRan = true; }, &panel);
    scheduler.Update(0.2f);
    EXPECT_EQ(later, 0.0f) << "killed before its turn in the same update";
    EXPECT_FALSE(ownedRan);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, PauseHoldsASequenceAndPlayResumesIt) {
    Scheduler scheduler;
    float value = 0.0f;
    auto sequence = scheduler.PlayTween(Ramp(value, 1.0f));
    scheduler.Update(0.25f);
    sequence.Pause();
    EXPECT_FALSE(sequence.IsPlaying());
    // Time that passes during a pause is dropped and not made up: after Play the ramp goes on from
    // 0.25 and reaches 0.5.
    scheduler.Update(10.0f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    sequence.Play();
    scheduler.Update(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_TRUE(sequence.IsPlaying());
}

// ---------------------------------------------------------------------------------------------------------------
// Handles

TEST(Scheduler, StaleHandlesDoNothingEvenWhenTheirSlotIsReused) {
    Scheduler scheduler;
    float first = 0.0f, second = 0.0f;
    auto old = scheduler.PlayTween(Ramp(first, 1.0f));
    old.Kill();
    scheduler.Update(FRAME); // frees the slot
    // Takes over the freed slot. The old handle must still differ from the new one, or the Kill
    // and Pause calls below would hit this sequence.
    auto fresh = scheduler.PlayTween(Ramp(second, 1.0f));
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == fresh);
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    scheduler.Update(0.5f);
    EXPECT_NEAR(second, 0.5f, 1e-5f);
    EXPECT_EQ(first, 0.0f);
}

TEST(Scheduler, StepsAddedAfterTheStartAreIgnored) {
    Scheduler scheduler;
    bool ran = false;
    auto sequence = scheduler.CreateSequence().AppendInterval(1.0f);
    scheduler.Update(0.1f);
    // The first update has started the sequence, so its timeline is fixed: the duration stays at 1
    // s and the callback never becomes part of it.
    sequence.AppendCallback([&] { ran = true; });
    EXPECT_DOUBLE_EQ(sequence.Duration(), 1.0);
    scheduler.Update(2.0f);
    EXPECT_FALSE(ran);
}

TEST(Scheduler, HandlesOutliveTheScheduler) {
    SequenceHandle handle;
    {
        Scheduler scheduler;
        handle = scheduler.CreateSequence().AppendInterval(1.0f);
        EXPECT_TRUE(handle.IsActive());
    }
    EXPECT_FALSE(handle.IsActive());
    // Without a scheduler each call does nothing, but AppendInterval still has to return a usable
    // handle for the chain to go on.
    handle.AppendInterval(1.0f).Kill(true);
    EXPECT_EQ(handle.Duration(), 0.0);
}

TEST(Scheduler, KillAllEndsEverythingWithoutCallbacks) {
    Scheduler scheduler;
    int calls = 0;
    for (int i = 0; i < 5; ++i) {
        // The first call has a delay of 0 and is due at once, but it too waits for an update; that
        // is why five are active before KillAll.
        scheduler.DelayedCall(0.1f * static_cast<float>(i), [&] { ++calls; }).OnComplete([&] { ++calls; });
    }
    EXPECT_EQ(scheduler.ActiveCount(), 5u);
    scheduler.KillAll();
    scheduler.Update(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

} // namespace
} // namespace Zembrin::Engine
