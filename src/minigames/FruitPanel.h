// The fruit collection: the 30 kinds of fruit won in the slot machine, on the prize wheel and in the puzzle boxes,
// each with its count, the kinds not found yet as faint shapes, and a bar of the kinds collected. Once a day a
// video gives a free fruit, shown large and then flown into its place in the grid. The redeem button only tells
// that redeeming comes later. Opening the screen pauses a running round, closing it (the top bar's quit button,
// the back key, or a video that fails) resumes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EventValue.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class FruitPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/FruitPanel";
    static constexpr int32_t KIND_COUNT = 30;
    // Free fruits a day for a video.
    static constexpr int32_t FREE_FRUITS_PER_DAY = 1;
    // Seconds the redeem note stays up.
    static constexpr float TIPS_SECONDS = 2.0f;
    // The free fruit's picture: its light turns once in this time; the collect button pulses.
    static constexpr float LIGHT_TURN_SECONDS = 10.0f;
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 1.2f;
    // Its flight into the grid, then the pop of its counter.
    static constexpr float FLIGHT_SECONDS = 0.5f;
    static constexpr float COUNT_POP_SCALE = 1.5f;
    static constexpr float COUNT_POP_GROW_SECONDS = 0.33f;
    static constexpr float COUNT_POP_SETTLE_SECONDS = 0.16f;

    // The dialogs the screen opens (the message that no video can be shown); NewPanel() binds the real ones.
    using Dialogs = DialogOpeners;

    // Opens the screen on the popup layer.
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<FruitPanel> NewPanel(Dialogs dialogs);

    // --- nodes, by kind (index = kind = number in the item's name - 1) ---
    std::vector<Engine::NodeHandle> noneImgs;       // "img_none": the faint shape of a kind not found yet
    std::vector<Engine::NodeHandle> fruitImgs;      // "img_icon": the picture of a kind found
    std::vector<Engine::NodeHandle> fruitCountTxts; // "txt_count"
    Engine::NodeHandle progressBar;                 // "node_main/node_progress/img_progress_bar"
    Engine::NodeHandle progressTxt;                 // "node_main/node_progress/txt_progress"
    Engine::NodeHandle adsBtn;                      // "node_main/btn_add": today's free fruit
    Engine::NodeHandle freeTomorrowTxt;             // "node_main/txt_free_tomorrow": in its place once taken
    Engine::NodeHandle tipsNode;                    // "node_tips": the redeem note
    Engine::NodeHandle rewardNode;                  // "RewardPanel": the free fruit, large
    Engine::SequenceHandle tipsSeq;

    FruitPanel();
    ~FruitPanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void UnRegisterEvent() override;

    // Grants today's free fruit and shows it large: the kind, or -1 (and nothing shown) when today's was taken
    // already.
    int32_t ShowRewardPanel();
    // Grants today's free fruit: today's count goes up first, then one fruit of a drawn kind is added and saved.
    // The kind, or -1 (and nothing changes) when today's was taken already. A video watched to its end pays
    // this even when the screen has closed meanwhile.
    static int32_t GrantFreeFruit();
    void OnUpdatePlayerWealth(const EventData& data);

    // The kinds with a count above 0.
    static int32_t CollectedKinds();
    // True while today's free fruit has not been taken.
    static bool CanGetFruitByAds();

protected:
    // Closing resumes the round and, unless a video was watched during the visit, shows an interstitial.
    void OnClose() override;

private:
    // Shows every kind's count and picture, and the bar. The kind on its way into the grid still shows its old
    // count until it lands.
    void RefreshCollection();
    void RefreshAdsButton();
    void OnRedeemClick();
    void OnAdsClick();
    // The free fruit's collect button: the picture flies into its place in the grid.
    void OnRewardClose();
    void ShowRewardNode(int32_t kind);

    Dialogs dialogs_;
    // The free fruit shown large or flying into the grid, and its count once it has landed.
    int32_t arrivingKind_ = -1;
    Engine::SequenceHandle closePulse_;
};

} // namespace Zembrin
