// The click listener every button tap of the game arrives through.
#include "ui/widgets/EventTriggerListener.h"

#include "engine/core/Statics.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {

EventTriggerListener& EventTriggerListener::Get(Engine::Node& go) {
    return Widgets::Add<EventTriggerListener>(go);
}

EventTriggerListener::SoundPlayer& EventTriggerListener::Player() {
    static SoundPlayer player;
    // Registered once, on the first call. A reset empties the player, and taps then reach their
    // handlers without a sound.
    static const bool registered = Engine::Statics::RegisterReset("ui:tap-sound", [] { player = nullptr; });
    (void)registered;
    return player;
}

void EventTriggerListener::SetSoundPlayer(SoundPlayer player) {
    Player() = std::move(player);
}

void EventTriggerListener::Awake() {
    Engine::Node* node = GetNode();
    Engine::ClickListener& click = node->AddClick();
    const Engine::NodeHandle handle = node->Handle();
    // The engine's listener keeps a node handle, not a pointer to this widget, and looks the
    // widget up at each tap. If the node or the widget is gone by then, the tap does nothing.
    click.onClick = [handle] {
        if (Engine::Node* n = handle.Get()) {
            if (EventTriggerListener* listener = Widgets::Get<EventTriggerListener>(*n)) {
                listener->OnPointerClick();
            }
        }
    };
}

// Only the callback is dropped; the engine's click listener stays on the node.
void EventTriggerListener::OnRemove() {
    if (Engine::Node* node = GetNode(); node && node->Click()) {
        node->Click()->onClick = nullptr;
    }
}

bool EventTriggerListener::ClickEnabled() const {
    const Engine::Node* node = GetNode();
    return node && node->Click() && node->Click()->enabled;
}

void EventTriggerListener::SetClickEnabled(bool enabled) {
    if (Engine::Node* node = GetNode()) {
        node->AddClick().enabled = enabled;
    }
}

void EventTriggerListener::OnPointerClick() {
    Engine::Node* node = GetNode();
    // Checked before the sound starts, so a tap that nobody handles, or one on a disabled button,
    // is silent.
    if (!node || !onClick || !ClickEnabled()) {
        return;
    }
    if (const SoundPlayer& player = Player()) {
        player(TAP_SOUND, TAP_SOUND_FOLDER);
    }
    // A copy: the handler may replace itself, or close the panel and with it this listener.
    const NodeCallback handler = onClick;
    handler(*node);
}

void EventTriggerListener::OnPointerDown() {
    // Set before the callbacks run, so both onDown and onSelect see the node as selected. Update
    // then calls onUpdateSelect until OnPointerUp clears the flag.
    selected_ = true;
    Call(onDown);
    Call(onSelect);
}

void EventTriggerListener::OnPointerUp() {
    selected_ = false;
    Call(onUp);
}

void EventTriggerListener::Update(float /*deltaTime*/) {
    if (selected_) {
        Call(onUpdateSelect);
    }
}

void EventTriggerListener::Call(const NodeCallback& callback) {
    if (!callback) {
        return;
    }
    if (Engine::Node* node = GetNode()) {
        // The copy keeps the running function alive if the handler assigns a new one to its own
        // slot.
        const NodeCallback copy = callback;
        copy(*node);
    }
}

} // namespace Zembrin
