// The pause dialog of a round: give up the cards and go back to the lobby, or play on.
#pragma once

#include "ui/BasePanel.h"

namespace Zembrin {

class GamePausePanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/Dialog/GamePause";

    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;

    // "Yes": the round is abandoned without payout and the lobby comes back, then an interstitial.
    void GiveUp();
    // "No": the round resumes.
    void PlayOn();
};

} // namespace Zembrin
