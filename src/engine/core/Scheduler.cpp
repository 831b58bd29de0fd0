// The scheduler: sequence storage in reusable slots, the timeline walk of each frame, loops, kills and owners.
//
// Sections:
//   Sequence          the storage of one sequence (at the top, unmarked)
//   SequenceHandle    building and controlling a sequence through its handle
//   Scheduler         creating sequences, the frame's walk, loops, completion, kills and releasing the dead
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace Zembrin::Engine {

namespace {

// Frame deltas such as 1/60 rarely add up to an exact point in time, so the walk tests `time +
// EPS` against each point. Anything reached that way is then played at its own exact time, which
// keeps the error out of the values.
constexpr double EPS = Scheduler::TIME_EPSILON;

// Negative, NaN and infinite input all become 0, so a bad delta, delay, length or scale cannot
// turn the clock back or spread through the sums. SetTimeScale uses it too, for a factor rather
// than a time.
double Seconds(float value) {
    const auto seconds = static_cast<double>(value);
    return std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

// `start` and `length` are kept in forward time, and a backward loop mirrors them as it plays.
// `begun` and `gone` last for the sequence's whole life, while `finished` is reset to `gone` at
// each new loop.
struct ValueStep {
    double start = 0.0;
    double length = 0.0;
    Tween tween;
    bool begun = false;    // Begin has run (once over all loops)
    bool gone = false;     // the target went away: the step is over for good
    bool finished = false; // reached its end in the current loop
};

struct CallbackStep {
    double time = 0.0;
    std::function<void()> callback;
};

} // namespace

// A slot goes Free, Alive, Dead and back to Free. MarkDead makes the second change and
// ReleaseDead, through Clear, the last one, so a dead sequence can still be read by the calls that
// were playing it.
struct Scheduler::Sequence {
    enum class State : uint8_t { Free, Alive, Dead };

    // Starts at 1 so that a default handle, which holds slot 0 and generation 0, does not match
    // the first sequence made in slot 0.
    uint32_t generation = 1;
    State state = State::Free;
    bool started = false; // the first Update ran: the timeline is fixed from now on
    bool paused = false;
    bool completing = false; // inside Kill(true)
    const void* owner = nullptr;

    // Value steps ordered by start time, callbacks by time; equal times keep the order they were added in.
    std::vector<ValueStep> values;
    std::vector<CallbackStep> callbacks;
    double duration = 0.0;  // one loop of the timeline
    double lastStart = 0.0; // where Join places its step

    double delay = 0.0;     // still to wait before the first loop
    double cycleTime = 0.0; // time played in the current loop
    int loops = 1;          // -1: forever
    LoopType loopType = LoopType::Restart;
    int loopIndex = 0;
    size_t callbacksRun = 0; // callbacks of the current loop already run, in the loop's playing order
    double timeScale = 1.0;

    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
    std::function<void()> onUpdate;

    // Loop 0 of a yoyo runs forward, loop 1 backward, loop 2 forward again.
    bool Backward() const { return loopType == LoopType::Yoyo && loopIndex % 2 == 1; }

    // The duration grows only when the step ends past it. A 1 s step at 0 gives a duration of 1; a
    // 0.5 s step joined to it leaves both the duration and lastStart as they were, so the next
    // Append lands at 1, after the longer of the two.
    void AddValue(double at, Tween tween) {
        ValueStep step;
        step.start = at;
        // Read before the tween is moved into the step on the next line.
        step.length = Seconds(tween.duration);
        step.tween = std::move(tween);
        lastStart = at;
        duration = std::max(duration, at + step.length);
        // upper_bound lands after any step with the same start; lower_bound would put the newcomer
        // first and so change which of two steps on the same value wins.
        const auto it = std::upper_bound(values.begin(), values.end(), at,
                                         [](double time, const ValueStep& other) { return time < other.start; });
        values.insert(it, std::move(step));
    }

    void AddCallback(double at, std::function<void()> callback) {
        lastStart = at;
        duration = std::max(duration, at);
        const auto it = std::upper_bound(callbacks.begin(), callbacks.end(), at,
                                         [](double time, const CallbackStep& other) { return time < other.time; });
        callbacks.insert(it, CallbackStep{at, std::move(callback)});
    }

    // Everything moves by the same amount, so both lists stay sorted. lastStart moves as well,
    // which keeps a following Join aligned with the step it refers to.
    void Prepend(double seconds) {
        for (auto& step : values) {
            step.start += seconds;
        }
        for (auto& step : callbacks) {
            step.time += seconds;
        }
        duration += seconds;
        lastStart += seconds;
    }

    // Back to a free slot; the vectors keep their capacity for the next sequence in this slot.
    void Clear() {
        // The generation is left out of this reset: MarkDead has already raised it, and putting it
        // back to 1 would let old handles match the slot's next sequence.
        state = State::Free;
        started = paused = completing = false;
        owner = nullptr;
        values.clear();
        callbacks.clear();
        duration = lastStart = delay = cycleTime = 0.0;
        loops = 1;
        loopType = LoopType::Restart;
        loopIndex = 0;
        callbacksRun = 0;
        timeScale = 1.0;
        onComplete = nullptr;
        onStepComplete = nullptr;
        onUpdate = nullptr;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// SequenceHandle

Scheduler* SequenceHandle::Owning() const {
    // The shared pointer holds the scheduler's address, not the scheduler, so a handle does not
    // keep the scheduler alive. Null comes back for a default handle, for an expired lifeline, and
    // for one the destructor has blanked.
    const auto life = scheduler_.lock();
    return life ? *life : nullptr;
}

SequenceHandle& SequenceHandle::Append(Tween tween) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // Placed at the end of the whole timeline, which may be later than the end of the step
            // added last.
            sequence->AddValue(sequence->duration, std::move(tween));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::Join(Tween tween) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            sequence->AddValue(sequence->lastStart, std::move(tween));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atTime, Tween tween) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // This also moves lastStart, so a Join that follows starts with the inserted step
            // rather than with the last appended one.
            sequence->AddValue(Seconds(atTime), std::move(tween));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // Taken before the duration grows, so a Join after an interval starts with the
            // interval and not after it. An Append starts after it.
            sequence->lastStart = sequence->duration;
            sequence->duration += Seconds(seconds);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            sequence->Prepend(Seconds(seconds));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // A callback has no length, so several appended in a row share one time and run in the
            // order they were added.
            sequence->AddCallback(sequence->duration, std::move(callback));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> callback) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // A time past the end lengthens the timeline: a callback at 3 on a 1 s timeline makes
            // the loop last 3 s.
            sequence->AddCallback(Seconds(atTime), std::move(callback));
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::SetLoops(int count, LoopType type) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            // A count of 0 becomes 1 and any negative count becomes -1. This may be changed while
            // playing: if the new count is already used up, the sequence ends with its current
            // loop.
            sequence->loops = count < 0 ? -1 : std::max(1, count);
            sequence->loopType = type;
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::SetDelay(float seconds) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->ResolveForBuilding(slot_, generation_)) {
            // Replaces an earlier delay rather than adding to it. Advance counts it down with the
            // scaled delta, so a time scale of 2 halves the wait.
            sequence->delay = Seconds(seconds);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::SetTimeScale(float scale) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            // With a scale of 0 the sequence stays in the walk with a delta of 0, unlike a paused
            // one, which Update skips; past its delay, its onUpdate still runs each frame.
            sequence->timeScale = Seconds(scale);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::SetOwner(const void* owner) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            sequence->owner = owner;
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::OnComplete(std::function<void()> callback) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            sequence->onComplete = std::move(callback);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::OnStepComplete(std::function<void()> callback) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            sequence->onStepComplete = std::move(callback);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::OnUpdate(std::function<void()> callback) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            sequence->onUpdate = std::move(callback);
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::Pause() {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            // Update reads this flag before it advances a sequence. A sequence that pauses itself
            // from a callback therefore still plays out the current frame's delta. One paused
            // before its first Update has not started and can still be built.
            sequence->paused = true;
        }
    }
    return *this;
}

