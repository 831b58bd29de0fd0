// One number of a 90-ball card: its screen object, whether it has been called, the prize it carries and whether
// it shows the hint of a row's last missing number.
#pragma once

#include <cstdint>

#include "engine/core/Node.h"

namespace Zembrin {

// The prize a square of a 90-ball card carries.
enum class ITEM_TYPE : int32_t {
    NONE = 0,
    CASH = 1,
    COIN = 2,
};

struct NumObjData {
    Engine::NodeHandle obj; // empty for a card without a screen
    bool isCalled = false;
    ITEM_TYPE item = ITEM_TYPE::NONE;
    // Kept with the "hint" child the screen places, so the rule holds without a screen too.
    bool hasHint = false;
};

} // namespace Zembrin
