// The video offer: a watched video runs the success action, a failed or missing one the fail action, "No,Thanks"
// the close action, and never more than one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogTestFixture.h"
#include "dialogs/RewardPanel1.h"
#include "dialogs/TipsPanel.h"

namespace Zembrin {
namespace {

// Opens the video offer with three actions that each append their own name to one list, then
// presses its buttons and compares the whole list. Because the list belongs to the fixture and is
// not cleared, it gathers the results of several dialogs in order, across restarts of the game as
// well. An action that runs twice, or a second action from the same dialog, therefore shows up as
// an extra entry.
const std::string MAIN = "Top/RewardPanel1/node_main/";

class RewardPanel1Test : public Testing::DialogTest {
protected:
    void Open() {
        RewardPanel1::NewPanel([this] { calls.push_back("close"); }, [this] { calls.push_back("success"); },
                               [this] { calls.push_back("fail"); });
        Seconds(0.5f);
        ASSERT_TRUE(Ui().IsPanelExist<RewardPanel1>());
    }
    std::vector<std::string> calls;
};

TEST_F(RewardPanel1Test, EachPathRunsItsOneAction) {
    Open();
    Tap(MAIN + "btn_ads", 2);
    WatchVideo();
    Open();
    Tap(MAIN + "btn_no", 2);
    Frame();
    Restart(1280.0f);
    // Makes the video fail when it is shown, which is a different path from having no video at
    // all.
    runtime->GetSettings().Set("ads.show_fail", "true");
    Open();
    Tap(MAIN + "btn_ads");
    Seconds(1.0f);
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel1>());
    // The false argument starts the game without a video to offer, so the tap brings up a message,
    // and the fail action waits for its button.
    Restart(1280.0f, false);
    Open();
    Tap(MAIN + "btn_ads");
    Seconds(0.5f);
    EXPECT_TRUE(Ui().IsPanelExist<RewardPanel1>()) << "it waits for the message";
    Tap("Balloon/TipsPanel/node_main/btn_no");
    Frame();
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel1>());
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "close", "fail", "fail"}));
}

TEST_F(RewardPanel1Test, PressingBothButtonsRunsOneActionWhicheverComesFirst) {
    Open();
    // Both nodes are looked up before the first press, since that press may already close the
    // dialog.
    Engine::Node* ads = Find(MAIN + "btn_ads");
    Engine::Node* no = Find(MAIN + "btn_no");
    Press(ads);
    Press(no);
    Frame();
    // A video is watched only if one came up. In this order too the expected entry is "close", so
    // the press on btn_no decides even after btn_ads.
    if (runtime->Ads().IsShowing()) {
        WatchVideo();
    }
    Seconds(1.0f);
    Open();
    ads = Find(MAIN + "btn_ads");
    no = Find(MAIN + "btn_no");
    Press(no);
    Press(ads);
    Seconds(2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "close"}));
    EXPECT_FALSE(runtime->Ads().IsShowing());
}

TEST_F(RewardPanel1Test, NothingOverlapsAndEveryTextFitsOnBothScreens) {
    for (const float height : {1280.0f, 1600.0f}) {
        Restart(height);
        Open();
        Seconds(0.5f);
        CheckLayout("Top/RewardPanel1",
                    {"node_main/txt_title", "node_main/img_icon", "node_main/txt_content", "node_main/txt_content_2",
                     "node_main/btn_no", "node_main/btn_ads"},
                    height);
        Shot("video-offer-" + std::to_string(static_cast<int>(height)));
        Ui().ClosePanel<RewardPanel1>();
        Frame();
    }
}

} // namespace
} // namespace Zembrin
