// The multiplier reel ("x1" to "x5") of the reward dialog, the slot machine and the prize wheel. (Placeholder:
// until the reel is built it stops on its target at the first step after StartSlots.)
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"

namespace Zembrin {

class RewardMultiNode {
public:
    RewardMultiNode(Engine::Node* node, int32_t multi, std::function<void()> endCallback);
    // Sets the value the reel lands on and what runs when it stops.
    void UpdateParams(int32_t multi, std::function<void()> endCallback);
    // Idle scrolling.
    void WarmUp();
    void StartSlots();
    // Advances the reel by the frame time; the owning panel calls it every frame.
    void Update(float deltaTime);

    int32_t targetMulti = 1;

private:
    Engine::NodeHandle node_;
    std::function<void()> endCallback_;
    bool spinning_ = false;
};

} // namespace Zembrin
