// The jackpot dialog of a 90-ball round: it counts the jackpot's prize up from nothing, shows it a moment and
// closes itself. While it is open the round waits; one dialog at a time, however many cards hit the jackpot.
#pragma once

#include <cstdint>

#include "config/UKConfig.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class UKJackpot : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/UKGame/Common/JackpotBonus";
    // The count up, then how long the prize stays before the dialog closes.
    static constexpr float COUNT_SECONDS = 1.0f;
    static constexpr float SHOW_SECONDS = 2.0f;

    // True from the opening until the dialog closes, however it closes (its own end, or the way back to the
    // lobby that closes every panel).
    static bool instance;

    // Opens the dialog for a round at `bet` tickets a card in the room `config`, unless one is open already.
    static void NewPanel(int32_t bet, const SceneConfig& config);
    // The prize the dialog counts up to: the bet times the room's jackpot prize.
    static float Prize(int32_t bet, const SceneConfig& config);

    void InitPanel(Engine::Node* obj) override;
    // Arguments: the prize (float).
    void OpenPanel(const PanelArgs& args) override;

protected:
    void OnClose() override;

private:
    Engine::NodeHandle count_;
};

} // namespace Zembrin
