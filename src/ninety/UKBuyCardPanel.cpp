// The purchase view of a 90-ball room.
#include "ninety/UKBuyCardPanel.h"

#include <algorithm>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "ninety/UKMainPanel.h"
#include "round/MyGameManager.h"
#include "services/BIManager.h"
#include "services/Localization.h"

namespace Zembrin {

namespace {

// Turns the stored bet index into a multiplier, prices and a prize table, and a press on a card
// button into one purchase made through the room screen. InitPanel finds the objects and binds the
// buttons, and OnEnter starts a later visit; both end in RefreshBet, which the bet buttons also
// call after moving curBetIdx. OnCardButton checks the tickets and hands over to ReadyToPlay,
// which sets purchasing, plays the animation and has mainPanel buy the cards. Here only OnEnter
// clears purchasing, so it has to run before another round can be bought.
MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

// The highest bet index, giving the four bets 0 to 3. RefreshBet indexes UKBetMulti with curBetIdx
// directly, so that table needs an entry for each of them.
constexpr int32_t LAST_BET = 3;

} // namespace

UKBuyCardPanel::UKBuyCardPanel(UKMainPanel& main) : mainPanel(&main) {}

int32_t UKBuyCardPanel::StoredBetIndex() {
    const int32_t stored = Engine::Runtime::Get().Prefs().GetInt(ConstData::PLAYERPREFS_LAST_UK_BET_INDEX, 0);
    // A stored value outside the range goes to the nearer end: 7 becomes 3 and -1 becomes 0.
    return std::clamp(stored, 0, LAST_BET);
}

int64_t UKBuyCardPanel::Price(int32_t roomBet, int32_t cards, int32_t betIdx) {
    const auto& multi = Config().UKBetMulti;
    // An index past the table uses the last multiplier. The table must have an entry, or the upper
    // bound would fall below the lower one, which std::clamp does not allow.
    const int32_t index = std::clamp(betIdx, 0, static_cast<int32_t>(multi.size()) - 1);
    // Widened before the first multiplication so the whole product is worked out in 64 bits. A
    // room bet of 5, 12 cards and a multiplier of 2 give 120.
    return static_cast<int64_t>(roomBet) * cards * multi[static_cast<size_t>(index)];
}

void UKBuyCardPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    // Has to be read before RefreshBet below, which writes curBetIdx back to the store; otherwise
    // the kept bet would be replaced by the field's initial 0.
    curBetIdx = StoredBetIndex();
    Engine::Node* content = FindChild("content");
    Localization& texts = Singleton<Localization>::Instance();
    const std::pair<const char*, const char*> labels[] = {
        {"change_bet/txt_title", ConstData::BUY_CARD_BET_TXT}, {"payout/txt_title", ConstData::BUY_CARD_PAYOUTS_TITLE},
        {"payout/line1/txt_name", ConstData::BUY_CARD_1_LINE}, {"payout/line2/txt_name", ConstData::BUY_CARD_2_LINE},
        {"payout/house/txt_name", ConstData::BUY_CARD_HOUSE},  {"payout/jackpot/txt_name", ConstData::BUY_CARD_JACKPOT},
        {"buy_card/txt_title", ConstData::BUY_CARD_TXT},
    };
    for (const auto& [path, key] : labels) {
        if (Engine::Node* node = FindChild(content, path)) {
            texts.SetLabel(*node, key);
        }
    }
    betTxt_ = FindHandle(content, "change_bet/bet");
    betDown_ = FindHandle(content, "change_bet/btn-");
    betUp_ = FindHandle(content, "change_bet/btn+");
    AddButtonClick(betDown_.Get(), [this] { OnBetDown(); });
    AddButtonClick(betUp_.Get(), [this] { OnBetUp(); });
    const auto& counts = Config().UKBuyCardCount;
    for (int32_t i = 0; i < BUTTONS; ++i) {
        // The objects are named from 1 while the index runs from 0, so card_1 shows and buys
        // counts[0].
        Engine::Node* button = FindChild(content, "buy_card/area/card_" + std::to_string(i + 1));
        if (Engine::Node* num = FindChild(button, "card_icon/num")) {
            num->SetText(std::to_string(counts[static_cast<size_t>(i)]));
        }
        cost_[static_cast<size_t>(i)] = FindHandle(button, "count_bg/cost");
        AddButtonClick(button, [this, i] { OnCardButton(i); });
    }
    ready_ = FindHandle("ready");
    if (Engine::Node* label = FindChild(ready_.Get(), "Image/txt_ready")) {
        texts.SetLabel(*label, ConstData::CLASSIC_START_READY);
    }
    SetActive(ready_.Get(), false);
    // Comes last because it fills the texts and switches the arrows whose handles are found above.
    RefreshBet();
}

void UKBuyCardPanel::OnEnter() {
    purchasing = false;
    SetActive(ready_.Get(), false);
    curBetIdx = StoredBetIndex();
    // Made equal first, so RefreshBet sees no rise and the prize table does not grow just because
    // the view has come back.
    lastBetIdx_ = curBetIdx;
    RefreshBet();
}

void UKBuyCardPanel::OnBetDown() {
    // The bet stays put once a purchase has begun, since ReadyToPlay has already taken its index
    // for the cards being bought.
    if (purchasing || curBetIdx <= 0) {
        return;
    }
    --curBetIdx;
    RefreshBet();
}

