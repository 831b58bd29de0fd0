// The reward dialog in its three modes: what each button does, the multiplied count-up before the payment, the
// messages when no video can be shown, and one payment per dialog whatever is pressed, twice or one path after
// another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogTestFixture.h"
#include "dialogs/RewardPanel.h"
#include "dialogs/TipsPanel.h"
#include "services/MyAdManager.h"

namespace Zembrin {
namespace {

// Opens the reward dialog in each mode and records, for its success and close actions, the count
// on screen at the moment the action runs. The size of the two lists shows how often the dialog
// paid or closed, and their text shows whether the count had finished running up by then. Paths
// that need a video go through the sandbox adverts, which can be watched, closed early, made to
// fail or left out. The lists outlive a single dialog, so tests with several dialogs either clear
// them or expect totals.
constexpr const char* ROOT = "Top/RewardPanel";
const std::string MAIN = std::string(ROOT) + "/node_main/";

class RewardPanelTest : public Testing::DialogTest {
protected:
    // Stands for the two flags of NewPanel: Ads sets the first, Multi the second, Plain neither.
    // The values also index the name list in the layout test, so the order must match there.
    enum class Mode { Plain, Ads, Multi };

    void Open(Mode mode, ENUM_REWARD type = ENUM_REWARD::Coin, float count = 150.0f, int32_t multi = 3) {
        // The close action is passed before the success action. Both read the count while they
        // run, so the dialog's text must still exist at that moment to be recorded.
        RewardPanel::NewPanel(
            type, count, mode == Mode::Ads, mode == Mode::Multi, multi, [this] { closes.push_back(CountShown()); },
            [this] { successes.push_back(CountShown()); });
        Seconds(0.5f);
        ASSERT_TRUE(Ui().IsPanelExist<RewardPanel>());
    }
    std::string CountShown() {
        Engine::Node* text = Find(MAIN + "txt_count");
        // Without the text node the entry becomes "(gone)", so an action that runs after the
        // dialog has been removed fails the comparison instead of crashing.
        return text ? text->Text()->text : "(gone)";
    }
    // Without arguments this only asks whether the dialog is open; the overload that takes a mode
    // opens one.
    bool Open() { return Ui().IsPanelExist<RewardPanel>(); }

    std::vector<std::string> successes;
    std::vector<std::string> closes;
};

TEST_F(RewardPanelTest, EachModeShowsItsButtonsAndPicture) {
    struct Case {
        Mode mode;
        std::vector<std::string> shown, hidden;
        const char* noLabel;
    };
    // The label is null for the plain mode, where btn_no is hidden and there is no text to
    // compare.
    const Case cases[] = {
        {Mode::Plain, {"btn_close"}, {"btn_ads", "btn_no", "node_multi", "btn_multi"}, nullptr},
        {Mode::Ads, {"btn_ads", "btn_no"}, {"btn_close", "node_multi", "btn_multi"}, "No,Thanks"},
        {Mode::Multi, {"node_multi", "btn_multi", "btn_no"}, {"btn_close", "btn_ads"}, "Collect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Open(c.mode);
        for (const std::string& part : c.shown) {
            EXPECT_TRUE(Shown(MAIN + part)) << part;
        }
        for (const std::string& part : c.hidden) {
            EXPECT_FALSE(Shown(MAIN + part)) << part;
        }
        if (c.noLabel) {
            EXPECT_EQ(Find(MAIN + "btn_no/txt_content")->Text()->text, c.noLabel);
        }
        EXPECT_EQ(Find(MAIN + "img_icon")->Image()->sprite, "Common/icon_coin");
        EXPECT_EQ(CountShown(), "+150");
        // Closed from outside, not by a button. The checks after the loop show that this runs
        // neither action.
        Ui().ClosePanel<RewardPanel>();
        Frame();
    }
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(closes.empty());
}

TEST_F(RewardPanelTest, PicturesAndCountsByKind) {
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::Cash, 0, ""), "Common/icon_cash");
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::ClassicCardTicket, 0, ""), "Common/icon_cardTickets");
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::PhonePuzzle, 0, ""), "Common/icon_phone");
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::TripleCoin, 0, ""), "ClassicGame/skill_icon_3coin");
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::Add5Cash, 0, ""), "ClassicGame/skill_icon_5ticket");
    // The fruit index counts from zero and the pictures from one, so index 2 gives "Fruits/3".
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::Fruit, 2, ""), "Fruits/3");
    EXPECT_EQ(RewardPanel::PictureOf(ENUM_REWARD::CommonPuzzle, 0, "tv"), "Common/icon_tv");
    EXPECT_EQ(RewardPanel::CountText(ENUM_REWARD::Cash, 0.5f), "+0.5");
    // Cash is rounded to at most three decimals, 1.23456 to 1.235, and 0.5 above gets no trailing
    // zeros.
    EXPECT_EQ(RewardPanel::CountText(ENUM_REWARD::Cash, 1.23456f), "+1.235");
    EXPECT_EQ(RewardPanel::CountText(ENUM_REWARD::Coin, 150.0f), "+150");

    // A puzzle piece shows its badge instead of a count.
    Open(Mode::Plain, ENUM_REWARD::CommonPuzzle, 1.0f);
    EXPECT_TRUE(Shown(MAIN + "img_icon/img_puzzle"));
    EXPECT_FALSE(Shown(MAIN + "txt_count"));
}

