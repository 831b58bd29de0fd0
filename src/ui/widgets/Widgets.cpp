// Where the game's node components live, and the per-frame tick that drives them.
#include "ui/widgets/Widgets.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace Zembrin {
namespace {

// The ticker's one step: any length works, since only its per-frame notice matters; an hour keeps its loop
// count low.
constexpr float TICKER_STEP_SECONDS = 3600.0f;

} // namespace

Widgets::State& Widgets::GetState() {
    static State state;
    static const bool registered = Engine::Statics::RegisterReset("ui:widgets", [] { Clear(); });
    (void)registered;
    return state;
}

Widgets::Entry* Widgets::Find(const Engine::Node& node) {
    State& state = GetState();
    const auto it = state.index.find(&node);
    if (it == state.index.end()) {
        return nullptr;
    }
    if (it->second->node.Get() != &node) {
        // The node this entry was made for is gone and another one now lives at its address.
        for (auto& widget : it->second->widgets) {
            Release(std::move(widget));
        }
        it->second->widgets.clear();
        state.index.erase(it);
        state.purgePending = true;
        ++state.changes;
        return nullptr;
    }
    return it->second;
}

void Widgets::Attach(Engine::Node& node, std::shared_ptr<Widget> widget, bool hasUpdate) {
    State& state = GetState();
    ++state.changes;
    Entry* entry = Find(node);
    if (!entry) {
        auto created = std::make_unique<Entry>();
        created->node = node.Handle();
        entry = created.get();
        state.entries.push_back(std::move(created));
        state.index[&node] = entry;
    }
    widget->node_ = node.Handle();
    widget->hasUpdate_ = hasUpdate;
    entry->widgets.push_back(widget);
    if (widget->WantsPointer()) {
        HookPointer(node, *entry);
    }
    EnsureTicker();
    widget->Awake();
    widget->Refresh();
}

bool Widgets::Detach(Engine::Node& node, const std::function<bool(Widget&)>& match) {
    Entry* entry = Find(node);
    if (!entry) {
        return false;
    }
    auto it = std::find_if(entry->widgets.begin(), entry->widgets.end(),
                           [&](const std::shared_ptr<Widget>& widget) { return match(*widget); });
    if (it == entry->widgets.end()) {
        return false;
    }
    std::shared_ptr<Widget> widget = *it;
    entry->widgets.erase(it);
    ++GetState().changes;
    if (widget->active_) {
        widget->active_ = false;
        widget->OnDisable();
    }
    widget->OnRemove();
    widget->node_ = Engine::NodeHandle();
    Release(std::move(widget));
    return true;
}

void Widgets::Release(std::shared_ptr<Widget> widget) {
    State& state = GetState();
    if (state.ticking) {
        state.removedWhileTicking.push_back(std::move(widget));
    }
}

std::vector<Widget*> Widgets::Of(const Engine::Node& node) {
    std::vector<Widget*> result;
    if (Entry* entry = Find(node)) {
        for (const auto& widget : entry->widgets) {
            result.push_back(widget.get());
        }
    }
    return result;
}

size_t Widgets::Count() {
    size_t count = 0;
    for (const auto& entry : GetState().entries) {
        if (entry->node.Get()) {
            count += entry->widgets.size();
        }
    }
    return count;
}

void Widgets::HookPointer(Engine::Node& node, Entry& entry) {
    if (entry.pointerHooked) {
        return;
    }
    entry.pointerHooked = true;
    // Handlers the node already had (a scroll view's) keep running, before the widgets hear of the event.
    Engine::PointerHandlers& handlers = node.AddPointer();
    const Engine::NodeHandle handle = node.Handle();
    handlers.onDown = [handle, before = handlers.onDown](Engine::Vec2 pos) {
        if (before) {
            before(pos);
        }
        Dispatch(handle, PointerKind::Down, {});
    };
    handlers.onUp = [handle, before = handlers.onUp](Engine::Vec2 pos) {
        if (before) {
            before(pos);
        }
        Dispatch(handle, PointerKind::Up, {});
    };
    // Drags are hooked only where the node takes drags itself (a scroll view): a plain button leaves them to
    // the list it sits in, so a finger that starts on a row's button still scrolls the list.
    if (!handlers.onBeginDrag && !handlers.onDrag && !handlers.onEndDrag) {
        return;
    }
    handlers.onBeginDrag = [handle, before = handlers.onBeginDrag](Engine::Vec2 pos) {
        if (before) {
            before(pos);
        }
        Dispatch(handle, PointerKind::BeginDrag, {});
    };
    handlers.onDrag = [handle, before = handlers.onDrag](Engine::Vec2 pos, Engine::Vec2 delta) {
        if (before) {
            before(pos, delta);
        }
        Dispatch(handle, PointerKind::Drag, delta);
    };
    handlers.onEndDrag = [handle, before = handlers.onEndDrag](Engine::Vec2 pos) {
        if (before) {
            before(pos);
        }
        Dispatch(handle, PointerKind::EndDrag, {});
    };
}

void Widgets::Dispatch(const Engine::NodeHandle& handle, PointerKind kind, Engine::Vec2 delta) {
    Engine::Node* node = handle.Get();
    if (!node) {
        return;
    }
    Entry* entry = Find(*node);
    if (!entry) {
        return;
    }
    // A copy: a handler may add or remove widgets of this node.
    const std::vector<std::shared_ptr<Widget>> widgets = entry->widgets;
    const auto each = [&](auto&& call) {
        for (const auto& widget : widgets) {
            if (widget->WantsPointer() && widget->IsActiveAndEnabled()) {
                call(*widget);
            }
        }
    };
    switch (kind) {
    case PointerKind::Down:
        each([](Widget& w) { w.OnPointerEnter(); });
        each([](Widget& w) { w.OnPointerDown(); });
        break;
    case PointerKind::Up:
        each([](Widget& w) { w.OnPointerUp(); });
        each([](Widget& w) { w.OnPointerExit(); });
        break;
    case PointerKind::BeginDrag:
        each([](Widget& w) { w.OnBeginDrag(); });
        break;
    case PointerKind::Drag:
        each([delta](Widget& w) { w.OnDrag(delta); });
        break;
    case PointerKind::EndDrag:
        each([](Widget& w) { w.OnEndDrag(); });
        break;
    }
}