void UKBuyCardPanel::OnBetUp() {
    if (purchasing || curBetIdx >= LAST_BET) {
        return;
    }
    ++curBetIdx;
    RefreshBet();
}

void UKBuyCardPanel::RefreshBet() {
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    // Saved at each refresh, so OnEnter and the next run find the bet last shown.
    prefs.SetInt(ConstData::PLAYERPREFS_LAST_UK_BET_INDEX, curBetIdx);
    prefs.Save();
    const int32_t multi = Config().UKBetMulti[static_cast<size_t>(curBetIdx)];
    if (Engine::Node* text = betTxt_.Get()) {
        text->SetText(std::to_string(multi) + "X");
    }
    SetClickEnabled(betDown_.Get(), curBetIdx > 0);
    SetClickEnabled(betUp_.Get(), curBetIdx < LAST_BET);
    const auto& counts = Config().UKBuyCardCount;
    for (int32_t i = 0; i < BUTTONS; ++i) {
        if (Engine::Node* cost = cost_[static_cast<size_t>(i)].Get()) {
            // The same calculation as the check in OnCardButton, so the price on the button is the
            // one compared with the player's tickets.
            cost->SetText(std::to_string(Price(mainPanel->sceneConfig.bet, counts[static_cast<size_t>(i)], curBetIdx)));
        }
    }
    // The prize table grows for a moment when the bet has just gone up.
    const bool up = lastBetIdx_ >= 0 && curBetIdx > lastBetIdx_;
    mainPanel->RefreshPayout(FindChild("content/payout"), curBetIdx, up);
    // Updated only after the comparison above: going from 1 to 2 counts as a rise, while 2 to 1 or
    // an unchanged bet does not.
    lastBetIdx_ = curBetIdx;
}

void UKBuyCardPanel::OnCardButton(int32_t i) {
    // One purchase per round: every press after the first that could pay waits for the next purchase view.
    if (purchasing || i < 0 || i >= BUTTONS) {
        return;
    }
    const int32_t cards = Config().UKBuyCardCount[static_cast<size_t>(i)];
    const int64_t price = Price(mainPanel->sceneConfig.bet, cards, curBetIdx);
    BIManager& bi = Singleton<BIManager>::Instance();
    // Tickets equal to the price are enough. A press that fails leaves purchasing unset, so the
    // player can lower the bet or pick fewer cards and press again.
    if (Singleton<MySaveManager>::Instance().PlayerData().UKTickets < price) {
        bi.SendEvent("click_to_select_cards", {{"bet", std::to_string(price)}, {"state", "fail"}});
        mainPanel->ShowNotEnoughTickets();
        return;
    }
    bi.SendEvent("click_to_select_cards", {{"bet", std::to_string(price)}, {"state", "success"}});
    ReadyToPlay(i);
}

void UKBuyCardPanel::ReadyToPlay(int32_t buyCardIdx) {
    // Set before the animation starts, so a second press while it plays cannot start another
    // purchase.
    purchasing = true;
    mainPanel->OnPurchaseStarted();
    const int32_t cards = Config().UKBuyCardCount[static_cast<size_t>(std::clamp(buyCardIdx, 0, BUTTONS - 1))];
    const int32_t betIndex = curBetIdx;
    Engine::Node* ready = ready_.Get();
    Engine::Node* image = FindChild(ready, "Image");
    // Without the ready objects there is nothing to animate, and the purchase is made at once
    // instead of being lost.
    if (!ready || !image) {
        mainPanel->BuyCard(cards, betIndex);
        return;
    }
    ready->SetActive(true);
    // The start state is set each time, because the previous run left the image enlarged to 1.5
    // and faded out.
    image->alpha = 0.0f;
    image->scale = {0.8f, 0.8f};
    Singleton<MyGameManager>::Instance().PlaySound("Ready");
    const Engine::NodeHandle readyHandle = ready_;
    const Engine::NodeHandle imageHandle = image->Handle();
    // The image grows from 0.8 to 1.1, snaps back to 1, holds, then grows to 1.5; only after that
    // is the purchase made.
    CreateSequence({Engine::NodeTweens::Scale(imageHandle, 1.1f, READY_IN_SECONDS, Engine::Ease::Linear),
                    std::function<void()>([imageHandle] {
                        if (Engine::Node* node = imageHandle.Get()) {
                            node->scale = {1.0f, 1.0f};
                        }
                    }),
                    READY_WAIT_SECONDS,
                    Engine::NodeTweens::Scale(imageHandle, 1.5f, READY_OUT_SECONDS, Engine::Ease::Linear),
                    std::function<void()>([this, readyHandle, cards, betIndex] {
                        if (Engine::Node* node = readyHandle.Get()) {
                            node->SetActive(false);
                        }
                        // Outside the check on the ready object, so the cards are bought even if
                        // that object has gone meanwhile.
                        mainPanel->BuyCard(cards, betIndex);
                    })});
    // Runs beside the scaling with the same three durations, so both end together. It has no
    // callback, which keeps the purchase to a single call.
    CreateSequence({Engine::NodeTweens::Fade(imageHandle, 1.0f, READY_IN_SECONDS, Engine::Ease::Linear),
                    READY_WAIT_SECONDS,
                    Engine::NodeTweens::Fade(imageHandle, 0.0f, READY_OUT_SECONDS, Engine::Ease::Linear)});
}

} // namespace Zembrin
