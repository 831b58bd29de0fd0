// One square of a card, of either variant.
#pragma once

#include "ui/UICommon.h"

namespace Zembrin {

class GameNum : public UICommon {
public:
    ~GameNum() override = default;
};

} // namespace Zembrin