SequenceHandle& SequenceHandle::Play() {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            sequence->paused = false;
        }
    }
    return *this;
}

void SequenceHandle::Kill(bool complete) {
    if (Scheduler* scheduler = Owning()) {
        if (auto* sequence = scheduler->Resolve(slot_, generation_)) {
            if (complete) {
                // Works on a paused or delayed sequence too, since Complete looks at neither the
                // pause flag nor the remaining wait.
                scheduler->Complete(*sequence);
            } else {
                scheduler->MarkDead(*sequence);
            }
        }
    }
}

// True also for a paused sequence and for one that has not started yet. Already false inside
// onComplete, because Finish marks the sequence dead before calling it.
bool SequenceHandle::IsActive() const {
    const Scheduler* scheduler = Owning();
    return scheduler && scheduler->Resolve(slot_, generation_);
}

bool SequenceHandle::IsPlaying() const {
    const Scheduler* scheduler = Owning();
    const auto* sequence = scheduler ? scheduler->Resolve(slot_, generation_) : nullptr;
    return sequence && !sequence->paused;
}

double SequenceHandle::Elapsed() const {
    const Scheduler* scheduler = Owning();
    const auto* sequence = scheduler ? scheduler->Resolve(slot_, generation_) : nullptr;
    // With a 2 s loop, loopIndex 3 and cycleTime 0.5 this gives 6.5. PlayCycleTo stores cycleTime
    // after its callbacks, so a timeline callback reads the value from before the current stretch.
    return sequence ? sequence->loopIndex * sequence->duration + sequence->cycleTime : 0.0;
}