void Widgets::EnsureTicker() {
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    State& state = GetState();
    if (!runtime || state.ticker.IsActive()) {
        return;
    }
    state.ticker =
        runtime->GetScheduler().CreateSequence(&state).AppendInterval(TICKER_STEP_SECONDS).SetLoops(-1).OnUpdate([] {
            if (Engine::Runtime* current = Engine::Runtime::TryGet()) {
                Update(current->Time().deltaTime);
            }
        });
}

Widgets::State::Marks Widgets::CurrentMarks() {
    return {Engine::Node::HierarchyRevision(), Engine::Node::FreedRevision(), GetState().changes};
}

void Widgets::Update(float deltaTime) {
    State& state = GetState();
    if (state.ticking) {
        return; // a widget's Update that ticks the widgets again would tick some twice
    }
    if (state.takenValid && state.taken == CurrentMarks()) {
        StillFrame(deltaTime);
    } else {
        FullFrame(deltaTime);
    }
    state.removedWhileTicking.clear();
    if (state.purgePending) {
        Purge();
    }
}

void Widgets::Tick(Widget& widget, float deltaTime, bool nodeAlive) {
    if (!nodeAlive && !widget.GetNode()) {
        return; // taken off, or its node went away, during this frame
    }
    // Only a change of the hierarchy since the widget last looked can have shown or hidden its node.
    if (widget.refreshedAt_ != Engine::Node::HierarchyRevision()) {
        widget.Refresh();
    }
    if (!widget.active_) {
        return;
    }
    if (!widget.started_) {
        widget.started_ = true;
        widget.Start();
        if (!widget.IsActiveAndEnabled()) {
            return;
        }
    }
    if (widget.hasUpdate_) {
        widget.Update(deltaTime);
    }
}

void Widgets::FullFrame(float deltaTime) {
    State& state = GetState();
    // Taken before anything runs: whatever changes from here on shows in the next frame's marks.
    state.taken = CurrentMarks();
    state.takenValid = true;
    std::vector<Widget*>& tick = state.tickBuffer;
    tick.clear();
    state.due.clear();
    for (const auto& entry : state.entries) {
        const Engine::Node* node = entry->node.Get();
        if (!node || node->IsDestroyed()) {
            state.purgePending = true;
            continue;
        }
        for (const auto& widget : entry->widgets) {
            tick.push_back(widget.get());
        }
    }
    state.ticking = true;
    for (size_t i = 0; i < tick.size(); ++i) {
        Widget& widget = *tick[i];
        Tick(widget, deltaTime, false);
        // Its state after its turn: what changes it later in the frame moves the marks.
        if (widget.active_ && (widget.hasUpdate_ || !widget.started_)) {
            state.due.push_back(static_cast<uint32_t>(i));
        }
    }
    state.ticking = false;
}

void Widgets::StillFrame(float deltaTime) {
    // Every widget is where the last full frame left it: the same list, each one's state worked out at the
    // current revision, its node alive. Only the due widgets have anything to do, until one of them changes
    // something; from there on the frame goes on as a full one, over the same list.
    State& state = GetState();
    const State::Marks marks = state.taken;
    const std::vector<Widget*>& tick = state.tickBuffer;
    state.ticking = true;
    bool still = true;
    for (const uint32_t at : state.due) {
        Tick(*tick[at], deltaTime, true);
        if (CurrentMarks() != marks) {
            for (size_t i = at + 1; i < tick.size(); ++i) {
                Tick(*tick[i], deltaTime, false);
            }
            still = false;
            break;
        }
    }
    state.ticking = false;
    if (still) {
        // Those started now and without an Update, and those switched off, have nothing more to do.
        std::erase_if(state.due, [&tick](uint32_t at) {
            const Widget& widget = *tick[at];
            return !widget.active_ || (widget.started_ && !widget.hasUpdate_);
        });
    }
}

void Widgets::Purge() {
    State& state = GetState();
    state.purgePending = false;
    ++state.changes;
    // The widgets of nodes that went away go quietly: there is nothing left for them to put back.
    auto& entries = state.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::unique_ptr<Entry>& entry) {
                                     const Engine::Node* node = entry->node.Get();
                                     // A node whose pointer events are routed here keeps its entry, so routing is never
                                     // installed twice.
                                     return !node || node->IsDestroyed() ||
                                            (entry->widgets.empty() && !entry->pointerHooked);
                                 }),
                  entries.end());
    state.index.clear();
    for (const auto& entry : entries) {
        state.index[entry->node.Get()] = entry.get();
    }
}

void Widgets::Clear() {
    State& state = GetState();
    state.ticker.Kill();
    if (state.ticking) {
        for (auto& entry : state.entries) {
            for (auto& widget : entry->widgets) {
                state.removedWhileTicking.push_back(std::move(widget));
            }
        }
    }
    state.entries.clear();
    state.index.clear();
    state.purgePending = false;
    ++state.changes;
    state.takenValid = false;
    if (!state.ticking) {
        state.tickBuffer.clear();
        state.due.clear();
    }
}

} // namespace Zembrin
