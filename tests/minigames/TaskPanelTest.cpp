// The daily tasks in the running game, opened from their entrance: the list that starts at the task being worked
// on and wraps round, the rewards scaled by the coin coefficient, each reward paid once per day whichever way the
// reward dialog pays it and however many dialogs are open, a late advert after the panel has closed, the
// countdown to the device's midnight and the reset at the day change, the round paused and resumed, the
// interstitial on closing, and a layout where every text fits in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"

#include "minigames/SessionFixture.h"

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;
using Testing::Overlap;
using Testing::WorldBox;

constexpr int64_t DAY_MILLIS = 86400000;
// 2024-03-07 23:59:50 UTC.
constexpr int64_t TEN_TO_MIDNIGHT = Testing::SESSION_T0_MILLIS + DAY_MILLIS / 2 - 10000;

class TaskPanelTest : public Testing::SessionTest {
protected:
    // The day's state as the rounds and earlier visits left it.
    static void SetDay(int32_t progress, int32_t played, std::vector<int32_t> taken = {0, 0, 0, 0}) {
        Save().DailyTaskProgress(progress);
        Save().DailyPlayCount(played);
        Save().DailyTaskRewardClicked() = std::move(taken);
        Save().SaveDailyTaskRewardClicked();
    }
    void OpenTasks() {
        Tap(EntrancePath(PeripheralsEntrancePanel::TASKS));
        ASSERT_TRUE(Until([] { return Tasks() != nullptr; }));
        Seconds(0.5f); // the appear animation
    }
    void CloseTasks() {
        Tap("Top/TaskPanel/node_main/btn_close");
        SkipInterstitial();
        ASSERT_TRUE(Until([] { return Tasks() == nullptr; }));
    }
    std::string RowPath(int32_t r) const {
        Node* row = Tasks() ? Tasks()->Row(r) : nullptr;
        return row ? runtime->PathOf(*row) : "(no row for task " + std::to_string(r) + ")";
    }
    // The tasks from the top of the list down.
    std::vector<int32_t> Order() const {
        std::vector<int32_t> order = {0, 1, 2, 3};
        std::sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
            return Tasks()->Row(a)->WorldPosition().y > Tasks()->Row(b)->WorldPosition().y;
        });
        return order;
    }
    // Binds the list again until the video offers `multi` for task r (each binding draws it anew).
    void DrawMulti(int32_t r, int32_t multi) {
        for (int i = 0; i < 500 && Tasks()->Multi(r) != multi; ++i) {
            Save().SavePlayerData(false);
        }
        ASSERT_EQ(Tasks()->Multi(r), multi);
    }
    void Setting(const char* key, const char* value) { runtime->GetSettings().Set(key, value); }
    bool Logged(const std::string& part) const {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // The ways a reward dialog pays: its collect button, the multiplier video watched to its end, a video that
    // fails to show, and the message when no video is there.
    enum class Pay { Collect, Video, VideoFails, NoVideo };
    static const char* Name(Pay pay) {
        switch (pay) {
        case Pay::Collect:
            return "collect";
        case Pay::Video:
            return "video";
        case Pay::VideoFails:
            return "video fails";
        case Pay::NoVideo:
            return "no video";
        }
        return "";
    }
    void PayThrough(const std::string& dialog, Pay pay) {
        ASSERT_TRUE(Shown(dialog)) << dialog;
        switch (pay) {
        case Pay::Collect:
            Tap(dialog + "/node_main/btn_no");
            break;
        case Pay::Video:
            Tap(dialog + "/node_main/btn_multi");
            WatchAdvert();
            break;
        case Pay::VideoFails:
            Setting("ads.show_fail", "true");
            Tap(dialog + "/node_main/btn_multi");
            Setting("ads.show_fail", "false");
            runtime->Ads().LoadRewarded();
            break;
        case Pay::NoVideo:
            Tap(dialog + "/node_main/btn_multi");
            ASSERT_TRUE(Until([] { return IsOpen("TipsPanel"); }));
            Seconds(0.5f);
            Tap("Balloon/TipsPanel/node_main/btn_no");
            break;
        }
        ASSERT_TRUE(Until([&] { return !Shown(dialog); }, 10.0f)) << "the dialog closes";
        Seconds(2.5f); // the received notice
    }
};

// --- the list ---

struct ListCase {
    const char* name;
    int32_t progress;
    int32_t played;
    std::vector<int32_t> taken;
    std::vector<int32_t> order;         // the tasks from the top down
    std::vector<std::string> progress_; // each task's progress text
    std::vector<bool> collect;          // each task's collect button
    std::vector<bool> finish;           // each task's taken mark
};

