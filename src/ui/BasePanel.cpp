// The panel life cycle and the operations every panel shares.
#include "ui/BasePanel.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/EventTriggerListener.h"
#include "ui/widgets/UIButtonScale.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

// Gives panels their shared behaviour: closing, button handlers and animation sequences.
// CreateSequence, PlayStep and AppearAnimation pass what they build through RegisterTween into one
// list, which OnDestroy empties and kills; the sequences of ScrollValue stay out of it and hold
// the panel alive instead. Close lets OnClose run once, and OnClose goes from unregistering
// handlers to destroying the screen object, which comes last. Screen nodes used by later animation
// steps are held by handle, since they can be gone by then. Overloaded merges several lambdas into
// the one visitor std::visit takes.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas passed in, whose types cannot be written
// out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The class name without its namespaces: "Zembrin::RewardPanel" gives "RewardPanel".
std::string PlainClassName(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc and belongs to the caller, so it is freed once the
    // name has been copied; freeing null does nothing. If demangling fails, the raw type name is
    // used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

// The alpha of the mask's image (or of the node itself when it has none), from its value when the step starts.
Engine::Tween MaskAlpha(Engine::NodeHandle mask, float to, float duration) {
    // Shared because begin and apply are separate closures: begin writes the starting alpha and
    // apply reads it. Reading it at the start lets a second leg go on from where the first ended,
    // such as 0.5, and not from the value at the time the tween was built.
    auto from = std::make_shared<float>(0.0f);
    Engine::Tween tween;
    tween.duration = duration;
    // The float& return type matters: without it the lambda would return a copy, and apply could
    // not write the alpha through it.
    const auto alphaOf = [](Engine::Node& node) -> float& { return node.Image() ? node.Image()->color.a : node.alpha; };
    tween.begin = [mask, from, alphaOf] {
        Engine::Node* node = mask.Get();
        if (!node || node->IsDestroyed()) {
            return false;
        }
        *from = alphaOf(*node);
        return true;
    };
    tween.apply = [mask, from, to, alphaOf](float eased) {
        Engine::Node* node = mask.Get();
        if (!node || node->IsDestroyed()) {
            return false;
        }
        // Going from 0 to 0.5, an eased value of 0.5 gives an alpha of 0.25.
        alphaOf(*node) = Engine::Tween::Lerp(*from, to, eased);
        return true;
    };
    return tween;
}

} // namespace

void BasePanel::InitPanel(Engine::Node* obj) {
    // A null object gives an empty handle, and OnClose then has no screen object to destroy.
    transform = obj ? obj->Handle() : Engine::NodeHandle();
}

void BasePanel::OpenPanel(const PanelArgs& /*args*/) {}

void BasePanel::Update() {}

void BasePanel::GamePause() {}

void BasePanel::UnRegisterEvent() {}

void BasePanel::OnDestroy() {
    // Moved out first: a sequence killed here cannot register another into the list being walked.
    std::vector<Engine::SequenceHandle> running;
    running.swap(sequences);
    for (Engine::SequenceHandle& sequence : running) {
        sequence.Kill(false);
    }
}

void BasePanel::Close() {
    if (closed_) {
        Engine::Log::Warning("The panel " + ClassName() + " is already closed; closing it again does nothing");
        return;
    }
    // Set before OnClose runs, so a Close called again from within it, say by a listener of the
    // broadcast, stops at the check above.
    closed_ = true;
    OnClose();
}

void BasePanel::OnClose() {
    Engine::Log::Info("------------------------------" + ClassName() + " Close----------------------------------");
    // Comes before the broadcast, so handlers the panel removes here are not called for its own
    // closing.
    UnRegisterEvent();
    OnDestroy();
    MyEventHandler::Brocast(ConstData::EVENTS_CLOSE_PANEL, MyEventHandler::ALL, EventData{EventValue(ClassName())});
    // lock() gives null when no shared_ptr owns the panel, and there is then nothing to remove.
    // The members are still used after this call, so RemovePanel must not destroy the panel at
    // once; it queues it.
    if (std::shared_ptr<BasePanel> self = weak_from_this().lock()) {
        Singleton<MyUIManager>::Instance().RemovePanel(std::move(self));
    }
    if (Engine::Node* root = transform.Get()) {
        root->Destroy();
    }
}

void BasePanel::AddButtonClick(Engine::Node* btn, std::function<void()> onClick) {
    if (!btn) {
        Engine::Log::Warning(ClassName() + ": a click handler for a button that does not exist");
        return;
    }
    // The listener starts the tap sound itself on every tap it delivers, and the handler starts it once more,
    // as the game always has.
    EventTriggerListener::Get(*btn).onClick = [onClick = std::move(onClick)](Engine::Node&) {
        if (MyAudioManager* audio = MyAudioManager::Instance()) {
            audio->PlaySound(EventTriggerListener::TAP_SOUND, EventTriggerListener::TAP_SOUND_FOLDER, false, false,
                             0);
        }
        // Calling an empty std::function would throw; a button given none just makes its sound.
        if (onClick) {
            onClick();
        }
    };
}

Engine::SequenceHandle BasePanel::CreateSequence(std::vector<SequenceStep> args) {
    Engine::SequenceHandle sequence = Engine::Runtime::Get().GetScheduler().CreateSequence(this);
    // Moved on, not copied: a copied call is one more allocation.
    for (SequenceStep& item : args) {
        // The type each item holds picks the call: {0.5f, a function, a tween} waits half a
        // second, calls the function, then plays the tween. The items can be moved from because
        // `args` is this method's own copy.
        std::visit(Overloaded{[&](float seconds) { sequence.AppendInterval(seconds); },
                              [&](std::function<void()>& call) { sequence.AppendCallback(std::move(call)); },
                              [&](Engine::Tween& tween) { sequence.Append(std::move(tween)); }},
                   item);
    }
    RegisterTween(sequence);
    return sequence;
}