double SequenceHandle::Duration(bool includeLoops) const {
    const Scheduler* scheduler = Owning();
    const auto* sequence = scheduler ? scheduler->Resolve(slot_, generation_) : nullptr;
    if (!sequence) {
        return 0.0;
    }
    if (!includeLoops) {
        return sequence->duration;
    }
    return sequence->loops < 0 ? std::numeric_limits<double>::infinity() : sequence->duration * sequence->loops;
}

const void* SequenceHandle::Owner() const {
    const Scheduler* scheduler = Owning();
    const auto* sequence = scheduler ? scheduler->Resolve(slot_, generation_) : nullptr;
    return sequence ? sequence->owner : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Scheduler

Scheduler::Scheduler() : lifeline_(std::make_shared<Scheduler*>(this)) {}

// Blanking the pointer matters while the members are torn down: lifeline_ is declared first and so
// destroyed last, and a captured object that uses a handle as slots_ goes finds no scheduler
// instead of a half-destroyed one.
Scheduler::~Scheduler() {
    *lifeline_ = nullptr;
}

Scheduler::Sequence* Scheduler::Resolve(uint32_t slot, uint32_t generation) const {
    // A default handle names slot 0, which does not exist until the first sequence is created.
    if (slot >= slots_.size()) {
        return nullptr;
    }
    Sequence* sequence = slots_[slot].get();
    // The generation rejects handles to earlier sequences of the slot; the state rejects a slot
    // that is dead or free.
    return sequence->state == Sequence::State::Alive && sequence->generation == generation ? sequence : nullptr;
}

// Closing the timeline at the start protects the walk: ApplyValues and PlayCycleTo hold references
// into the step vectors while outside code runs, and callbacksRun counts positions in a fixed
// list. A stale handle gets null without a warning.
Scheduler::Sequence* Scheduler::ResolveForBuilding(uint32_t slot, uint32_t generation) const {
    Sequence* sequence = Resolve(slot, generation);
    if (sequence && sequence->started) {
        Log::Warning("Scheduler: a sequence cannot change once it has started playing; the change is ignored");
        return nullptr;
    }
    return sequence;
}

SequenceHandle Scheduler::CreateSequence(const void* owner) {
    uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        // Growing this vector moves the pointers but not the sequences, so the references held by
        // a walk in progress survive a callback that creates one.
        slots_.push_back(std::make_unique<Sequence>());
    }
    Sequence& sequence = *slots_[slot];
    sequence.state = Sequence::State::Alive;
    sequence.owner = owner;
    ++alive_;
    // Appended after the ones an Update in progress is walking, so a sequence made in a callback waits for the
    // next frame.
    order_.push_back(slot);
    return SequenceHandle(lifeline_, slot, sequence.generation);
}

