// Every screen and dialog of the game is a panel: an object of a class derived from BasePanel that owns one screen
// object made from a template. The base gives every panel its life cycle (built, opened, stepped every frame,
// closed once), keeps the animation sequences it registers so that closing stops them, and offers the shared
// operations for buttons, animations and the standard appear animation of a dialog.
//
// Each panel class has a static NewPanel(...) of its own that makes the instance (std::make_shared) and hands it
// to MyUIManager::NewPanel with its layer and template.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "engine/core/Ease.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Tween.h"
#include "ui/UICommon.h"

namespace Zembrin {

// What NewPanel hands to OpenPanel: an array of values of any of the event values' kinds (possibly empty).
using PanelArgs = EventData;

// One item of CreateSequence: a wait of that many seconds, a call, or an animation step.
using SequenceStep = std::variant<float, std::function<void()>, Engine::Tween>;

class BasePanel : public UICommon, public std::enable_shared_from_this<BasePanel> {
public:
    ~BasePanel() override = default;

    // The panel's registered animation sequences (stopped when it closes).
    std::vector<Engine::SequenceHandle> sequences;

    // Called once with the panel's new screen object, which the base keeps. Derived panels find their nodes and
    // wire their buttons here (calling the base first).
    virtual void InitPanel(Engine::Node* obj);
    // Called right after InitPanel with NewPanel's arguments. Derived panels register their event handlers here.
    virtual void OpenPanel(const PanelArgs& args);
    // The per-frame step, from the first frame after the panel was built until it closes.
    virtual void Update();
    // How the round asks a game screen to show its pause dialog.
    virtual void GamePause();
    // Stops every registered sequence where it stands (no remaining steps, no end callbacks) and forgets them.
    virtual void OnDestroy();
    // Derived panels unregister their event handlers here.
    virtual void UnRegisterEvent();
    // Closes the panel: handlers unregistered, sequences stopped, "ClosePanel" broadcast with the class name, the
    // panel queued for removal and its screen object destroyed. Only the first call takes effect; a later one
    // logs a warning and does nothing. What a derived panel adds on close goes into OnClose.
    void Close();
    bool IsClosed() const { return closed_; }
    // Sets the button's click handler (replacing an earlier one): the button sound, then `onClick`.
    virtual void AddButtonClick(Engine::Node* btn, std::function<void()> onClick);

    // A sequence of the items in order, started at once, registered and returned (more steps may be added before
    // the next frame's tween step).
    Engine::SequenceHandle CreateSequence(std::vector<SequenceStep> args);
    // A sequence of the one step, started at once, registered and returned: the same as CreateSequence with that
    // step alone, without the list.
    Engine::SequenceHandle PlayStep(Engine::Tween tween);
    // Registers a sequence made elsewhere, so closing the panel stops it too.
    void RegisterTween(Engine::SequenceHandle seq);
    // A number running from `startValue` to `endValue` over `duration` seconds on the curve `easeType`:
    // `valueFunc` gets every step's value (the last one exactly `endValue`), then `callback` runs. Not
    // registered: closing the panel does not stop it, and the panel object stays alive until it ends. A value
    // function that writes to screen nodes should reach them through handles, since they go with the panel.
    Engine::SequenceHandle ScrollValue(std::function<void(int32_t)> valueFunc, int32_t startValue, int32_t endValue,
                                       float duration, std::function<void()> callback = {},
                                       Engine::Ease easeType = Engine::DEFAULT_EASE);
    Engine::SequenceHandle ScrollValue(std::function<void(float)> valueFunc, float startValue, float endValue,
                                       float duration, std::function<void()> callback = {},
                                       Engine::Ease easeType = Engine::DEFAULT_EASE);
    // Switches the button's click listener on or off (adding one if it has none). A disabled button is drawn
    // grey (its grey-out is switched on), and its press-scale is off with it: only an enabled listener is pressed.
    void SetClickEnabled(Engine::Node* btn, bool enabled);
    // The standard opening of a dialog: the mask turns transparent and `mainNode` shrinks to 0.4; then, in a
    // registered sequence, `mainNode` grows to 1.08 in 0.25 s while the mask fades in to 0.5, settles to 1 in
    // 0.1 s while the mask goes to 0.8, and `callback` runs. Either node may be missing.
    void AppearAnimation(Engine::Node* mask, Engine::Node* mainNode, std::function<void()> callback = {});

    // The class's own name ("RewardPanel"), as logs, the "ClosePanel" event and the automation dump give it.
    const std::string& ClassName() const;
    // The template it was built from, and the layer it was put on (set by MyUIManager::NewPanel).
    const std::string& AssetName() const { return assetName_; }
    UI_CANVAS_TYPE Layer() const { return layer_; }

    // How long the two legs of the appear animation take, and where they go.
    static constexpr float APPEAR_START_SCALE = 0.4f;
    static constexpr float APPEAR_GROW_SCALE = 1.08f;
    static constexpr float APPEAR_GROW_SECONDS = 0.25f;
    static constexpr float APPEAR_GROW_MASK_ALPHA = 0.5f;
    static constexpr float APPEAR_SETTLE_SECONDS = 0.1f;
    static constexpr float APPEAR_SETTLE_MASK_ALPHA = 0.8f;

protected:
    // What closing does (the steps Close lists). A derived panel that adds work on close overrides this and calls
    // BasePanel::OnClose() first or last, as its design says; it runs once per panel.
    virtual void OnClose();

private:
    friend class MyUIManager;

    bool closed_ = false;
    std::string assetName_;
    UI_CANVAS_TYPE layer_ = UI_CANVAS_TYPE::Background;
    mutable std::string className_;
};

} // namespace Zembrin
