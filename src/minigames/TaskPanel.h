// The daily tasks: a chain of four play-so-many-rounds goals that starts again every day. The list begins with
// the task being worked on and wraps round to the completed ones; each row shows its goal, its progress and its
// coin reward (scaled by the coin coefficient), and a completed task's reward is taken once through the reward
// dialog, optionally multiplied by a video. A countdown shows the time to the device's midnight, when the daily
// reset is tried. Opening pauses a running round, closing resumes it; the close button is followed by an
// interstitial unless a video was watched during the visit. The back key closes it without one: the panel
// tells the top bar it holds the screen, and the top bar's back key closes the side attraction on screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/EventValue.h"
#include "data/AppData.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RecurWrapScroll;

class TaskPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/TaskPanel";
    static constexpr const char* ITEM_KEY = "task_item";
    static constexpr int32_t TASK_COUNT = AppData::DAILY_TASK_COUNT;
    // Pixels between two rows and above the first.
    static constexpr float ROW_SPACING = 8.0f;

    // The dialogs the panel opens (the reward dialog and the received notice). NewPanel() binds the real ones.
    using Dialogs = DialogOpeners;

    // Opens the panel on the top layer.
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<TaskPanel> NewPanel(Dialogs dialogs);

    TaskPanel();
    ~TaskPanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // The refresh countdown, at every second of the device's clock: the time to its 23:59:59; once it has run
    // out (or the day has turned since the last second shown) the daily reset is tried and every row is shown
    // again.
    void UpdateStatus();
    // The collect button of task `r`: the reward dialog for its coins.
    void OnCollect(int32_t r);

    // --- the rules, from the record as it stands ---
    // The task shown at list position `position`: the list starts at the task being worked on and wraps round.
    static int32_t TaskAt(int32_t position);
    // Task r's coins: its reward times the coin coefficient, in whole coins.
    static int32_t RewardCount(int32_t r);
    // Seconds from `unixSeconds` to 23:59:59 of that day on the device's clock (0 once it has passed).
    static int64_t SecondsToRefresh(int64_t unixSeconds);
    // "hh:mm:ss" of a number of seconds.
    static std::string Clock(int64_t seconds);
    // The completed task's reward can be taken (completed today, not yet taken).
    static bool CanCollect(int32_t r);

    // The multiplier the video offers for task r, as drawn at its last binding.
    int32_t Multi(int32_t r) const;
    Engine::Node* Row(int32_t r) const;

    Engine::NodeHandle txt_refresh;
    std::unique_ptr<RecurWrapScroll> scrollMain;

protected:
    // Resumes the round (without an interstitial: the close button shows that before it closes).
    void OnClose() override;

private:
    void InitList();
    void BindItem(Engine::Node& node, int32_t position);
    void RefreshItems();
    void OnCloseButton();
    void OnRecordChanged(const EventData& data);

    Dialogs dialogs_;
    std::array<int32_t, TASK_COUNT> multi_{1, 1, 1, 1};
    std::array<int32_t, TASK_COUNT> rewardCount_{};
    std::array<Engine::NodeHandle, TASK_COUNT> rows_{};
    std::string refreshFont_;
    // The device clock's second the countdown shows, and its local date (yyyymmdd), so a day that turned
    // between two seconds shown is seen.
    int64_t shownSecond_ = 0;
    int32_t lastLocalDate_ = 0;
};

} // namespace Zembrin