SequenceHandle Scheduler::PlayTween(Tween tween, const void* owner) {
    // Append returns a reference to the temporary handle; returning by value copies it before the
    // temporary is destroyed.
    return CreateSequence(owner).Append(std::move(tween));
}

SequenceHandle Scheduler::DelayedCall(float seconds, std::function<void()> callback, const void* owner) {
    // The interval makes the duration equal to `seconds`, and the callback is appended at that
    // point. With 0 or a negative time the timeline is empty but for the callback, which runs on
    // the next Update.
    return CreateSequence(owner).AppendInterval(seconds).AppendCallback(std::move(callback));
}

void Scheduler::Update(float deltaTime) {
    if (updating_) {
        // From inside a callback: the walk in progress holds on to the storage a nested walk would release.
        Log::Error("Scheduler: Update called from inside a sequence's callback; ignored");
        return;
    }
    updating_ = true;
    const double dt = Seconds(deltaTime);
    // Only the sequences that existed when the frame began; the walk re-reads order_ because callbacks may
    // append to it.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Sequence& sequence = *slots_[order_[i]];
        // The state is tested here because a callback earlier in the same frame may have killed
        // this sequence, and it stays in order_ until the release.
        if (sequence.state != Sequence::State::Alive || sequence.paused || sequence.completing) {
            continue;
        }
        Advance(sequence, dt * sequence.timeScale);
    }
    updating_ = false;
    ReleaseDead();
}

void Scheduler::KillOwner(const void* owner) {
    // Sequences without an owner store null, so a null argument would otherwise kill every one of
    // them.
    if (!owner) {
        return;
    }
    for (const uint32_t slot : order_) {
        Sequence& sequence = *slots_[slot];
        if (sequence.state == Sequence::State::Alive && sequence.owner == owner) {
            // MarkDead changes no list and calls no outside code, so this loop, and an Update it
            // may be running inside, can carry on over order_.
            MarkDead(sequence);
        }
    }
}

void Scheduler::KillAll() {
    for (const uint32_t slot : order_) {
        MarkDead(*slots_[slot]);
    }
}

// Spends one frame's scaled delta on the sequence: first on the delay, then on as many loops as it
// covers. After each call that can run outside code the state is checked again, since that code
// may have killed the sequence.
void Scheduler::Advance(Sequence& sequence, double deltaTime) {
    sequence.started = true;
    if (sequence.delay > 0.0) {
        sequence.delay -= deltaTime;
        if (sequence.delay > EPS) {
            return;
        }
        // Time left over from the wait goes to the first loop: a delay of 0.5 and a delta of 0.6
        // leave 0.1 to play. A positive rest within EPS counts as no wait, hence the max.
        deltaTime = std::max(0.0, -sequence.delay);
        sequence.delay = 0.0;
    }
    bool completed = false;
    double remaining = deltaTime;
    for (;;) {
        // With a 1 s loop at 0.9 and a delta of 0.3, the target is 1.2: the loop plays to 1, the
        // remaining 0.2 is carried over, and the next pass plays the new loop to 0.2.
        const double target = sequence.cycleTime + remaining;
        if (target + EPS < sequence.duration) {
            if (!PlayCycleTo(sequence, target)) {
                return;
            }
            break;
        }
        // Plays to the exact duration rather than to the target, so the loop's end does not depend
        // on the frame's delta.
        if (!PlayCycleTo(sequence, sequence.duration)) {
            return;
        }
        // The target can fall short of the duration by up to EPS, which would otherwise leave a
        // negative rest.
        remaining = std::max(0.0, target - sequence.duration);
        if (sequence.onStepComplete) {
            sequence.onStepComplete();
            if (sequence.state != Sequence::State::Alive) {
                return;
            }
        }
        // loopIndex counts from 0, so 3 loops end while it is 2. A count of -1 fails the first
        // test and goes on.
        if (sequence.loops > 0 && sequence.loopIndex + 1 >= sequence.loops) {
            completed = true;
            break;
        }
        // When the delta ends exactly on a loop's end, the next pass still plays the new loop at
        // time 0, so the frame closes on the new loop's opening values and runs its callbacks at
        // 0.
        StartNextCycle(sequence);
        if (sequence.state != Sequence::State::Alive) {
            return;
        }
        // An empty timeline would loop without end inside one frame: it plays one loop per frame instead.
        if (sequence.duration <= EPS) {
            break;
        }
    }
    // Outside the loop, so it runs once however many loops the frame crossed. A frame spent wholly
    // in the delay returns before reaching it.
    if (sequence.onUpdate) {
        sequence.onUpdate();
        if (sequence.state != Sequence::State::Alive) {
            return;
        }
    }
    if (completed) {
        Finish(sequence);
    }
}