class TaskListTest : public TaskPanelTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TaskListTest, TheListStartsAtTheTaskBeingWorkedOnAndWrapsRoundToTheCompletedOnes) {
    const ListCase& c = GetParam();
    Boot();
    SetDay(c.progress, c.played, c.taken);
    OpenTasks();
    EXPECT_EQ(Order(), c.order);
    for (int32_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(TextOf(RowPath(r) + "/txt_progress"), c.progress_[static_cast<size_t>(r)]);
        EXPECT_EQ(Shown(RowPath(r) + "/btn_collect"), c.collect[static_cast<size_t>(r)]);
        EXPECT_EQ(Shown(RowPath(r) + "/img_finish"), c.finish[static_cast<size_t>(r)]);
        EXPECT_EQ(Shown(RowPath(r) + "/btn_uncollect"), r >= c.progress);
    }
    EXPECT_EQ(TextOf(RowPath(3) + "/txt_content"), "Complete 15 games.");
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Days, TaskListTest,
    ::testing::Values(
        ListCase{
            "ANewDay", 0, 0, {0, 0, 0, 0}, {0, 1, 2, 3}, {"0/1", "0/3", "0/5", "0/15"}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        ListCase{"AfterOneRound",
                 1,
                 0,
                 {0, 0, 0, 0},
                 {1, 2, 3, 0},
                 {"Complete", "0/3", "0/5", "0/15"},
                 {1, 0, 0, 0},
                 {0, 0, 0, 0}},
        // Rounds count toward the task being worked on; the one after it has not started.
        ListCase{"HalfwayThroughTheThird",
                 2,
                 3,
                 {1, 0, 0, 0},
                 {2, 3, 0, 1},
                 {"Complete", "Complete", "3/5", "0/15"},
                 {0, 1, 0, 0},
                 {1, 0, 0, 0}},
        ListCase{"AllFourDone",
                 4,
                 0,
                 {1, 1, 0, 0},
                 {0, 1, 2, 3},
                 {"Complete", "Complete", "Complete", "Complete"},
                 {0, 0, 1, 1},
                 {1, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(TaskPanelTest, TheRewardsFallWithTheCoinCoefficientAsThePlayersCoinsGrow) {
    Boot();
    struct Wealth {
        int32_t coins;
        std::vector<std::string> rewards;
    };
    for (const Wealth& w : {Wealth{0, {"95", "190", "380", "760"}}, Wealth{50000, {"70", "140", "280", "560"}},
                            Wealth{100000, {"0", "0", "0", "0"}}}) {
        SCOPED_TRACE(w.coins);
        Player().Coin = w.coins;
        Save().SavePlayerData(false);
        OpenTasks();
        for (int32_t r = 0; r < 4; ++r) {
            EXPECT_EQ(TextOf(RowPath(r) + "/txt_count"), w.rewards[static_cast<size_t>(r)]) << r;
        }
        CloseTasks();
    }
}

// --- collecting ---

TEST_F(TaskPanelTest, CollectPaysTheScaledRewardOnceAndTheMultiplierThreePaysItThreeTimes) {
    Boot();
    SetDay(2, 0);
    OpenTasks();
    // The first task's reward, plain.
    Tap(RowPath(0) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(1.0f);
    EXPECT_EQ(TextOf("Top/RewardPanel/node_main/txt_count"), "+95");
    PayThrough("Top/RewardPanel", Pay::Collect);
    EXPECT_EQ(Player().Coin, 95);
    EXPECT_EQ(Save().DailyTaskRewardClicked(), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_FALSE(Shown(RowPath(0) + "/btn_collect"));
    EXPECT_TRUE(Shown(RowPath(0) + "/img_finish"));
    EXPECT_TRUE(DotShown(PeripheralsEntrancePanel::TASKS)) << "the second task's reward still waits";

    // The second task's, with the video's multiplier 3, scaled by the coefficient of the coins now held.
    DrawMulti(1, 3);
    const int32_t reward = TaskPanel::RewardCount(1);
    EXPECT_EQ(reward, 189);
    Tap(RowPath(1) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(1.0f);
    PayThrough("Top/RewardPanel", Pay::Video);
    EXPECT_EQ(Player().Coin, 95 + 3 * reward);
    EXPECT_EQ(Save().DailyTaskRewardClicked(), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_FALSE(DotShown(PeripheralsEntrancePanel::TASKS));
    // A tap where the collect buttons were changes nothing.
    Try("tap " + RowPath(1) + "/img_finish");
    Seconds(1.0f);
    EXPECT_FALSE(IsOpen("RewardPanel"));
    EXPECT_EQ(Player().Coin, 95 + 3 * reward);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// A reward taken with the coin count near its top (a record that holds that many) fills the count and goes no
// further: the wallet's sum, never a wrap to a negative balance.
TEST_F(TaskPanelTest, ARewardTakenAtTheTopOfTheCoinCountFillsItAndNeverWraps) {
    Boot();
    SetDay(1, 0);
    OpenTasks();
    Player().Coin = std::numeric_limits<int32_t>::max() - 10;
    Tap(RowPath(0) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(1.0f);
    PayThrough("Top/RewardPanel", Pay::Collect);
    EXPECT_EQ(Player().Coin, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Save().DailyTaskRewardClicked(), (std::vector<int32_t>{1, 0, 0, 0}));
}

// Two reward dialogs open for the same task (however the second came to be) pay it once, whichever way each of
// them is paid: the task's flag is set before the wallet changes.
struct PairCase {
    int first;
    int second;
    bool videos; // adverts can be shown at all
};

class PayPairTest : public TaskPanelTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PayPairTest, TwoDialogsForOneTaskPayItOnce) {
    const Pay first = static_cast<Pay>(GetParam().first);
    const Pay second = static_cast<Pay>(GetParam().second);
    SCOPED_TRACE(std::string(Name(first)) + " then " + Name(second));
    Start start;
    if (!GetParam().videos) {
        start.settings = {{"ads.available", "false"}};
    }
    Boot(start);
    SetDay(1, 0);
    OpenTasks();
    DrawMulti(0, 2);
    Tap(RowPath(0) + "/btn_collect");
    Tasks()->OnCollect(0);
    ASSERT_TRUE(Until([this] { return Shown("Top/RewardPanel#2"); }));
    Seconds(1.0f);
    const int32_t expected = first == Pay::Video ? 2 * 95 : 95;

    PayThrough("Top/RewardPanel#2", first);
    EXPECT_EQ(Player().Coin, expected);
    EXPECT_EQ(Save().DailyTaskRewardClicked()[0], 1);
    PayThrough("Top/RewardPanel", second);
    EXPECT_EQ(Player().Coin, expected) << "the second dialog pays nothing";
    EXPECT_TRUE(Logged("was taken already today"));
    // Pressed once more where the dialogs were: nothing opens, nothing pays.
    Try("tap " + RowPath(0) + "/img_finish");
    Seconds(1.0f);
    EXPECT_EQ(Player().Coin, expected);
    EXPECT_FALSE(IsOpen("RewardPanel"));
}

std::vector<PairCase> PayPairs() {
    std::vector<PairCase> pairs;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            pairs.push_back({a, b, true});
        }
    }
    for (const int a : {static_cast<int>(0), static_cast<int>(3)}) {
        for (const int b : {static_cast<int>(0), static_cast<int>(3)}) {
            if (a == 3 || b == 3) {
                pairs.push_back({a, b, false});
            }
        }
    }
    return pairs;
}

std::string PairName(const ::testing::TestParamInfo<PairCase>& info) {
    static const char* const names[] = {"Collect", "Video", "VideoFails", "NoVideo"};
    return std::string(names[info.param.first]) + "Then" + names[info.param.second];
}

INSTANTIATE_TEST_SUITE_P(Paths, PayPairTest, ::testing::ValuesIn(PayPairs()), PairName);

TEST_F(TaskPanelTest, AVideoThatEndsAfterTheBackKeyClosedThePanelPaysItsRewardOnceAndNothingElse) {
    Boot();
    SetDay(1, 0);
    OpenTasks();
    DrawMulti(0, 4);
    Tap(RowPath(0) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(1.0f);
    Tap("Top/RewardPanel/node_main/btn_multi");
    ASSERT_TRUE(Until([this] { return runtime->Ads().IsShowing(); }));
    // The back key while the advert covers the screen reaches nothing; the panel is closed with it once the
    // advert has gone but before the reel has paid.
    Back();
    Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
    Tap("Overlay/btn_close");
    Back();
    Seconds(0.2f);
    EXPECT_EQ(Tasks(), nullptr) << "the back key closed the panel";
    EXPECT_FALSE(IsOpen("GamePausePanel"));
    ASSERT_TRUE(Until([] { return !IsOpen("RewardPanel"); }, 10.0f));
    EXPECT_EQ(Player().Coin, 4 * 95);
    EXPECT_EQ(Save().DailyTaskRewardClicked()[0], 1);
    EXPECT_FALSE(DotShown(PeripheralsEntrancePanel::TASKS));
    EXPECT_FALSE(runtime->Ads().IsShowing()) << "no interstitial after the back key";
    Seconds(3.0f);
    EXPECT_EQ(Player().Coin, 4 * 95);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(TaskPanelTest, ADialogOpenAcrossTheDayChangePaysYesterdaysRewardAndLeavesTodaysTasksAlone) {
    Boot({.utcMillis = TEN_TO_MIDNIGHT});
    SetDay(1, 0);
    OpenTasks();
    Tap(RowPath(0) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    // Midnight passes with the dialog open; the countdown resets the day underneath it.
    Seconds(12.0f);
    EXPECT_EQ(Save().DailyTaskProgress(), 0);
    PayThrough("Top/RewardPanel", Pay::Collect);
    EXPECT_EQ(Player().Coin, 95);
    EXPECT_EQ(Save().DailyTaskRewardClicked(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(Shown(RowPath(0) + "/btn_collect"));
    EXPECT_EQ(TextOf(RowPath(0) + "/txt_progress"), "0/1");
}

// --- the countdown and the day change ---

struct ClockCase {
    const char* name;
    const char* zone;
    int64_t startUtcMillis;
    float fps;
    bool resetAtLocalMidnight; // the server's day changes with the device's midnight
};

class TaskClockTest : public TaskPanelTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TaskClockTest, TheCountdownRunsToTheDevicesMidnightAndTheDayIsResetWhenTheServersDayHasChanged) {
    const ClockCase& c = GetParam();
    Boot({.fps = c.fps, .utcMillis = c.startUtcMillis, .timeZone = c.zone});
    SetDay(3, 2, {1, 1, 0, 0});
    OpenTasks();
    const auto expectLeft = [&] {
        // The device's zone is whole hours ahead of UTC here; its midnight comes at 24:00 local.
        const int64_t offset = std::string(c.zone) == "UTC0" ? 0 : 8 * 3600;
        const int64_t local = (runtime->Clock().UtcSeconds() + offset) % 86400;
        const int64_t left = 86399 - local;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(left / 3600),
                      static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
        return "Refreshes in: " + std::string(text);
    };
    Seconds(1.0f);
    const std::string before = TextOf("Top/TaskPanel/node_main/txt_refresh");
    EXPECT_TRUE(before.rfind("Refreshes in: 00:00:0", 0) == 0) << before;
    EXPECT_EQ(before, expectLeft());
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 0, 1, 2}));

    Seconds(12.0f); // past the device's midnight
    EXPECT_TRUE(TextOf("Top/TaskPanel/node_main/txt_refresh").rfind("Refreshes in: 23:59:5", 0) == 0);
    if (c.resetAtLocalMidnight) {
        EXPECT_EQ(Save().DailyTaskProgress(), 0);
        EXPECT_EQ(Save().DailyTaskRewardClicked(), (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 2, 3}));
        for (int32_t r = 0; r < 4; ++r) {
            EXPECT_FALSE(Shown(RowPath(r) + "/btn_collect")) << r;
            EXPECT_FALSE(Shown(RowPath(r) + "/img_finish")) << r;
        }
        EXPECT_EQ(TextOf(RowPath(0) + "/txt_progress"), "0/1");
        EXPECT_FALSE(DotShown(PeripheralsEntrancePanel::TASKS));
    } else {
        // The server's day has not changed: yesterday's tasks stay until it does.
        EXPECT_EQ(Save().DailyTaskProgress(), 3);
        EXPECT_EQ(Order(), (std::vector<int32_t>{3, 0, 1, 2}));
        EXPECT_TRUE(Shown(RowPath(2) + "/btn_collect"));
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(Zones, TaskClockTest,
                         ::testing::Values(ClockCase{"UtcAt60", "UTC0", TEN_TO_MIDNIGHT, 60.0f, true},
                                           ClockCase{"UtcAt10", "UTC0", TEN_TO_MIDNIGHT, 10.0f, true},
                                           ClockCase{"UtcAt120", "UTC0", TEN_TO_MIDNIGHT, 120.0f, true},
                                           // 23:59:50 on the device is 15:59:50 on the server.
                                           ClockCase{"EightHoursAhead", "XST-8", TEN_TO_MIDNIGHT - 8 * 3600 * 1000LL,
                                                     30.0f, false}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// --- in a round ---

TEST_F(TaskPanelTest, InARoundThePanelPausesItCloseShowsAnInterstitialUnlessAVideoWasWatchedAndTheBackKeyShowsNone) {
    Boot({.fps = 30.0f});
    SetDay(1, 0);
    PlayClassicRound(1);
    // Opened and closed with its button: the round holds its balls meanwhile, then an interstitial.
    OpenTasks();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    const size_t balls = Game().ballsCreated.size();
    Seconds(12.0f);
    EXPECT_EQ(Game().ballsCreated.size(), balls) << "no ball while the tasks are open";
    Tap("Top/TaskPanel/node_main/btn_close");
    EXPECT_TRUE(runtime->Ads().IsShowing()) << "the interstitial";
    SkipInterstitial();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);

    // The back key closes it without an interstitial and without the pause dialog.
    OpenTasks();
    Back();
    Seconds(0.5f);
    EXPECT_EQ(Tasks(), nullptr);
    EXPECT_FALSE(IsOpen("GamePausePanel"));
    EXPECT_FALSE(runtime->Ads().IsShowing());
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);

    // A reward taken with the video: closing shows no interstitial.
    OpenTasks();
    Tap(RowPath(0) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(1.0f);
    PayThrough("Top/RewardPanel", Pay::Video);
    EXPECT_GT(Player().Coin, 0);
    Tap("Top/TaskPanel/node_main/btn_close");
    EXPECT_FALSE(Until([this] { return runtime->Ads().IsShowing(); }, 1.0f));
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// --- the look ---

// Every row kind shows (taken, to collect, under way, not started); nothing in a row overlaps, every row lies in
// the list, the dialog stays on the canvas, every button is large enough and every text fits in every language,
// at both heights. ZEMBRIN_SHOT_DIR keeps the pictures.
TEST_F(TaskPanelTest, NothingOverlapsAndEveryTextFitsInEveryLanguageAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Boot({.height = height});
        SetDay(2, 1, {1, 0, 0, 0});
        Player().Coin = 1234;
        Save().SavePlayerData(false);
        OpenTasks();
        Seconds(1.0f);
        Shot("tasks-" + std::to_string(static_cast<int>(height)) + ".png");
        const Rect list = WorldBox(*At("Top/TaskPanel/node_main/node_daily"));
        const Rect dialog = WorldBox(*At("Top/TaskPanel/node_main"));
        EXPECT_GE(dialog.y, -height / 2);
        EXPECT_LE(dialog.y + dialog.h, height / 2);
        for (const int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            Singleton<Localization>::Instance().SetLanguage(language);
            Save().SavePlayerData(false); // the rows bound again in this language
            for (int32_t r = 0; r < 4; ++r) {
                const std::string row = RowPath(r);
                const Rect box = WorldBox(*At(row));
                EXPECT_GE(box.y, list.y - 0.5f) << r;
                EXPECT_LE(box.y + box.h, list.y + list.h + 0.5f) << r;
                std::vector<std::string> parts = {"img_coin", "txt_content", "progress_bg"};
                for (const char* button : {"btn_collect", "btn_uncollect", "img_finish"}) {
                    if (Shown(row + "/" + button)) {
                        parts.push_back(button);
                    }
                }
                for (size_t i = 0; i < parts.size(); ++i) {
                    for (size_t j = i + 1; j < parts.size(); ++j) {
                        EXPECT_FALSE(Overlap(WorldBox(*At(row + "/" + parts[i])), WorldBox(*At(row + "/" + parts[j]))))
                            << r << ": " << parts[i] << " and " << parts[j];
                    }
                }
                EXPECT_FALSE(Overlap(WorldBox(*At(row + "/txt_count")), WorldBox(*At(row + "/txt_content"))));
            }
            std::vector<Node*> stack{Tasks()->Root()};
            while (!stack.empty()) {
                Node* node = stack.back();
                stack.pop_back();
                for (const auto& child : node->Children()) {
                    stack.push_back(child.get());
                }
                if (!node->ActiveInHierarchy()) {
                    continue;
                }
                if (node->Click()) {
                    EXPECT_GE(WorldBox(*node).w, 48.0f) << node->PathFrom(Tasks()->Root());
                    EXPECT_GE(WorldBox(*node).h, 48.0f) << node->PathFrom(Tasks()->Root());
                }
                if (const Engine::TextComponent* text = node->Text(); text && !node->GetText().empty()) {
                    const Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? node->Size().x : 0.0f);
                    EXPECT_LE(need.x, node->Size().x) << node->PathFrom(Tasks()->Root()) << ": " << node->GetText();
                    EXPECT_LE(need.y, node->Size().y) << node->PathFrom(Tasks()->Root());
                    EXPECT_GE(text->fontSize, 20);
                }
            }
        }
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
    }
}

} // namespace
} // namespace Zembrin
