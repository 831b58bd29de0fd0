// The base of the game's node components: the switch and the effective active state.
#include "ui/widgets/Widget.h"

namespace Zembrin {

void Widget::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Refresh();
}

bool Widget::IsActiveAndEnabled() const {
    const Engine::Node* node = node_.Get();
    return enabled_ && node && !node->IsDestroyed() && node->ActiveInHierarchy();
}

void Widget::Refresh() {
    refreshedAt_ = Engine::Node::HierarchyRevision();
    const bool now = IsActiveAndEnabled();
    if (now == active_) {
        return;
    }
    active_ = now;
    if (now) {
        OnEnable();
    } else {
        OnDisable();
    }
}

} // namespace Zembrin
