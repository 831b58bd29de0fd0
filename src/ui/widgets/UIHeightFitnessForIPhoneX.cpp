// Taller nodes on very tall screens.
#include "ui/widgets/UIHeightFitnessForIPhoneX.h"

#include "engine/core/Runtime.h"

namespace Zembrin {

bool UIHeightFitnessForIPhoneX::IsTallScreen() {
    const Engine::Runtime* runtime = Engine::Runtime::TryGet();
    // The comparison is strict, so a ratio of exactly 2 is not tall. Without a runtime the answer
    // is false.
    return runtime && runtime->CanvasHeight() / Engine::Runtime::CANVAS_WIDTH > TALL_RATIO;
}

void UIHeightFitnessForIPhoneX::Awake() {
    Engine::Node* target = UITransform ? UITransform.Get() : GetNode();
    // Stored before the offset is added, or the designed height would be lost.
    OriginalSize = target->sizeDelta;
    if (IsTallScreen()) {
        target->sizeDelta.y += Offset;
    }
    FitSize = target->sizeDelta;
}

} // namespace Zembrin
