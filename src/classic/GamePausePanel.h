// The pause dialog of a round: give up the cards and go back to the lobby, or play on.
#pragma once

#include "ui/BasePanel.h"

namespace Zembrin {

class GamePausePanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/Dialog/GamePause";

    // The dialog asking the question of `contentKey` (the round's: its cards are lost).
    static void NewPanel(const char* contentKey = nullptr);

    void InitPanel(Engine::Node* obj) override;
    // Arguments: the question's text key (none for the round's).
    void OpenPanel(const PanelArgs& args) override;

    // "Yes": the round is abandoned without payout and the lobby comes back, then an interstitial.
    void GiveUp();
    // "No": the round resumes.
    void PlayOn();
};

} // namespace Zembrin
