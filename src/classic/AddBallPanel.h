// The extra-balls offer of a failed classic round: three more balls for coins or for a video, within 12 seconds;
// otherwise the round's result.
#pragma once

#include <cstdint>

#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class AddBallPanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/ClassicGame/AddBall";
    static constexpr int32_t COUNTDOWN_SECONDS = 12;
    static constexpr int32_t EXTRA_BALLS = 3;
    // How long the "not enough coins" hint shows after a tap.
    static constexpr float TIPS_SECONDS = 2.0f;

    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;

    // The three buttons.
    void BuyWithCoins();
    void WatchVideo();
    void Skip();

    int32_t SecondsLeft() const { return secondsLeft_; }

private:
    void ShowCountdown();
    // Runs once: every path that ends the offer (coins, video, skip, time out) goes through here first.
    bool Settle();

    int32_t secondsLeft_ = COUNTDOWN_SECONDS;
    float tickTimer_ = 0.0f;
    bool settled_ = false;
    Engine::SequenceHandle tipsSeq_;
};

} // namespace Zembrin