TEST_F(RewardPanelTest, ThePlainDialogPaysItsPrizeOnceWhenTappedTwice) {
    Open(Mode::Plain);
    // The second tap must find the prize already paid; a second payment would add another "+150"
    // to the list.
    Tap(MAIN + "btn_close", 2);
    Frame();
    EXPECT_EQ(successes, std::vector<std::string>{"+150"});
    EXPECT_TRUE(closes.empty());
    EXPECT_FALSE(Open());
}

TEST_F(RewardPanelTest, AWatchedVideoPaysTheFullPrizeAndNoThanksTheCloseAction) {
    Open(Mode::Ads);
    Tap(MAIN + "btn_ads");
    WatchVideo();
    EXPECT_EQ(successes.size(), 1u);
    EXPECT_TRUE(closes.empty());
    EXPECT_FALSE(Open());

    Open(Mode::Ads);
    Tap(MAIN + "btn_no", 2);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(successes.size(), 1u);
}

TEST_F(RewardPanelTest, AMultipliedHalfCashCountsUpToOneAndAHalfBeforeItIsPaid) {
    // Half a unit of cash times 3 is 1.5, a result that would show up any rounding to whole
    // numbers on the way.
    Open(Mode::Multi, ENUM_REWARD::Cash, 0.5f, 3);
    EXPECT_EQ(CountShown(), "+0.5");
    Tap(MAIN + "btn_multi");
    WatchVideo();
    EXPECT_FALSE(Shown(MAIN + "btn_multi"));
    EXPECT_FALSE(Shown(MAIN + "btn_no"));
    EXPECT_FALSE(Shown(MAIN + "btn_close")) << "not while the reel spins";
    Shot("reward-multi-spinning");
    // Also stops if the dialog goes away, so a payment made too early reaches the next check
    // instead of running out the wait.
    ASSERT_TRUE(RunUntil([&] { return Shown(MAIN + "btn_close") || !Open(); }));
    EXPECT_TRUE(successes.empty()) << "the count runs up first";
    ASSERT_TRUE(RunUntil([&] { return !successes.empty(); }, 2.0f));
    // The action recorded the text on screen, so "+1.5" proves that the count had reached its end
    // before the payment.
    EXPECT_EQ(successes, std::vector<std::string>{"+1.5"});
    EXPECT_TRUE(closes.empty());
    Frame();
    EXPECT_FALSE(Open());
}

// The fault this dialog had: the collect button shows while the count runs up, the count-up outlives the
// dialog, and a tap paid once and the end of the count-up again.
TEST_F(RewardPanelTest, TappingCollectDuringTheCountUpPaysOnceAndTheCountUpThenPaysNothing) {
    // The button appears when the reel has landed, while the count is still on its way from 100 to
    // 500; the presses below fall into that gap.
    Open(Mode::Multi, ENUM_REWARD::Coin, 100.0f, 5);
    Tap(MAIN + "btn_multi");
    WatchVideo();
    ASSERT_TRUE(RunUntil([&] { return Shown(MAIN + "btn_close"); }));
    // Looked up before the presses, because the first one may close the dialog and the others must
    // still have a node to go to.
    Engine::Node* collect = Find(MAIN + "btn_close");
    Engine::Node* no = Find(MAIN + "btn_no");
    Press(collect);
    Press(collect);
    Press(no);
    // Outlasts the count-up, so a second payment at its end would be counted.
    Seconds(2.0f);
    EXPECT_EQ(successes.size(), 1u);
    EXPECT_TRUE(closes.empty());
    EXPECT_FALSE(Open());
}

