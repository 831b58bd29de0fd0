// The slot machine that every bingo of a classic round opens: one panel shows one drawn result. The result is
// drawn first, the reels land on it, and then it is paid: coins, cash and card tickets can be multiplied by a
// video, puzzle pieces and fruit are paid at once, and the six boosts change the prizes on the round's cards.
// After a loss a video buys one more spin per round, with a fresh draw. Closing hands back to the round, which
// opens the next spin's panel or resumes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Enums.h"
#include "config/DrawSource.h"
#include "dialogs/RewardMultiNode.h"
#include "engine/core/Node.h"
#include "minigames/SlotsNode.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class SlotsPanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/Peripherals/SlotsPanel";
    // How long the panel stays after paying: a flight of coins or cash, or a received notice.
    static constexpr float FLIGHT_CLOSE_DELAY = 2.0f;
    static constexpr float NOTICE_CLOSE_DELAY = 1.5f;
    // The multiplied amount counts up for this long, then the prize is paid this much later.
    static constexpr float COUNT_UP_SECONDS = 0.5f;
    static constexpr float PAY_AFTER_COUNT_UP = 1.0f;
    // The prize appears this long after the reels end, growing in over REWARD_GROW_SECONDS.
    static constexpr float REWARD_DELAY = 0.5f;
    static constexpr float REWARD_GROW_SECONDS = 0.33f;
    static constexpr float LIGHT_TURN_SECONDS = 10.0f;
    // The prize picture's size in the prize display.
    static constexpr float REWARD_ICON_SIZE = 150.0f;
    static constexpr const char* BI_SOURCE = "slotsPanel";

    // Opens one spin's panel on the top layer (the round calls it for every spin it owes).
    static void NewPanel();
    // The same, handing back the panel.
    static std::shared_ptr<SlotsPanel> Open();

    // One drawn result: the kind, its count and multiplier, and the fruit kind of a fruit.
    struct Result {
        ENUM_REWARD type = ENUM_REWARD::None;
        float count = 0.0f;
        int32_t multi = 1;
        int32_t fruitIndex = 0;
    };
    // The machine's draw, from the round's counters of puzzle pieces and fruit already won on it.
    static Result DrawResult(int32_t phonePuzzle, int32_t fruit);
    // The symbol reel `col` stops on for `result`: the prize on every reel (a kind that is no symbol shows the
    // coin), or for a loss one symbol from each reel's own set, so the middle row never shows three alike.
    static ENUM_REWARD TargetFor(ENUM_REWARD result, int32_t col, DrawSource random);

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;

    // Runs the reels for this result (the panel draws its own when it opens, and again for the video spin).
    void SpinFor(const Result& result);
    ENUM_REWARD GetSetReward(int32_t col);
    // The reels have stopped: the result is shown and paid, offered, or the panel closes.
    void EndSlots();
    // The multiplier reel has stopped: the amount counts up and the multiplied prize is paid.
    void EndMultiSlots();
    // The two buttons.
    void OnAdsClick();
    void OnCloseClick();
    // Pays the prize, multiplied or plain; only the first call of a panel pays.
    void AddReward(bool multi);
    void SetRewardNodeState(bool content);
    // "+150", "+2.5": the amount as the prize display shows it.
    static std::string CountText(ENUM_REWARD type, float value);
    // The text key of a symbol's name ("Coins", "x2 Coins"); empty for a kind that is no symbol.
    static const char* SymbolNameKey(ENUM_REWARD type);
    // What a landed spin says: "3 x Coins!", "x2 Coins on your cards!", "No luck this time".
    static std::string ResultText(ENUM_REWARD type);

    std::unique_ptr<SlotsNode> slotsNode;
    std::unique_ptr<RewardMultiNode> rewardSlots;
    ENUM_REWARD rewardType = ENUM_REWARD::None;
    float rewardCount = 0.0f;
    int32_t rewardMulti = 1;
    int32_t fruitIndex = 0;
    int32_t step = 0;
    bool isCollect = false;
    // Set once, before the wallet changes: every later way to pay sees it and does nothing.
    bool isPaid = false;
    // The advert re-spin of this panel has been bought.
    bool isVideoSpin = false;
    // A video has been asked for and has not answered yet.
    bool isWaitingVideo = false;
    // The multiplier reel is spinning or its amount counting up.
    bool isMultiSpinning = false;

    Engine::NodeHandle rewardNode;
    Engine::NodeHandle rewardBg;
    Engine::NodeHandle adsBtn;
    Engine::NodeHandle adsBtnContent;
    Engine::NodeHandle closeBtn;
    Engine::NodeHandle closeBtnContent;
    Engine::NodeHandle multiTrans;
    // The marquee's title, the line in the tray under the reels (the spin's state, then its result), the offer
    // under it, and the result over the prize display.
    Engine::NodeHandle titleTxt;
    Engine::NodeHandle statusTxt;
    Engine::NodeHandle offerTxt;
    Engine::NodeHandle resultTxt;

    // Opens the message that no video can be shown; its button runs `onButton`. The single-button message box
    // unless replaced.
    std::function<void(std::function<void()> onButton)> ShowNoVideoMessage;

protected:
    // Closing hands back to the round.
    void OnClose() override;

private:
    void ApplyResult(const Result& result);
    void ShowButtons(bool shown);
    void CloseAfter(float seconds);
    void PlaySound(const std::string& name);
    // Runs `action` on this panel if it is still open.
    std::function<void(const std::string&)> WhileOpen(std::function<void(SlotsPanel&, const std::string&)> action);
    void RespinAfterLoss();
    // The tray's line: a text (none hides it), and the offer under it (none hides it).
    void ShowStatus(const std::string& status, const char* offerKey);
};

} // namespace Zembrin
