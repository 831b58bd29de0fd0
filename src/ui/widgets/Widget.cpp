// The base of the game's node components: the switch and the effective active state.
#include "ui/widgets/Widget.h"

#include "ui/widgets/Widgets.h"

namespace Zembrin {

void Widget::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    const bool was = active_;
    Refresh();
    if (!was && active_) {
        Widgets::Woke(); // it may want its Start or its Update in a frame that otherwise has nothing new
    }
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
