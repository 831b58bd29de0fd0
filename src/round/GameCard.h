// One card of a round, of either variant: its numbers, its number in the round, its tally and the operations the
// round manager calls on every card.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/Enums.h"
#include "engine/core/Math.h"
#include "round/ResultCollected.h"
#include "ui/UICommon.h"

namespace Zembrin {

class GameCard : public UICommon {
public:
    ~GameCard() override = default;

    std::array<int32_t, 25> CardNum{};
    int32_t Tag = 0;
    int32_t AnimationCount = 0;
    bool AllBingoed = false;
    Zembrin::ResultCollected ResultCollected;

    // Builds the card's screen object under `parent` (none: the card runs without one) and sets its data.
    virtual void Init(Engine::Node* parent, int32_t index) = 0;
    virtual void Reset() = 0;
    virtual void SetData(int32_t tag, const std::vector<int32_t>& nums) = 0;
    virtual void Hint(int32_t num, float delay) = 0;
    virtual void FinishBingo(int32_t& bingo_count, int32_t& blackout_count) = 0;
    virtual void PutItem(ENUM_REWARD /*item*/, int32_t /*count*/, float /*delay*/) {}
    virtual void AutoDuab(int32_t /*tempNewBallNum*/) {}
    virtual void UpdateRewardBySlots(ENUM_REWARD /*type*/) {}
    virtual void HideHint() {}
    virtual void HideBingoEffect() {}
    virtual bool AddRewardBySkill(Engine::Vec2 /*pos*/) { return true; }
    virtual bool UseFreeDaubSkill(Engine::Vec2 /*pos*/) { return true; }
    virtual bool UpdateRewardBySkill(Engine::Vec2 /*pos*/) { return true; }
    virtual bool HasHintNum() { return true; }
};

} // namespace Zembrin
