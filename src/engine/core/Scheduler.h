// The scheduler of animation sequences and delayed calls: steps on a timeline, loops, owners that stop their
// sequences, advanced once per frame by the frame's delta time.
//
// A sequence is a timeline of value steps (Tween) and callbacks. It is built right after it is created, starts
// on the scheduler's next Update, and ends when it completes or is killed; its handle then goes stale and every
// call through it does nothing. Time is summed in double precision and a point of the timeline within
// TIME_EPSILON of the time played counts as reached, so a 1 s tween stepped at 1/60 s ends on the 60th frame,
// with exactly its end value. A large delta crosses as many steps and loops as it covers: every callback crossed
// runs once, in timeline order, after the values have reached its time.
//
// Safe from callbacks: creating sequences (they start on the next Update), killing any sequence (including the
// running one: nothing more of it runs), and killing owners. A steady-state Update allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Tween.h"

namespace Zembrin::Engine {

class Scheduler;

// How a sequence repeats. Restart: each loop plays from the start again (values jump back to where the first
// loop started). Yoyo: every other loop plays the timeline backwards, its callbacks too, in reverse order.
// Incremental: each loop carries on from where the last one ended (a value step gets its eased fraction plus the
// loop's number).
enum class LoopType { Restart, Yoyo, Incremental };

// A weak handle to a sequence: safe to keep and use after the sequence ended or was killed (it then does
// nothing and reports an inactive sequence), or after the scheduler itself is gone. Building calls return the
// handle so they chain.
class SequenceHandle {
public:
    SequenceHandle() = default;

    // --- building (only until the sequence has started; later calls are ignored with a warning) ---
    // A step after everything so far.
    SequenceHandle& Append(Tween tween);
    // A step starting together with the last step, interval or callback added.
    SequenceHandle& Join(Tween tween);
    // A step at `atTime` seconds from the timeline's start.
    SequenceHandle& Insert(float atTime, Tween tween);
    SequenceHandle& AppendInterval(float seconds);
    // Pushes everything already on the timeline later by `seconds`.
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float atTime, std::function<void()> callback);

    // --- options ---
    // `count` plays in all (1: once, -1: forever).
    SequenceHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // A wait before the first loop (only before the sequence has started).
    SequenceHandle& SetDelay(float seconds);
    // Speed factor on the frame's delta time (negative counts as 0).
    SequenceHandle& SetTimeScale(float scale);
    // The panel (or other object) whose Scheduler::KillOwner stops this sequence; null for none.
    SequenceHandle& SetOwner(const void* owner);
    // Runs once when the last loop ends (or Kill(true)), after the values have reached their end.
    SequenceHandle& OnComplete(std::function<void()> callback);
    // Runs at the end of every loop.
    SequenceHandle& OnStepComplete(std::function<void()> callback);
    // Runs once per Update in which the sequence played (after its steps, before OnComplete).
    SequenceHandle& OnUpdate(std::function<void()> callback);
    // A callback must not replace itself through these setters while it runs.

    // --- control ---
    SequenceHandle& Pause();
    SequenceHandle& Play();
    // Ends the sequence. complete = false: at once, where it stands, running nothing more. complete = true: the
    // current loop's remaining callbacks run once, in order, the values jump to where the last loop ends (a
    // sequence looping forever ends with its current loop), then OnComplete runs.
    void Kill(bool complete = false);

    // --- queries (an ended sequence: false and 0) ---
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds played since the delay ended, over every loop.
    double Elapsed() const;
    // Seconds of one loop of the timeline; with includeLoops, of all loops (infinity when looping forever).
    double Duration(bool includeLoops = false) const;
    const void* Owner() const;

    // The same sequence of the same scheduler.
    bool operator==(const SequenceHandle& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_ && !scheduler_.owner_before(other.scheduler_) &&
               !other.scheduler_.owner_before(scheduler_);
    }

private:
    friend class Scheduler;
    SequenceHandle(std::weak_ptr<Scheduler*> scheduler, uint32_t slot, uint32_t generation)
        : scheduler_(std::move(scheduler)), slot_(slot), generation_(generation) {}
    Scheduler* Owning() const;

    std::weak_ptr<Scheduler*> scheduler_;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class Scheduler {
public:
    // How close the time played must come to a point of the timeline to reach it (seconds).
    static constexpr double TIME_EPSILON = 1e-6;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // An empty sequence, to be built through the handle; it starts on the next Update.
    SequenceHandle CreateSequence(const void* owner = nullptr);
    // A sequence of the one step.
    SequenceHandle PlayTween(Tween tween, const void* owner = nullptr);
    // Calls `callback` once `seconds` have passed (a sequence of an interval and a callback).
    SequenceHandle DelayedCall(float seconds, std::function<void()> callback, const void* owner = nullptr);

    // Advances every playing sequence; the runtime calls it once per frame, after the game's update.
    void Update(float deltaTime);

    // Kills every sequence of `owner` at once, without running their remaining steps or completion callbacks.
    void KillOwner(const void* owner);
    // The same for every sequence.
    void KillAll();
    // Sequences alive (waiting for their first Update, playing or paused).
    size_t ActiveCount() const { return alive_; }

private:
    friend class SequenceHandle;
    struct Sequence;

    Sequence* Resolve(uint32_t slot, uint32_t generation) const;
    // Building is closed once a sequence has started; says so in the log.
    Sequence* ResolveForBuilding(uint32_t slot, uint32_t generation) const;
    void Advance(Sequence& sequence, double deltaTime);
    bool PlayCycleTo(Sequence& sequence, double time);
    bool ApplyValues(Sequence& sequence, double time);
    void StartNextCycle(Sequence& sequence);
    void Complete(Sequence& sequence);
    void Finish(Sequence& sequence);
    void MarkDead(Sequence& sequence);
    void ReleaseDead();

    std::shared_ptr<Scheduler*> lifeline_;
    // Sequences live in stable slots (a slot is reused only between updates, once its sequence has died).
    std::vector<std::unique_ptr<Sequence>> slots_;
    std::vector<uint32_t> freeSlots_;
    // Live slots in creation order: the order sequences are advanced in.
    std::vector<uint32_t> order_;
    size_t alive_ = 0;
    size_t deadPending_ = 0;
    bool updating_ = false;
};

} // namespace Zembrin::Engine
