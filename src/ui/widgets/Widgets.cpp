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
        return nullptr;
    }
    return it->second;
}

void Widgets::Attach(Engine::Node& node, std::shared_ptr<Widget> widget) {
    State& state = GetState();
    Entry* entry = Find(node);
    if (!entry) {
        auto created = std::make_unique<Entry>();
        created->node = node.Handle();
        entry = created.get();
        state.entries.push_back(std::move(created));
        state.index[&node] = entry;
    }
    widget->node_ = node.Handle();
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

void Widgets::Update(float deltaTime) {
    State& state = GetState();
    if (state.ticking) {
        return; // a widget's Update that ticks the widgets again would tick some twice
    }
    std::vector<Widget*>& tick = state.tickBuffer;
    tick.clear();
    for (const auto& entry : state.entries) {
        if (!entry->node.Get() || entry->node->IsDestroyed()) {
            state.purgePending = true;
            continue;
        }
        for (const auto& widget : entry->widgets) {
            tick.push_back(widget.get());
        }
    }
    state.ticking = true;
    for (Widget* widget : tick) {
        if (!widget->GetNode()) {
            continue; // taken off, or its node went away, during this frame
        }
        // Only a change of the hierarchy since the widget last looked can have shown or hidden its node.
        if (widget->refreshedAt_ != Engine::Node::HierarchyRevision()) {
            widget->Refresh();
        }
        if (!widget->active_) {
            continue;
        }
        if (!widget->started_) {
            widget->started_ = true;
            widget->Start();
            if (!widget->IsActiveAndEnabled()) {
                continue;
            }
        }
        widget->Update(deltaTime);
    }
    state.ticking = false;
    tick.clear();
    state.removedWhileTicking.clear();
    if (state.purgePending) {
        Purge();
    }
}

void Widgets::Purge() {
    State& state = GetState();
    state.purgePending = false;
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
}

} // namespace Zembrin
