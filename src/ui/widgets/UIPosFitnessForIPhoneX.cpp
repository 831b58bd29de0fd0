// Nodes moved down on very tall screens.
#include "ui/widgets/UIPosFitnessForIPhoneX.h"

namespace Zembrin {

void UIPosFitnessForIPhoneX::Awake() {
    Engine::Node* target = UITransform ? UITransform.Get() : GetNode();
    OriginalPos = target->anchoredPosition;
    if (UIHeightFitnessForIPhoneX::IsTallScreen()) {
        target->anchoredPosition.y -= Offset;
    }
    FitPos = target->anchoredPosition;
}

} // namespace Zembrin
