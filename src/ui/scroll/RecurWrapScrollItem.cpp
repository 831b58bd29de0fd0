// A wrap scroll list's row object: refreshing what it shows.
#include "ui/scroll/RecurWrapScrollItem.h"

namespace Zembrin {

void RecurWrapScrollItem::ExeUpdate() {
    Engine::Node* node = node_.Get();
    if (listparam < 0 || !node || !updateFunc) {
        return;
    }
    updateFunc(*node, listparam, listparam_str);
}

} // namespace Zembrin