Engine::SequenceHandle BasePanel::PlayStep(Engine::Tween tween) {
    Engine::SequenceHandle sequence = Engine::Runtime::Get().GetScheduler().CreateSequence(this);
    sequence.Append(std::move(tween));
    RegisterTween(sequence);
    return sequence;
}

void BasePanel::RegisterTween(Engine::SequenceHandle seq) {
    // Sequences that have ended are dropped on the way, so a long-lived panel's list stays short.
    std::erase_if(sequences, [](const Engine::SequenceHandle& s) { return !s.IsActive(); });
    // A sequence that has already ended is not added, as there would be nothing left to stop.
    if (seq.IsActive()) {
        sequences.push_back(std::move(seq));
    }
}

Engine::SequenceHandle BasePanel::ScrollValue(std::function<void(int32_t)> valueFunc, int32_t startValue,
                                              int32_t endValue, float duration, std::function<void()> callback,
                                              Engine::Ease easeType) {
    Engine::SequenceHandle sequence = Engine::Runtime::Get().GetScheduler().PlayTween(Engine::NodeTweens::Counter(
        static_cast<int>(startValue), static_cast<int>(endValue), duration,
        [valueFunc = std::move(valueFunc)](int value) {
            if (valueFunc) {
                valueFunc(static_cast<int32_t>(value));
            }
        },
        easeType));
    // The sequence holds the panel, so a value function of a closed panel still finds it.
    sequence.OnComplete([callback = std::move(callback), keepAlive = weak_from_this().lock()] {
        if (callback) {
            callback();
        }
    });
    return sequence;
}

Engine::SequenceHandle BasePanel::ScrollValue(std::function<void(float)> valueFunc, float startValue, float endValue,
                                              float duration, std::function<void()> callback, Engine::Ease easeType) {
    Engine::SequenceHandle sequence = Engine::Runtime::Get().GetScheduler().PlayTween(Engine::NodeTweens::Counter(
        startValue, endValue, duration,
        [valueFunc = std::move(valueFunc)](float value) {
            if (valueFunc) {
                valueFunc(value);
            }
        },
        easeType));
    // keepAlive is not used in the body: capturing it is what keeps the panel object alive while
    // the sequence holds this function. It is null if no shared_ptr owns the panel.
    sequence.OnComplete([callback = std::move(callback), keepAlive = weak_from_this().lock()] {
        if (callback) {
            callback();
        }
    });
    return sequence;
}

void BasePanel::SetClickEnabled(Engine::Node* btn, bool enabled) {
    if (!btn) {
        Engine::Log::Warning(ClassName() + ": switching a button that does not exist");
        return;
    }
    EventTriggerListener::Get(*btn).SetClickEnabled(enabled);
    // The grey-out follows (added when disabling a button that has none), and the press-scale with it.
    EnableBatch::Batch(*btn, enabled);
    if (UIButtonScale* scale = Widgets::Get<UIButtonScale>(*btn)) {
        scale->SetEnabled(enabled);
    }
    if (!enabled && btn->Click()) {
        // A press that began while it was enabled ends without the press look.
        btn->Click()->pressed = false;
    }
}

void BasePanel::AppearAnimation(Engine::Node* mask, Engine::Node* mainNode, std::function<void()> callback) {
    const Engine::NodeHandle maskHandle = mask ? mask->Handle() : Engine::NodeHandle();
    const Engine::NodeHandle mainHandle = mainNode ? mainNode->Handle() : Engine::NodeHandle();
    if (mask) {
        (mask->Image() ? mask->Image()->color.a : mask->alpha) = 0.0f;
    }
    if (mainNode) {
        // Applied at once and not as a step, so the dialog is not seen at full size before the
        // sequence moves it.
        mainNode->scale = {APPEAR_START_SCALE, APPEAR_START_SCALE};
    }
    Engine::SequenceHandle sequence = Engine::Runtime::Get().GetScheduler().CreateSequence(this);
    // Append starts a new leg and Join runs beside it, so scale and mask move together. The legs
    // take 0.25 s and 0.1 s, which puts the callback at about 0.35 s.
    sequence.Append(Engine::NodeTweens::Scale(mainHandle, APPEAR_GROW_SCALE, APPEAR_GROW_SECONDS));
    sequence.Join(MaskAlpha(maskHandle, APPEAR_GROW_MASK_ALPHA, APPEAR_GROW_SECONDS));
    sequence.Append(Engine::NodeTweens::Scale(mainHandle, 1.0f, APPEAR_SETTLE_SECONDS));
    sequence.Join(MaskAlpha(maskHandle, APPEAR_SETTLE_MASK_ALPHA, APPEAR_SETTLE_SECONDS));
    if (callback) {
        sequence.AppendCallback(std::move(callback));
    }
    RegisterTween(sequence);
}

const std::string& BasePanel::ClassName() const {
    // Worked out once and kept. typeid sees the derived class only while that part of the object
    // exists: a first call from BasePanel's own constructor or destructor would store "BasePanel".
    // The returned reference is valid as long as the panel.
    if (className_.empty()) {
        className_ = PlainClassName(typeid(*this));
    }
    return className_;
}

} // namespace Zembrin
