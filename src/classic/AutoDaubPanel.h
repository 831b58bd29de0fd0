// The offer before every classic round: watch a video and the cards daub every called number by themselves.
// Closing the offer, whatever the player chose, starts the round.
#pragma once

#include <memory>

#include "ui/BasePanel.h"

namespace Zembrin {

class ClassicGamePanel;

class AutoDaubPanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/Dialog/AutoDaubPanel";
    // One full turn of the light behind the picture.
    static constexpr float LIGHT_TURN_SECONDS = 10.0f;

    static void NewPanel(std::shared_ptr<ClassicGamePanel> gamePanel);

    void InitPanel(Engine::Node* obj) override;

    // The classic screen that opened the offer.
    std::weak_ptr<ClassicGamePanel> gamePanel;

protected:
    void OnClose() override;

private:
    void WatchVideo();
    void Decline();
};

} // namespace Zembrin
