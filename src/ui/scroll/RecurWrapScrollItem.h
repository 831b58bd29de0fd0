// One row object of a wrap scroll list: a copy of the row template that the list moves onto whichever entry is
// visible, and the panel's fill callback that shows that entry's data on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace Zembrin {

class RecurWrapScrollItem {
public:
    // Fills the row: its node, the index of the entry it now shows, and its template key.
    using UpdateFunc = std::function<void(Engine::Node& node, int32_t index, const std::string& key)>;

    explicit RecurWrapScrollItem(Engine::Node& node) : node_(node.Handle()) {}

    // The index of the entry shown; -1 while the row shows none.
    int32_t listparam = -1;
    // The key of the row's template.
    std::string listparam_str;
    // False for every row the list makes.
    bool fitView = false;

    void SetUpdateFunc(UpdateFunc func) { updateFunc = std::move(func); }
    // Calls the fill callback again for the entry shown (nothing while it shows none), to refresh the row after
    // its data changed.
    void ExeUpdate();
    // The row's node; null once it is gone.
    Engine::Node* GetNode() const { return node_.Get(); }

private:
    friend class RecurWrapScroll;
    Engine::NodeHandle node_;
    UpdateFunc updateFunc;
};

} // namespace Zembrin
