// The notice of what was just paid: coins and cash fly to the top bar and the notice closes after 2 s; other
// prizes float up and fade, and the notice closes after about a second. It never touches the wallet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel2 : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/RewardPanel2";
    static constexpr float FLIGHT_CLOSE_SECONDS = 2.0f;
    // Other prizes: a short look, then 0.7 s of floating 500 units up and fading (the light in 0.5 s).
    static constexpr float FLOAT_DELAY = 0.33f;
    static constexpr float FLOAT_SECONDS = 0.7f;
    static constexpr float FLOAT_RISE = 500.0f;
    static constexpr float FLOAT_SCALE = 0.7f;
    static constexpr float LIGHT_FADE_SECONDS = 0.5f;

    static void NewPanel(ENUM_REWARD type, float count, int32_t fruit = 0, const std::string& puzzle = "");

    ENUM_REWARD type = ENUM_REWARD::None;
    float count = 0.0f;
    int32_t fruit = 0;
    std::string puzzle;

    void OpenPanel(const PanelArgs& args) override;
};

} // namespace Zembrin
