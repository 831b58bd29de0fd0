// Where the game's node components live: at most one widget of each class per node, found by node, dropped
// when their node goes away, and driven once per frame by the engine's scheduler (a sequence that loops
// forever and ticks every widget), so no manager has to remember to update them.
//
// Widgets are not copied with a node (a pooled or cloned copy is a fresh object that code wires up itself);
// WidgetTemplates adds those a template describes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class Widgets {
public:
    Widgets() = delete;

    // The node's widget of class T, or null.
    template <class T>
    static T* Get(const Engine::Node& node);
    // The node's widget of class T, added when it has none: `configure` sets its fields before its Awake (as a
    // template's values are there before the widget wakes). An existing widget is returned untouched.
    template <class T>
    static T& Add(Engine::Node& node, const std::function<void(T&)>& configure = {});
    // Takes the node's widget of class T off (its OnDisable and OnRemove run); false when it had none.
    template <class T>
    static bool Remove(Engine::Node& node);
    // A shared hold on a widget, for holders that must notice when it goes away.
    template <class T>
    static std::weak_ptr<T> Weak(const Engine::Node& node);

    // Every widget of the node, in the order they were added.
    static std::vector<Widget*> Of(const Engine::Node& node);
    // Widgets alive (on nodes that still exist).
    static size_t Count();

    // One frame for every widget: enable and disable notices for nodes shown or hidden since the last frame,
    // Start, then Update, in the order the widgets were added. Widgets of nodes that went away are dropped.
    // Whether a node is still shown is worked out again only after the node tree's hierarchy changed (see
    // Node::HierarchyRevision), so a still screen's frame walks no parents. A frame after which nothing changed
    // (no node shown, hidden, moved, destroyed or freed, no widget added, taken off or switched on) visits only
    // the widgets that have something to do: those with an Update of their own, and those shown and not started
    // yet; everything else would only find its state as it was.
    // The scheduler's ticker calls this; calling it by hand as well would tick twice.
    static void Update(float deltaTime);

    // Drops every widget (tests, shutdown).
    static void Clear();

private:
    friend class Widget;
    struct Entry {
        Engine::NodeHandle node;
        std::vector<std::shared_ptr<Widget>> widgets;
        bool pointerHooked = false;
    };
    struct State {
        std::vector<std::unique_ptr<Entry>> entries; // in the order nodes got their first widget
        std::unordered_map<const Engine::Node*, Entry*> index;
        // The frame's list of widgets, taken before any runs, so widgets may add and remove widgets meanwhile.
        // Widgets taken off during the frame are kept alive until it ends. It stays valid after the frame for as
        // long as `changes` and the node tree's revisions stay where they were when it was taken.
        std::vector<Widget*> tickBuffer;
        // Positions in tickBuffer of the widgets a still frame visits, in their order.
        std::vector<uint32_t> due;
        // Moves whenever a widget is added, taken off or dropped, or switched on by hand.
        uint64_t changes = 0;
        // What the counters were when tickBuffer was taken; a frame that finds them there is a still frame.
        struct Marks {
            uint64_t hierarchy = 0;
            uint64_t freed = 0;
            uint64_t changes = 0;
            bool operator==(const Marks&) const = default;
        };
        Marks taken;
        bool takenValid = false;
        std::vector<std::shared_ptr<Widget>> removedWhileTicking;
        bool ticking = false;
        Engine::SequenceHandle ticker;
        bool purgePending = false;
    };
    enum class PointerKind { Down, Up, BeginDrag, Drag, EndDrag };

    static State& GetState();
    static State::Marks CurrentMarks();
    // A widget switched itself on: the next frame looks at every widget again.
    static void Woke() { ++GetState().changes; }
    // One widget's turn in the frame; `nodeAlive` when its node is known to exist (no node was freed and no
    // widget taken off since the list was taken).
    static void Tick(Widget& widget, float deltaTime, bool nodeAlive);
    static void FullFrame(float deltaTime);
    static void StillFrame(float deltaTime);
    // True when the class has an Update of its own (false when it keeps the base's, which does nothing). An
    // Update overridden out of reach (protected, as is usual) cannot be named from here, so it counts as its own.
    template <class T>
    static constexpr bool HasOwnUpdate() {
        if constexpr (requires { &T::Update; }) {
            return !std::is_same_v<decltype(&T::Update), void (Widget::*)(float)>;
        } else {
            return true;
        }
    }
    // The live entry of the node, or null (an entry left by a destroyed node at the same address is dropped).
    static Entry* Find(const Engine::Node& node);
    static void Attach(Engine::Node& node, std::shared_ptr<Widget> widget, bool hasUpdate);
    static bool Detach(Engine::Node& node, const std::function<bool(Widget&)>& match);
    static void HookPointer(Engine::Node& node, Entry& entry);
    static void Dispatch(const Engine::NodeHandle& node, PointerKind kind, Engine::Vec2 delta);
    static void EnsureTicker();
    static void Purge();
    // Lets go of a widget taken off its node: at once, or at the end of the frame's tick while one runs.
    static void Release(std::shared_ptr<Widget> widget);
};

template <class T>
T* Widgets::Get(const Engine::Node& node) {
    if (Entry* entry = Find(node)) {
        for (const auto& widget : entry->widgets) {
            if (T* typed = dynamic_cast<T*>(widget.get())) {
                return typed;
            }
        }
    }
    return nullptr;
}

template <class T>
T& Widgets::Add(Engine::Node& node, const std::function<void(T&)>& configure) {
    if (T* existing = Get<T>(node)) {
        return *existing;
    }
    auto widget = std::make_shared<T>();
    if (configure) {
        configure(*widget);
    }
    T& typed = *widget;
    Attach(node, std::move(widget), HasOwnUpdate<T>());
    return typed;
}

template <class T>
bool Widgets::Remove(Engine::Node& node) {
    return Detach(node, [](Widget& widget) { return dynamic_cast<T*>(&widget) != nullptr; });
}

template <class T>
std::weak_ptr<T> Widgets::Weak(const Engine::Node& node) {
    if (T* typed = Get<T>(node)) {
        return std::static_pointer_cast<T>(typed->shared_from_this());
    }
    return {};
}

} // namespace Zembrin
