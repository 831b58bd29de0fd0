// The prize wheel: 13 segments of prizes, up to three spins held (won on the classic cards) and, with none left,
// a video that refills three, at most ten times a day. A spin is spent and its prize drawn before the wheel turns;
// the wheel then lands on the prize's segment. Coins and cash come with a multiplier offer for a video; fruit,
// puzzle pieces and card tickets are paid after a video in the reward dialog. A prize not yet collected or
// declined is kept in the player's record with its spin, and shown again at the next visit. Opening the wheel
// pauses a running round, closing it resumes the round.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "config/DrawSource.h"
#include "config/MyConfigManager.h"
#include "data/PendingSpinReward.h"
#include "dialogs/DialogOpeners.h"
#include "dialogs/RewardMultiNode.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "minigames/SpinWheel.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class SpinPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/SpinPanel";
    // The angle of one segment.
    static constexpr float eachRotate = static_cast<float>(SpinWheel::eachRotate);
    // Spins held at most, and what a watched video refills; refills a day.
    static constexpr int32_t MAX_SPINS = 3;
    static constexpr int32_t MAX_SPIN_ADS_PER_DAY = 10;
    // A spin that wins nothing: the wheel stays dimmed this long, then brightens over MASK_FADE_SECONDS and the
    // spin page returns.
    static constexpr float NONE_RETURN_DELAY = 1.0f;
    static constexpr float MASK_FADE_SECONDS = 0.33f;
    // The prize display grows in over this time; its light turns once every LIGHT_TURN_SECONDS.
    static constexpr float REWARD_GROW_SECONDS = 0.5f;
    static constexpr float LIGHT_TURN_SECONDS = 10.0f;
    // The multiplied amount counts up for this long; the spin page returns this long after a payment.
    static constexpr float COUNT_UP_SECONDS = 0.5f;
    static constexpr float RETURN_AFTER_PAY = 2.0f;
    // The video and spin buttons pulse to this scale and back.
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 1.2f;
    // The sizes the segments' pictures show at, by kind (the segments of the wheel's art are drawn for them).
    static constexpr float SEGMENT_COIN_SIZE = 60.0f;
    static constexpr float SEGMENT_CASH_SIZE = 60.0f;
    static constexpr float SEGMENT_FRUIT_SIZE = 60.0f;
    static constexpr float SEGMENT_PUZZLE_SIZE = 62.0f;
    // The prize display's picture.
    static constexpr float REWARD_ICON_SIZE = 150.0f;

    // One segment: its prize kind and count.
    using SpinReward = MyConfigManager::RewardSlot;
    // The segments in their order round the wheel; segment k is the wheel's node "item_{k+1}".
    static constexpr const std::array<SpinReward, MyConfigManager::SPIN_SEGMENT_COUNT>& circularList =
        MyConfigManager::SpinWheelSegments;

    // Opens the wheel on the top layer.
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<SpinPanel> Open(DialogOpeners dialogs);

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // The spin counter and the video badge of the spin button.
    void OnPlayerWealthUpdate(const EventData& data);
    // The back key closes the wheel, without an interstitial, while its close button shows.
    void OnBackkeyDown(const EventData& data);

    // A spin's prize, drawn as the wheel draws it: the segment with its multiplier, the fruit kind of a fruit, and
    // for the puzzle segment the puzzle (or card tickets: "card1" and "card2" become 1 and 2 of them).
    static PendingSpinReward DrawPrize(DrawSource random = DrawSource::Game());
    // Whether the spin button shows: a spin held, or a video refill left today.
    static bool CanSpin();
    // "+150", "+0.05": the amount as the prize display shows it.
    static std::string CountText(ENUM_REWARD type, float value);
    // The picture of a prize in the prize display.
    static std::string RewardSprite(ENUM_REWARD type, int32_t fruitIndex, const std::string& puzzleName);

    // --- the drawn prize ---
    int32_t rewardSegment = -1;
    ENUM_REWARD rewardType = ENUM_REWARD::None;
    float rewardCount = 0.0f;
    int32_t rewardMulti = 1;
    int32_t fruitIndex = 0;
    std::string puzzleName;
    // A paid spin is running, from the press until the spin page returns.
    bool isSpin = false;
    // The current prize has been paid or declined: set before the wallet changes, so every later way to pay
    // sees it and does nothing.
    bool isCollectReward = false;
    // The multiplier reel is spinning or its amount counting up.
    bool isMultiSpinning = false;
    // A video for the multiplier was watched (here or at an earlier visit): the prize is paid multiplied.
    bool isMultiWatched = false;

    std::unique_ptr<RewardMultiNode> multiCtrl;
    std::unique_ptr<SpinWheel> wheel;

    // --- nodes ---
    Engine::NodeHandle closeBtn;       // "node_main/btn_close"
    Engine::NodeHandle rewardNode;     // "node_main/node_spin/node_reward"
    Engine::NodeHandle rewardCountTxt; // "node_canvas/txt_count" in the reward node
    Engine::NodeHandle rewardBg;       // "node_main/node_spin/img_reward_bg"
    Engine::NodeHandle multiTrans;     // "node_main/node_multi"
    Engine::NodeHandle adsNode;        // "node_main/node_ads" with "btn_ads" and "btn_no"
    Engine::NodeHandle adsBtn;
    Engine::NodeHandle noBtn;
    Engine::NodeHandle countNode; // "node_main/node_count"
    Engine::NodeHandle spinBtn;   // "node_main/btn_spin"
    Engine::NodeHandle spinMask;  // "node_main/node_spin/img_mask"
    Engine::NodeHandle spinMain;  // "node_main/node_spin/node_main": the turning disc
    Engine::NodeHandle tipsTxt;   // "node_main/txt_tips"

    const DialogOpeners& GetDialogs() const { return dialogs_; }

protected:
    // Closing resumes the round.
    void OnClose() override;

private:
    void InitSpinItems();
    void TurnToSpinPage();
    void RefreshSpinPage();
    void OnSpinClick();
    void AskForRefill();
    // Draws the prize of a spin and keeps it in the record with the spent spin.
    void DrawReward();
    void StartSpin();
    void ShowReward();
    void UpdateRewardStatus();
    void OnAdsClick();
    void OnNoClick();
    void OnCloseClick();
    void EndMultiSlots();
    void AddReward(bool isMulti);
    // The prize of a dialog declined: nothing is paid and the record owes nothing any more.
    void DeclineReward();
    // The spin page returns after `seconds` (one pending return at a time).
    void ReturnToSpinPageAfter(float seconds);
    // A prize the record still owes from an earlier visit, checked against the wheel; an owed prize that fits
    // no segment is dropped with a warning.
    bool ResumeOwedReward();
    static bool FitsWheel(const PendingSpinReward& owed);
    void ShowNoVideoMessage(std::function<void()> onButton);
    // Runs `action` on this panel if it is still open.
    std::function<void()> WhileOpen(std::function<void(SpinPanel&)> action);
    void Pulse(const Engine::NodeHandle& node);
    void SetLabel(const char* path, const char* key);

    DialogOpeners dialogs_;
    Engine::SequenceHandle lightSeq_;
    Engine::SequenceHandle pageSeq_;
    std::optional<uint64_t> videoAskedFrame_;
    bool closeOnNextFrame_ = false;
    float tipsHomeY_ = 0.0f;
};

} // namespace Zembrin
