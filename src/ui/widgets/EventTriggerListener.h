// The click listener every button tap of the game arrives through. It sits over the engine's click listener of
// the node (which the input system drives, and whose `enabled` is this listener's clickEnabled, so a disabled
// button also drops out of the automation dump) and over the node's pointer events.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Node.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class EventTriggerListener : public Widget {
public:
    using NodeCallback = std::function<void(Engine::Node& go)>;
    // What starts a sound by name from a sound folder; the audio manager installs itself here.
    using SoundPlayer = std::function<void(std::string_view assetName, std::string_view bundleName)>;

    // The sound every delivered tap starts, and its folder.
    static constexpr const char* TAP_SOUND = "sound_button";
    static constexpr const char* TAP_SOUND_FOLDER = "Audio";

    // The node's listener, added to the node (with an engine click listener) if it has none.
    static EventTriggerListener& Get(Engine::Node& go);

    // The tap handler: with clickEnabled, a tap starts the tap sound and then calls it with the node.
    NodeCallback onClick;
    // The other pointer slots, called on the matching events (the game itself sets only onClick).
    NodeCallback onDown;
    NodeCallback onEnter;
    NodeCallback onExit;
    NodeCallback onUp;
    NodeCallback onSelect;       // the press selects the node
    NodeCallback onUpdateSelect; // every frame while the node stays selected (pressed)
    NodeCallback onDrag;
    NodeCallback onBeginDrag;
    NodeCallback onEndDrag;

    // Taps are delivered only while this is true (true at creation).
    bool ClickEnabled() const;
    void SetClickEnabled(bool enabled);

    // A tap on the node, as the input system delivers it: ignored without a handler or while disabled.
    void OnPointerClick();

    static void SetSoundPlayer(SoundPlayer player);

protected:
    void Awake() override;
    void Update(float deltaTime) override;
    void OnRemove() override;
    bool WantsPointer() const override { return true; }
    void OnPointerEnter() override { Call(onEnter); }
    void OnPointerExit() override { Call(onExit); }
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnBeginDrag() override { Call(onBeginDrag); }
    void OnDrag(Engine::Vec2 /*delta*/) override { Call(onDrag); }
    void OnEndDrag() override { Call(onEndDrag); }

private:
    void Call(const NodeCallback& callback);
    static SoundPlayer& Player();

    bool selected_ = false;
};

} // namespace Zembrin
