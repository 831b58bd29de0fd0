// The daily tasks: the list and its rows, taking a reward once, the refresh countdown and the daily reset, and
// pausing the round while the panel is open.
//
// Sections:
//   (top, unmarked)   helpers, and TaskPayment (a task's reward is paid once, whatever the dialogs do)
//   opening           creating, opening and closing the panel, the back key
//   the list          the rows and the rules behind them
//   collecting
//   the countdown
#include "minigames/TaskPanel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/ConstData.h"
#include "app/DateTime.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {
namespace {

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}
Localization& Texts() {
    return Singleton<Localization>::Instance();
}

constexpr const char* TASK_CONTENT_KEYS[TaskPanel::TASK_COUNT] = {
    ConstData::DAILY_TASK_CONTENT_1, ConstData::DAILY_TASK_CONTENT_2, ConstData::DAILY_TASK_CONTENT_3,
    ConstData::DAILY_TASK_CONTENT_4};

// The device's local date as yyyymmdd.
int32_t LocalDate(int64_t unixSeconds) {
    const DateTime local = DateTime::FromUnixSeconds(unixSeconds);
    return local.Year * 10000 + local.Month * 100 + local.Day;
}

// What taking task r's reward pays: `amount` coins, at most once per dialog and once per task and day. The task's
// taken flag is checked and set before the wallet changes, so a second dialog for the same task pays nothing. A
// dialog that outlives the day it was opened on still pays the reward the player earned that day, and leaves the
// new day's flags alone.
std::function<void()> TaskPayment(int32_t r, int32_t amount, int32_t day, std::shared_ptr<bool> paid,
                                  DialogOpeners::ReceivedOpener notice) {
    return [r, amount, day, paid = std::move(paid), notice = std::move(notice)] {
        if (*paid) {
            Engine::Log::Warning("TaskPanel: a reward dialog paid twice; task " + std::to_string(r + 1) +
                                 " is paid once");
            return;
        }
        MySaveManager& save = Save();
        if (save.Record().dayOfDailyData == day) {
            std::vector<int32_t>& taken = save.DailyTaskRewardClicked();
            if (r < 0 || r >= static_cast<int32_t>(taken.size()) || r >= save.DailyTaskProgress()) {
                Engine::Log::Warning("TaskPanel: task " + std::to_string(r + 1) + " is not completed; nothing paid");
                return;
            }
            if (taken[static_cast<size_t>(r)] != 0) {
                Engine::Log::Warning("TaskPanel: the reward of task " + std::to_string(r + 1) +
                                     " was taken already today; it is paid once");
                return;
            }
            taken[static_cast<size_t>(r)] = 1;
            save.SaveDailyTaskRewardClicked();
        }
        *paid = true;
        if (notice) {
            notice(ENUM_REWARD::Coin, static_cast<float>(amount), 0, "");
        }
        PlayerData& player = save.PlayerData();
        Wallet::Add(player.Coin, amount);
        save.SavePlayerData(true);
        BIManager& bi = Singleton<BIManager>::Instance();
        bi.SendCoinChange(BIEvents::SOURCE_TASK, amount, player.Coin);
        bi.SendEvent(BIEvents::GET_DAILYTASK_REWARDS, {{BIEvents::PARAM_COIN, std::to_string(amount)}});
    };
}

} // namespace

// --- opening ---

void TaskPanel::NewPanel() {
    NewPanel(DialogOpeners::Real());
}

std::shared_ptr<TaskPanel> TaskPanel::NewPanel(Dialogs dialogs) {
    auto panel = std::make_shared<TaskPanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, panel);
    return panel;
}

TaskPanel::TaskPanel() = default;
TaskPanel::~TaskPanel() = default;

void TaskPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Singleton<MyGameManager>::Instance().GamePause(false);
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    // The top bar learns that a side attraction holds the screen: its back key then closes this panel (without
    // the interstitial), and does not also pause the round behind it.
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of<BasePanel>(this))});
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));

    AddButtonClick(FindChild("node_main/btn_close"), [this] { OnCloseButton(); });
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        Texts().SetLabel(*title, ConstData::DAILY_TASK_TITLE);
    }
    txt_refresh = FindHandle("node_main/txt_refresh");
    if (Engine::Node* refresh = txt_refresh.Get(); refresh && refresh->Text()) {
        refreshFont_ = refresh->Text()->font;
    }
    // A game left running past the server's day change shows the new day's tasks.
    Save().DailyTaskInit();
    InitList();

    UpdateStatus();
}

void TaskPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS,
                             GameEventHandler::Bind<&TaskPanel::OnRecordChanged>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&TaskPanel::OnRecordChanged>(this));
}

void TaskPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS,
                               GameEventHandler::Bind<&TaskPanel::OnRecordChanged>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&TaskPanel::OnRecordChanged>(this));
    BasePanel::UnRegisterEvent();
}

void TaskPanel::Update() {
    if (scrollMain) {
        scrollMain->Update(Engine::Runtime::Get().Time().deltaTime);
    }
    // Every second of the device's clock, on the second, so the countdown never lags it.
    if (Engine::Runtime::Get().Clock().UtcSeconds() != shownSecond_) {
        UpdateStatus();
    }
}

void TaskPanel::OnCloseButton() {
    if (IsClosed()) {
        return;
    }
    // An interstitial follows unless a video was watched while the panel was open.
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
    Close();
}

void TaskPanel::OnClose() {
    BasePanel::OnClose();
    // The close button has shown its interstitial by now; any other way out shows none.
    Singleton<MyAdManager>::Instance()._rewardCnt = 0;
    Singleton<MyGameManager>::Instance().GameContinue();
}

// --- the list ---

int32_t TaskPanel::TaskAt(int32_t position) {
    const int32_t start = std::clamp(Save().DailyTaskProgress(), 0, TASK_COUNT);
    return ((position + start) % TASK_COUNT + TASK_COUNT) % TASK_COUNT;
}

int32_t TaskPanel::RewardCount(int32_t r) {
    if (r < 0 || r >= TASK_COUNT) {
        return 0;
    }
    return static_cast<int32_t>(MyConfigManager::GetCoinCoeff() *
                                static_cast<float>(Config().DailyTaskReward[static_cast<size_t>(r)]));
}

bool TaskPanel::CanCollect(int32_t r) {
    MySaveManager& save = Save();
    const std::vector<int32_t>& taken = save.DailyTaskRewardClicked();
    return r >= 0 && r < static_cast<int32_t>(taken.size()) && r < save.DailyTaskProgress() &&
           taken[static_cast<size_t>(r)] == 0;
}

int32_t TaskPanel::Multi(int32_t r) const {
    return r >= 0 && r < TASK_COUNT ? multi_[static_cast<size_t>(r)] : 1;
}

Engine::Node* TaskPanel::Row(int32_t r) const {
    return r >= 0 && r < TASK_COUNT ? rows_[static_cast<size_t>(r)].Get() : nullptr;
}

void TaskPanel::InitList() {
    Engine::Node* viewport = FindChild("node_main/node_daily/scroll_main");
    Engine::Node* content = FindChild(viewport, "content");
    Engine::Node* item = FindChild("node_main/task_item");
    if (!viewport || !content || !item) {
        return;
    }
    item->SetActive(false);
    scrollMain = std::make_unique<RecurWrapScroll>(*viewport, *content, true);
    scrollMain->fSpacing = ROW_SPACING;
    scrollMain->fBottomOffset = ROW_SPACING;
    scrollMain->AddRecurElt(*item, ITEM_KEY, true, 0);
    for (int32_t i = 0; i < scrollMain->RecurCount(); ++i) {
        scrollMain->RecurItem(i)->SetUpdateFunc(
            [this](Engine::Node& node, int32_t position, const std::string&) { BindItem(node, position); });
    }
    for (int32_t p = 0; p < TASK_COUNT; ++p) {
        scrollMain->AddListElt(ITEM_KEY, p == 0, p + 1 == TASK_COUNT);
    }
}

