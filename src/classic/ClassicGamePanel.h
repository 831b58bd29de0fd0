// The screen of a classic round. (Placeholder: the screen is built with its own change.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "classic/GamePanel.h"

namespace Zembrin {

class ClassicGamePanel : public GamePanel {
public:
    static void NewPanel();

    void AddCards(const std::vector<std::shared_ptr<GameCard>>& /*cardCtrls*/) override {}
    void CreateBall(int32_t /*num*/, bool /*silent*/, float /*initDuration*/, float /*moveDuration*/) override {}
    void RefreshSwitchLight() override {}
    void UpdateBallsCount() override {}
    void RoundOver() override {}
};

} // namespace Zembrin