TEST_F(RewardPanelTest, AFailedVideoClosesWithTheCloseAction) {
    for (const Mode mode : {Mode::Ads, Mode::Multi}) {
        Restart(1280.0f);
        runtime->GetSettings().Set("ads.show_fail", "true");
        Open(mode);
        Tap(MAIN + (mode == Mode::Ads ? "btn_ads" : "btn_multi"));
        Seconds(1.0f);
        EXPECT_FALSE(Open());
    }
    // One close action from each mode, as the list is kept across the restart between the rounds.
    EXPECT_EQ(closes.size(), 2u);
    EXPECT_TRUE(successes.empty());
}

TEST_F(RewardPanelTest, WithoutAVideoTheMessageShowsAndItsButtonClosesWithTheCloseAction) {
    Restart(1280.0f, false);
    for (const Mode mode : {Mode::Ads, Mode::Multi}) {
        Open(mode);
        Tap(MAIN + (mode == Mode::Ads ? "btn_ads" : "btn_multi"));
        Seconds(0.5f);
        ASSERT_TRUE(Ui().IsPanelExist<TipsPanel>());
        EXPECT_EQ(Find("Balloon/TipsPanel/node_main/txt_content")->Text()->text,
                  "No video is available right now. Please try again later.");
        EXPECT_TRUE(Open()) << "the dialog waits for the message";
        // Only the first round can expect an empty list: by the Multi round it already holds the
        // entry of the Ads round.
        EXPECT_TRUE(closes.empty() || mode == Mode::Multi);
        Tap("Balloon/TipsPanel/node_main/btn_no");
        Frame();
        EXPECT_FALSE(Open());
        EXPECT_FALSE(Ui().IsPanelExist<TipsPanel>());
    }
    EXPECT_EQ(closes.size(), 2u);
    EXPECT_TRUE(successes.empty());
}

// Every pair of buttons pressed in one frame, each path after another: one action at most, that of the first
// button; a video asked for by the first button answers for the dialog, and a press on another meanwhile does
// nothing.
TEST_F(RewardPanelTest, EveryPairOfPathsPaysOnce) {
    struct Case {
        Mode mode;
        const char* first;
        const char* second;
        int successes, closes;
    };
    // Each row gives the mode, the two buttons and the expected counts of payments and closes. For
    // example, Ads with btn_ads then btn_no expects 1 and 0: the video asked for first pays, and
    // the refusal does nothing. Some rows press a button that the mode hides, such as btn_no in
    // the plain dialog, so being hidden is not what the rule rests on.
    const Case cases[] = {
        {Mode::Plain, "btn_close", "btn_close", 1, 0}, {Mode::Plain, "btn_close", "btn_no", 1, 0},
        {Mode::Plain, "btn_close", "btn_ads", 1, 0},   {Mode::Ads, "btn_no", "btn_no", 0, 1},
        {Mode::Ads, "btn_no", "btn_ads", 0, 1},        {Mode::Ads, "btn_ads", "btn_no", 1, 0},
        {Mode::Ads, "btn_ads", "btn_ads", 1, 0},       {Mode::Ads, "btn_no", "btn_close", 0, 1},
        {Mode::Multi, "btn_no", "btn_multi", 0, 1},    {Mode::Multi, "btn_multi", "btn_no", 1, 0},
        {Mode::Multi, "btn_multi", "btn_multi", 1, 0}, {Mode::Multi, "btn_no", "btn_close", 0, 1},
        {Mode::Multi, "btn_no", "btn_no", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + " in mode " + std::to_string(int(c.mode)));
        // Each row counts from zero, so the results of earlier rows cannot hide a missing or
        // doubled action.
        successes.clear();
        closes.clear();
        Open(c.mode);
        Engine::Node* first = Find(MAIN + c.first);
        Engine::Node* second = Find(MAIN + c.second);
        Press(first);
        Press(second);
        Frame();
        // Comes up only in rows whose first button asks for a video; after a refusal or a collect
        // there is nothing to watch.
        if (runtime->Ads().IsShowing()) {
            WatchVideo();
        }
        // Long enough for the Multi rows, where the reel must land and the count run up before the
        // payment.
        Seconds(5.0f);
        EXPECT_EQ(static_cast<int>(successes.size()), c.successes);
        EXPECT_EQ(static_cast<int>(closes.size()), c.closes);
        EXPECT_FALSE(Open());
        Ui().ClosePanel<TipsPanel>();
        Frame();
    }
}

