// The round summary that pays a finished round, classic or 90-ball: what the round won, worth less per square as
// the wallet grows, paid once by whichever of its buttons is pressed first ("btn_more" pays the coins and cash
// twice over after a video watched to its end), flown to the top bar, then an interstitial and the way back (the
// lobby after a classic round, the room's purchase view after a 90-ball one).
#pragma once

#include <cstdint>

#include "app/Enums.h"
#include "engine/core/Node.h"
#include "round/ResultCollected.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PayoutsPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/PayoutsPanel";
    static constexpr const char* OPEN_SOUND = "payouts_yanhua";
    static constexpr const char* TITLE_CLIP = "animation";
    // The analytics source of the wallet changes it makes.
    static constexpr const char* PAY_SOURCE = "getReward";
    // The prize group rises into place as the dialog opens, from partly seen to fully: an empty frame never shows
    // while the title plays.
    static constexpr float GROUP_SHOW_DELAY = 0.0f;
    static constexpr float GROUP_START_ALPHA = 0.6f;
    static constexpr float GROUP_RISE = 50.0f;
    static constexpr float GROUP_RISE_SECONDS = 0.25f;
    // How long the dialog stays after paying, for the flights to leave it (the cash flight is the last).
    static constexpr float COIN_FLIGHT_WAIT = 2.0f;
    static constexpr float TICKETS_FLIGHT_WAIT = 2.0f;
    static constexpr float CASH_FLIGHT_WAIT = 2.5f;
    // What a video watched from "btn_more" multiplies the coins and cash by.
    static constexpr int32_t VIDEO_MULTIPLE = 2;

    // What the round pays.
    struct Amounts {
        int32_t coins = 0;
        float cash = 0.0f;
        int32_t tickets = 0;
    };

    // Opens the summary on the top layer (the round views' round-over step).
    static void NewPanel();

    // A classic round's pay for its tally at the given balances: coin squares times the coin multiple (whole
    // coins, cut toward zero), cash squares times the cash multiple, no tickets.
    static Amounts ClassicAmounts(const ResultCollected& collected, int32_t coin, float cash);
    // A 90-ball round's pay at the given balances: its ticket prize, its coin squares times the coin multiple and
    // its cash squares times the cash multiple.
    static Amounts NinetyBallAmounts(int32_t ticketPrize, int32_t coinSquares, int32_t cashSquares, int32_t coin,
                                     float cash);

    // Set by the first press of any button (before the wallet changes); every later press does nothing.
    bool isCollect = false;
    // The node of the three prize lines.
    Engine::NodeHandle rewardNode;

    void InitPanel(Engine::Node* obj) override;
    // Pays what the dialog shows, once: anim plays the reward flights and lets the top bar show the new totals
    // when they land; without, the totals show at once. Then the interstitial, the close and the way back.
    void GetReward(bool anim);
    // "btn_more": takes the one payment and asks for a rewarded video; watched to its end it pays the coins and
    // cash VIDEO_MULTIPLE times over, otherwise (failed, closed early, none to show) the plain amounts.
    void WatchForMore();
    // The multiple the dialog paid with (1, or VIDEO_MULTIPLE after a watched video); 0 before it paid.
    int32_t PaidMultiple() const { return paidMultiple_; }

    // What the dialog shows and pays, worked out from the balances when it opened.
    const Amounts& Payout() const { return amounts_; }
    ENUM_SCENE_TYPE Scene() const { return scene_; }

private:
    // The payment itself, at `multiple` times the coins and cash (the gate is already taken).
    void Pay(bool anim, int32_t multiple);
    // The three counts, and (once, at opening) the lines' places.
    void ShowCounts();
    void FillLines();
    // Sends one flight from a prize line's icon to the top bar.
    void Fly(const char* line, const char* icon, float amount, bool first);
    // The 90-ball round's pay: tickets, coins and cash, their flights, the save and the way out.
    void PayNinetyBall(bool anim);
    void Leave();

    Amounts amounts_;
    ENUM_SCENE_TYPE scene_ = ENUM_SCENE_TYPE::ClassicGame;
    int32_t paidMultiple_ = 0;
    bool videoShown_ = false;
};

} // namespace Zembrin
