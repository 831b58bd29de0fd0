// The multiplier reel of the reward dialog, the slot machine and the prize wheel.
#include "lobby/RewardMultiNode.h"

#include <utility>

namespace Zembrin {

RewardMultiNode::RewardMultiNode(Engine::Node* node, int32_t multi, std::function<void()> endCallback)
    : targetMulti(multi), node_(node ? node->Handle() : Engine::NodeHandle{}), endCallback_(std::move(endCallback)) {}

void RewardMultiNode::UpdateParams(int32_t multi, std::function<void()> endCallback) {
    targetMulti = multi;
    endCallback_ = std::move(endCallback);
}

void RewardMultiNode::WarmUp() {
    spinning_ = false;
}

void RewardMultiNode::StartSlots() {
    spinning_ = true;
}

void RewardMultiNode::Update(float /*deltaTime*/) {
    if (!spinning_) {
        return;
    }
    spinning_ = false;
    if (endCallback_) {
        endCallback_();
    }
}

} // namespace Zembrin