bool Scheduler::PlayCycleTo(Sequence& sequence, double time) {
    // A backward (yoyo) loop plays the timeline mirrored: its callbacks come in reverse order.
    const bool backward = sequence.Backward();
    const size_t count = sequence.callbacks.size();
    while (sequence.callbacksRun < count) {
        // With three callbacks in a backward loop, counts of 0, 1 and 2 give the indices 2, 1 and
        // 0.
        const size_t index = backward ? count - 1 - sequence.callbacksRun : sequence.callbacksRun;
        // In a 2 s loop a callback at 0.5 runs at 1.5 on the way back.
        const double at =
            backward ? sequence.duration - sequence.callbacks[index].time : sequence.callbacks[index].time;
        if (at > time + EPS) {
            break;
        }
        // Counted before it runs, so a callback that completes its own sequence does not run twice.
        ++sequence.callbacksRun;
        // Values are brought to the callback's own time first, so within a large delta the
        // callback sees them as they stood at that point, not at the end of the frame.
        if (!ApplyValues(sequence, at)) {
            return false;
        }
        if (const auto& callback = sequence.callbacks[index].callback) {
            callback();
            if (sequence.state != Sequence::State::Alive) {
                return false;
            }
        }
    }
    if (!ApplyValues(sequence, time)) {
        return false;
    }
    sequence.cycleTime = std::max(sequence.cycleTime, time);
    return true;
}

// Sets each step that has been reached and has not finished to its value at `time`, measured from
// the start of the loop in playing direction. Returns false once the sequence is no longer alive,
// and the callers must then stop.
bool Scheduler::ApplyValues(Sequence& sequence, double time) {
    const bool backward = sequence.Backward();
    // Half way through the third loop, a linear step gets 0.5 + 2 = 2.5.
    const float offset = sequence.loopType == LoopType::Incremental ? static_cast<float>(sequence.loopIndex) : 0.0f;
    const size_t count = sequence.values.size();
    // Steps that drive the same value in the same frame: the one later in playing order wins.
    for (size_t i = 0; i < count; ++i) {
        ValueStep& step = sequence.values[backward ? count - 1 - i : i];
        if (step.finished) {
            continue;
        }
        // In a 3 s loop a step from 0.5 to 1.5 plays backwards from 1.5 to 2.5.
        const double from = backward ? sequence.duration - (step.start + step.length) : step.start;
        if (time + EPS < from) {
            // This cannot be a break, because backward start times need not be in order. In a 3 s
            // loop with one step over 0 to 3 and one over 1 to 1.5, the second is visited first
            // and starts at 1.5, while the first is already due at 0.
            continue;
        }
        // Start is called when playback first reaches the step, not when it is added, and later
        // loops do not call it again.
        if (!step.begun) {
            step.begun = true;
            if (!step.tween.Start()) {
                step.gone = true;
            }
            if (sequence.state != Sequence::State::Alive) {
                return false;
            }
        }
        if (step.gone) {
            step.finished = true;
            continue;
        }
        double progress = 1.0;
        // A step of zero length always takes this branch, since its start has been reached, so the
        // division below has a positive length.
        if (time + EPS >= from + step.length) {
            step.finished = true;
        } else {
            // The time may lie up to EPS before the step's start, which would give a slightly
            // negative fraction.
            progress = std::clamp((time - from) / step.length, 0.0, 1.0);
        }
        if (backward) {
            // Mirrored before the easing, so the way back retraces the same curve. A step that
            // finishes backwards ends at progress 0, its starting value.
            progress = 1.0 - progress;
        }
        const float eased = Evaluate(step.tween.ease, static_cast<float>(progress)) + offset;
        if (!step.tween.Play(eased)) {
            step.gone = true;
            step.finished = true;
        }
        if (sequence.state != Sequence::State::Alive) {
            return false;
        }
    }
    return true;
}