void TaskPanel::BindItem(Engine::Node& node, int32_t position) {
    if (position < 0 || position >= TASK_COUNT) {
        return;
    }
    const int32_t r = TaskAt(position);
    const auto slot = static_cast<size_t>(r);
    rows_[slot] = node.Handle();
    MySaveManager& save = Save();
    const int32_t progress = save.DailyTaskProgress();
    const std::vector<int32_t>& takenList = save.DailyTaskRewardClicked();
    const bool completed = r < progress;
    const bool taken = slot < takenList.size() && takenList[slot] != 0;

    rewardCount_[slot] = RewardCount(r);
    if (Engine::Node* content = FindChild(&node, "txt_content")) {
        Texts().SetLabel(*content, TASK_CONTENT_KEYS[slot]);
    }
    const int32_t target = std::max(Config().DailyTaskPlayCount[slot], 1);
    // Rounds count toward the task being worked on; a later task has not started.
    const int32_t played = completed ? target : r == progress ? std::clamp(save.DailyPlayCount(), 0, target) : 0;
    if (Engine::ImageComponent* bar = GetChildComponent<Engine::ImageComponent>(&node, "progress_bar")) {
        bar->fillAmount = static_cast<float>(played) / static_cast<float>(target);
    }
    if (Engine::Node* text = FindChild(&node, "txt_progress")) {
        if (completed) {
            Texts().SetLabel(*text, ConstData::DAILY_TASK_COMPLETE);
        } else {
            Texts().RemoveLabel(*text);
            text->SetText(TextFormat::Format("{0}/{1}", {played, target}).value_or(""));
        }
    }
    if (Engine::Node* count = FindChild(&node, "txt_count")) {
        count->SetText(std::to_string(rewardCount_[slot]));
    }
    int32_t multi = 1;
    MyConfigManager::GetSlotsCoin(multi);
    multi_[slot] = std::max(multi, 1);

    Engine::Node* collect = FindChild(&node, "btn_collect");
    SetActive(collect, completed && !taken);
    SetActive(FindChild(&node, "img_finish"), taken);
    SetActive(FindChild(&node, "btn_uncollect"), !completed);
    if (collect) {
        AddButtonClick(collect, [this, r] { OnCollect(r); });
    }
    for (const char* button : {"btn_collect/txt_label", "btn_uncollect/txt_label"}) {
        if (Engine::Node* label = FindChild(&node, button)) {
            Texts().SetLabel(*label, ConstData::REWARD_BUTTON_COLLECT);
        }
    }
}

void TaskPanel::RefreshItems() {
    if (!scrollMain) {
        return;
    }
    for (int32_t i = 0; i < scrollMain->RecurCount(); ++i) {
        RecurWrapScrollItem* item = scrollMain->RecurItem(i);
        Engine::Node* node = item->GetNode();
        if (node && node->ActiveSelf()) {
            item->ExeUpdate();
        }
    }
}

void TaskPanel::OnRecordChanged(const EventData& /*data*/) {
    RefreshItems();
}

// --- collecting ---

void TaskPanel::OnCollect(int32_t r) {
    if (!CanCollect(r) || !dialogs_.Reward) {
        return;
    }
    const auto slot = static_cast<size_t>(r);
    const int32_t reward = rewardCount_[slot];
    const int32_t multi = multi_[slot];
    const int32_t day = Save().Record().dayOfDailyData;
    // One flag for the dialog's two ways of paying; the task's own flag guards against a second dialog.
    auto paid = std::make_shared<bool>(false);
    dialogs_.Reward(ENUM_REWARD::Coin, static_cast<float>(reward), false, true, multi,
                    TaskPayment(r, reward, day, paid, dialogs_.Reward2),
                    TaskPayment(r, reward * multi, day, paid, dialogs_.Reward2), 0, "");
}

// --- the countdown ---

int64_t TaskPanel::SecondsToRefresh(int64_t unixSeconds) {
    const auto now = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    local.tm_isdst = -1;
    const std::time_t end = std::mktime(&local);
    if (end == static_cast<std::time_t>(-1)) {
        return 0;
    }
    return std::max<int64_t>(static_cast<int64_t>(end) - unixSeconds, 0);
}

std::string TaskPanel::Clock(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void TaskPanel::UpdateStatus() {
    const int64_t now = Engine::Runtime::Get().Clock().UtcSeconds();
    shownSecond_ = now;
    const int64_t left = SecondsToRefresh(now);
    if (Engine::Node* refresh = txt_refresh.Get()) {
        refresh->SetText(Texts().GetText(ConstData::DAILY_TASK_REFRESHES_IN) + " " + Clock(left));
        if (refresh->Text() && !refreshFont_.empty()) {
            refresh->Text()->font = std::string(Texts().FontFor(refreshFont_));
        }
    }
    // A long frame may step over 23:59:59, so a day that turned since the last second shown counts too.
    const int32_t date = LocalDate(now);
    const bool turned = lastLocalDate_ != 0 && date != lastLocalDate_;
    lastLocalDate_ = date;
    if (left <= 0 || turned) {
        Save().DailyTaskInit();
        RefreshItems();
    }
}

} // namespace Zembrin
