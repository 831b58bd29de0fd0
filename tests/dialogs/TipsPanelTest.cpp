// The message box: two buttons each closing it and running their own action, the single centred button, one
// answer however often it is tapped, the message that no video can be shown, and its layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogTestFixture.h"
#include "dialogs/TipsPanel.h"

namespace Zembrin {
namespace {

// Checks the two-answer message box by opening it through the real panel manager, finding its
// parts by node path and pressing its buttons. The fixture's box has actions that append a word to
// one shared list, so a test reads that list to learn which button answered and how many times.
// Other tests go through the ready-made entry points for the missing video and for purchases, and
// the last one measures the layout at two screen heights.
constexpr const char* MAIN = "Balloon/TipsPanel/node_main/";

class TipsPanelTest : public Testing::DialogTest {
protected:
    // Nothing clears the list between boxes, so a test that opens several sees the answers of all
    // of them in order. The assertion here leaves only this helper, and the calling test carries
    // on after a failure.
    void Open(bool isSingle) {
        TipsPanel::NewPanel(
            "Title", "Some words", "Left", "Right", [this] { calls.push_back("left"); },
            [this] { calls.push_back("right"); }, isSingle);
        Seconds(0.5f);
        ASSERT_TRUE(Ui().IsPanelExist<TipsPanel>());
    }
    std::string Text(const std::string& path) { return Find(MAIN + path)->Text()->text; }
    std::vector<std::string> calls;
};

TEST_F(TipsPanelTest, EachButtonClosesTheBoxAndRunsItsOwnActionOnce) {
    for (const char* button : {"btn_ok", "btn_no"}) {
        Open(false);
        EXPECT_EQ(Text("txt_title"), "Title");
        EXPECT_EQ(Text("txt_content"), "Some words");
        EXPECT_EQ(Text("btn_ok/txt_content"), "Left");
        EXPECT_EQ(Text("btn_no/txt_content"), "Right");
        // The box is gone after one answer, so the repeat must not add a second entry to the list
        // checked at the end.
        Tap(MAIN + std::string(button), 2);
        Frame();
        EXPECT_FALSE(Ui().IsPanelExist<TipsPanel>());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "right"}));
}

TEST_F(TipsPanelTest, ASingleButtonBoxShowsOneCentredButtonWithTheRightTextAndAction) {
    Open(true);
    EXPECT_FALSE(Shown(std::string(MAIN) + "btn_ok"));
    EXPECT_FLOAT_EQ(Find(std::string(MAIN) + "btn_no")->anchoredPosition.x, 0.0f);
    EXPECT_EQ(Text("btn_no/txt_content"), "Right");
    // Both nodes are looked up before the first press, because that press closes the box. The
    // second press goes straight to the hidden left button, and the list must still hold a single
    // "right".
    Engine::Node* no = Find(std::string(MAIN) + "btn_no");
    Engine::Node* ok = Find(std::string(MAIN) + "btn_ok");
    Press(no);
    Press(ok);
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"right"});
}

TEST_F(TipsPanelTest, TheNoVideoMessageIsASingleOkBox) {
    int oks = 0;
    TipsPanel::ShowVideoNotPrepared([&] { ++oks; });
    Seconds(0.5f);
    EXPECT_EQ(Text("txt_title"), "Notice");
    EXPECT_EQ(Text("txt_content"), "No video is available right now. Please try again later.");
    EXPECT_EQ(Text("btn_no/txt_content"), "OK");
    EXPECT_FALSE(Shown(std::string(MAIN) + "btn_ok"));
    Tap(std::string(MAIN) + "btn_no");
    EXPECT_EQ(oks, 1);
}

TEST_F(TipsPanelTest, ThePurchaseControllersMessageReadsItsKeysAndItsRightButtonRunsItsAction) {
    int feedback = 0;
    // The keys stand for title, message, left button and right button, in that order. The single
    // action belongs to the right button, so "Feedback" is the one tapped below.
    TipsPanel::ShowPayDialog({"MSGBOX_DEFAULT_TITLE", "PAY_ERROR_TXT", "MSGBOX_DEFAULT_CANCEL",
                              "SETTINGS_BUTTON_FEEDBACK_TXT", [&] { ++feedback; }});
    Seconds(0.5f);
    EXPECT_EQ(Text("btn_ok/txt_content"), "Cancel");
    EXPECT_EQ(Text("btn_no/txt_content"), "Feedback");
    Tap(std::string(MAIN) + "btn_no");
    EXPECT_EQ(feedback, 1);
}

TEST_F(TipsPanelTest, NothingOverlapsAndEveryTextFitsOnBothScreens) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Restart(height);
        // Each height is checked with both forms, which gives four layouts and four pictures named
        // by form and height.
        for (const bool single : {false, true}) {
            if (single) {
                TipsPanel::ShowVideoNotPrepared();
            } else {
                Localization& texts = Singleton<Localization>::Instance();
                TipsPanel::NewPanel(texts.GetText("MSGBOX_DEFAULT_TITLE"), texts.GetText("PAY_ERROR_TXT"),
                                    texts.GetText("MSGBOX_DEFAULT_CANCEL"),
                                    texts.GetText("SETTINGS_BUTTON_FEEDBACK_TXT"), nullptr, nullptr, false);
            }
            Seconds(0.6f);
            CheckLayout("Balloon/TipsPanel",
                        {"node_main/txt_title", "node_main/txt_content", "node_main/btn_ok", "node_main/btn_no"},
                        height);
            Shot(std::string(single ? "message-single-" : "message-two-") + std::to_string(static_cast<int>(height)));
            // The box is closed and a frame run before the next form opens, so no measurement sees
            // two boxes.
            Ui().ClosePanel<TipsPanel>();
            Frame();
        }
    }
}

} // namespace
} // namespace Zembrin