void Scheduler::StartNextCycle(Sequence& sequence) {
    ++sequence.loopIndex;
    sequence.cycleTime = 0.0;
    sequence.callbacksRun = 0;
    for (auto& step : sequence.values) {
        // Steps still in use become playable again; those whose target went away stay finished for
        // good.
        step.finished = step.gone;
    }
    if (sequence.loopType != LoopType::Restart) {
        return;
    }
    // Every value goes back to where the first loop started it; walking backwards lets the earliest step win
    // where several drive the same value.
    for (size_t i = sequence.values.size(); i-- > 0;) {
        ValueStep& step = sequence.values[i];
        // Played at 0 directly, without the easing, and only for steps that began.
        if (step.begun && !step.gone && !step.tween.Play(0.0f)) {
            step.gone = true;
            step.finished = true;
        }
        if (sequence.state != Sequence::State::Alive) {
            return;
        }
    }
}

// Ends the current loop with its remaining callbacks, then moves the values to the last loop's
// end. onStepComplete and onUpdate are not called on this path. If a callback kills the sequence
// on the way, it returns without onComplete.
void Scheduler::Complete(Sequence& sequence) {
    // A callback run from here may call Kill(true) on the same sequence; the second call leaves
    // the work to the first.
    if (sequence.completing) {
        return;
    }
    sequence.completing = true;
    sequence.started = true;
    sequence.delay = 0.0;
    if (!PlayCycleTo(sequence, sequence.duration)) {
        return;
    }
    if (sequence.loops > 0 && sequence.loopIndex + 1 < sequence.loops) {
        // Straight to where the last loop ends; the loops skipped run no callbacks.
        sequence.loopIndex = sequence.loops - 1;
        sequence.cycleTime = sequence.duration;
        sequence.callbacksRun = sequence.callbacks.size();
        for (auto& step : sequence.values) {
            // The loop just played marked its steps finished, and ApplyValues would skip them
            // without this.
            step.finished = step.gone;
        }
        if (!ApplyValues(sequence, sequence.duration)) {
            return;
        }
    }
    Finish(sequence);
}

void Scheduler::Finish(Sequence& sequence) {
    // Marked dead before the callback, so a Kill from inside it does nothing and onComplete cannot
    // run twice. A sequence created there gets another slot, as this one is not free yet.
    MarkDead(sequence);
    // The slot keeps its data until the frame's release, so the callback may run from where it is stored.
    if (sequence.onComplete) {
        sequence.onComplete();
    }
}

void Scheduler::MarkDead(Sequence& sequence) {
    // Makes a second kill harmless; without it alive_ and deadPending_ would be counted twice.
    if (sequence.state != Sequence::State::Alive) {
        return;
    }
    sequence.state = Sequence::State::Dead;
    // Turns every handle to this sequence stale at once, well before the slot is cleared.
    ++sequence.generation;
    --alive_;
    ++deadPending_;
}

void Scheduler::ReleaseDead() {
    // Dead sequences are cleared only here, between frames' walks, never under a callback that may still be
    // running from their storage.
    if (deadPending_ == 0) {
        return;
    }
    deadPending_ = 0;
    // erase_if keeps the order of the slots that stay, so the survivors still advance in creation
    // order. A reused slot is appended to order_ again and takes its new place there, whatever its
    // number.
    std::erase_if(order_, [this](uint32_t slot) {
        Sequence& sequence = *slots_[slot];
        if (sequence.state != Sequence::State::Dead) {
            return false;
        }
        sequence.Clear();
        freeSlots_.push_back(slot);
        return true;
    });
}

} // namespace Zembrin::Engine
