// The purchase view of a 90-ball room: the bet (1X to 8X, kept across rounds and runs), the prize table at that
// bet, and four buttons that buy 6, 12, 18 or 24 cards with tickets. A press that can pay plays the ready
// animation and then buys; from that press until the next purchase view every press is ignored.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class UKMainPanel;

class UKBuyCardPanel : public BasePanel {
public:
    static constexpr int32_t BUTTONS = 4;
    // The ready animation: the pop in, the wait, the pop out; the purchase is made as it ends (1.75 s in all).
    static constexpr float READY_IN_SECONDS = 0.083f;
    static constexpr float READY_WAIT_SECONDS = 1.5f;
    static constexpr float READY_OUT_SECONDS = 0.17f;

    explicit UKBuyCardPanel(UKMainPanel& mainPanel);

    // The view on its screen object (a copy of the room's purchase template under the room screen's object).
    void InitPanel(Engine::Node* obj) override;
    // The view shows again (after a round): presses count again and the bet is shown as stored.
    void OnEnter();
    // A press on card button `i` (0 to 3).
    void OnCardButton(int32_t i);
    // The ready animation, then the purchase of button `buyCardIdx`.
    void ReadyToPlay(int32_t buyCardIdx);
    void OnBetDown();
    void OnBetUp();

    // The stored bet index, in 0..3.
    static int32_t StoredBetIndex();
    // Tickets for `cards` cards at bet index `betIdx` in a room of `roomBet` tickets a card.
    static int64_t Price(int32_t roomBet, int32_t cards, int32_t betIdx);

    int32_t curBetIdx = 0;
    UKMainPanel* mainPanel = nullptr;
    // Set by the first press that can pay; cleared when the view shows again.
    bool purchasing = false;

private:
    void RefreshBet();

    int32_t lastBetIdx_ = -1;
    Engine::NodeHandle betTxt_;
    Engine::NodeHandle betDown_;
    Engine::NodeHandle betUp_;
    Engine::NodeHandle ready_;
    std::array<Engine::NodeHandle, BUTTONS> cost_;
};

} // namespace Zembrin
