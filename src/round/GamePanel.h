// The screen of a round in progress, as the round manager drives it: cards, balls, the switch highlight, the
// balls-left counter, the round-over banner and the power-up bar. The classic screen and the 90-ball room are
// game panels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class GameCard;

class GamePanel : public BasePanel {
public:
    // Places every card of the round and builds its squares (GameCard::Init).
    virtual void AddCards(const std::vector<std::shared_ptr<GameCard>>& cardCtrls) = 0;
    // Shows a newly called ball.
    virtual void CreateBall(int32_t tempNewBallNum, bool silent, float initDuration, float moveDuration) = 0;
    // Re-evaluates the card-switch highlight.
    virtual void RefreshSwitchLight() = 0;
    virtual void UpdateBallsCount() = 0;
    // The round-over banner, then the payouts.
    virtual void RoundOver() = 0;
    // Shows the current power-up with an empty bar.
    virtual void SkillInit() {}
    virtual void ShowAutoDaub() {}
    // Fires the current power-up (when its bar is full).
    virtual void UseSkill() {}
    // Moves the bar to `progress` (0..1); at 1 the power-up fires.
    virtual void UpdateSkillProgress(float /*progress*/) {}
    // The puzzle boxes: at once when `manual`, else after the clover counter has shaken.
    virtual void OpenCloverPanel(bool /*manual*/) {}
    // Where the power-up icon is, for the flights of its effects.
    virtual Engine::Vec2 SkillIconPosition() const { return {}; }
    // Where the side-feature entrances go over this screen: as the round's card count says (the default), in a
    // row across the screen at `rowY` (world units; a tall screen whose cards take the whole width), or in the
    // columns at the sides (a tall screen whose cards stand one above the other in the middle).
    struct EntranceSpot {
        enum class Kind { ByCards, Row, Columns };
        Kind kind = Kind::ByCards;
        float rowY = 0.0f;
    };
    virtual EntranceSpot Entrances() const { return {}; }
    // A bingo on a card the screen does not show now (the other pair of four cards): the screen shows it where
    // the player looks.
    virtual void ShowHiddenBingo(int32_t /*cardTag*/) {}
};

} // namespace Zembrin