// A video's answer may come a moment after the advert has closed. Until it does, the dialog's buttons wait: a
// reward that comes late pays the prize (a press on "No, thanks" meanwhile forfeits nothing), and a video closed
// before its end lets the player choose again once no reward has come.
TEST_F(RewardPanelTest, TheButtonsWaitForAVideosAnswerThatComesAfterItsClose) {
    // Delays the reward until one second after the advert has closed, which opens the gap this
    // test presses into.
    runtime->GetSettings().Set("ads.reward_after_close", "1");
    Open(Mode::Ads);
    Tap(MAIN + "btn_ads");
    WatchVideo();
    Tap(MAIN + "btn_no");
    EXPECT_TRUE(Open()) << "the dialog waits for the video's answer";
    EXPECT_TRUE(closes.empty());
    // Past the delay of one second, so the reward has arrived and the dialog has paid and closed
    // by itself.
    Seconds(1.5f);
    EXPECT_EQ(successes.size(), 1u) << "the late reward pays the prize";
    EXPECT_TRUE(closes.empty());
    EXPECT_FALSE(Open());

    // Closed before its end: no reward comes, and after the wait "No, thanks" works again.
    successes.clear();
    Open(Mode::Ads);
    Tap(MAIN + "btn_ads");
    ASSERT_TRUE(runtime->Ads().IsShowing());
    // Closed without being watched to the end, so no reward follows, though the dialog cannot know
    // that yet.
    runtime->Ads().Close();
    Frame(2);
    Tap(MAIN + "btn_no");
    EXPECT_TRUE(Open());
    // The wait is taken from the ad manager's own constant, so the test follows if that changes;
    // the extra half second puts the next tap clearly after it.
    Seconds(MyAdManager::REWARD_AFTER_CLOSE_SECONDS + 0.5f);
    Tap(MAIN + "btn_no");
    Frame();
    EXPECT_FALSE(Open());
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_TRUE(successes.empty());
}

TEST_F(RewardPanelTest, NothingOverlapsAndEveryTextFitsOnBothScreens) {
    // One list serves all three modes, although each mode hides some of these parts.
    const std::vector<std::string> parts = {"node_main/txt_title",  "node_main/img_icon",  "node_main/txt_count",
                                            "node_main/node_multi", "node_main/btn_close", "node_main/btn_no",
                                            "node_main/btn_ads",    "node_main/btn_multi"};
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Restart(height);
        const std::string size = std::to_string(static_cast<int>(height));
        for (const Mode mode : {Mode::Plain, Mode::Ads, Mode::Multi}) {
            // Multi uses 0.5 cash so that the layout is also checked with a decimal count, "+0.5"
            // against "+150" in the other modes.
            Open(mode, mode == Mode::Multi ? ENUM_REWARD::Cash : ENUM_REWARD::Coin, mode == Mode::Multi ? 0.5f : 150);
            Seconds(1.0f);
            CheckLayout(ROOT, parts, height);
            const char* names[] = {"plain", "ads", "multi"};
            Shot("reward-" + std::string(names[static_cast<int>(mode)]) + "-" + size);
            Ui().ClosePanel<RewardPanel>();
            Frame();
        }
        // A further dialog for the reel itself: it is pictured while spinning, and the layout is
        // checked again once it has landed and btn_close has joined the screen.
        Open(Mode::Multi, ENUM_REWARD::Coin, 100.0f, 4);
        Tap(MAIN + "btn_multi");
        WatchVideo();
        Seconds(0.8f);
        Shot("reward-reel-spinning-" + size);
        ASSERT_TRUE(RunUntil([&] { return Shown(MAIN + "btn_close"); }));
        Shot("reward-reel-landed-" + size);
        CheckLayout(ROOT, parts, height);
        // Closed while the count may still be running up, so the next screen height starts without
        // this dialog.
        Ui().ClosePanel<RewardPanel>();
        Frame();
    }
}

} // namespace
} // namespace Zembrin
