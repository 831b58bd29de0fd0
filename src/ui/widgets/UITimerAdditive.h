// Feeds a running time to a node's drawing material, as the number "_InputTimer" (seconds since the node was
// shown, over a divisor), for effects that move with time; or, in manual mode, a time set from outside.
#pragma once

#include <memory>

#include "ui/widgets/UIMaterial.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class UITimerAdditive : public Widget {
public:
    static constexpr const char* TIMER_PARAMETER = "_InputTimer";

    float input_timer = 0.0f;            // seconds since the node was last shown
    std::weak_ptr<UIMaterial> input_mat; // the material; the node's own when unset
    float divisor = 20.0f;
    bool manual = false; // the time is set from outside (SetTimer) instead of running

    // In manual mode only: the material's time becomes value / divisor.
    void SetTimer(float value);

protected:
    void OnEnable() override;
    void Update(float deltaTime) override;
};

} // namespace Zembrin
