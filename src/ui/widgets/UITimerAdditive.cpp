// The running time fed to a node's drawing material.
#include "ui/widgets/UITimerAdditive.h"

#include "ui/widgets/Widgets.h"

namespace Zembrin {

void UITimerAdditive::OnEnable() {
    if (input_mat.expired()) {
        input_mat = Widgets::Weak<UIMaterial>(*GetNode());
    }
    // The count starts over at each enabling, so an effect plays from its beginning whenever its
    // node is shown again.
    input_timer = 0.0f;
}

void UITimerAdditive::Update(float deltaTime) {
    const std::shared_ptr<UIMaterial> material = input_mat.lock();
    if (manual || !material) {
        return;
    }
    input_timer += deltaTime;
    // With the default divisor of 20, 5 seconds become 0.25.
    material->SetFloat(TIMER_PARAMETER, input_timer / divisor);
}

void UITimerAdditive::SetTimer(float value) {
    if (!manual) {
        return;
    }
    // SetTimer may come before the first OnEnable, so the material is looked up here as well.
    if (Engine::Node* node = GetNode(); node && input_mat.expired()) {
        input_mat = Widgets::Weak<UIMaterial>(*node);
    }
    if (const std::shared_ptr<UIMaterial> material = input_mat.lock()) {
        material->SetFloat(TIMER_PARAMETER, value / divisor);
    }
}

} // namespace Zembrin
