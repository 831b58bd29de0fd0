// The help list as a player reads it in the game: opened from the settings, dragged up by a finger until its last
// tip and the end of that tip's text are in view, then let go, in the longest language and the shortest, on the
// phone's canvas and the tall one, at a slow and a fast phone's frame rate.
#include <gtest/gtest.h>

#include <string>

#include "services/Localization.h"
#include "settings/HelpPanel.h"
#include "support/GameHostTest.h"
#include "support/LayoutCheck.h"

namespace Zembrin {
namespace {

class HelpPanelTest : public Testing::GameHostTest {};

constexpr const char* VIEWPORT = "Top/HelpPanel/node_main/scroll_main/Viewport";

TEST_F(HelpPanelTest, AFingerScrollsTheTipsUntilTheLastOneIsReadToItsEnd) {
    struct Case {
        int language;
        float fps;
        float height;
    };
    const Case cases[] = {{Localization::GERMAN, 10.0f, 1280.0f},
                          {Localization::ENGLISH, 120.0f, 1280.0f},
                          {Localization::FRENCH, 30.0f, 1600.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Localization::TableName(c.language)) + " at " + std::to_string(int(c.fps)) +
                     " frames a second on a canvas " + std::to_string(int(c.height)) + " high");
        Restart(Testing::HOST_T0_MILLIS, c.fps, c.height);
        Singleton<Localization>::Instance().SetLanguage(c.language);
        ASSERT_TRUE(Run("tap Top/TopPanel/node_main/btn_setting")) << host->LastError();
        Seconds(0.6f);
        ASSERT_TRUE(Run("tap Top/SettingPanel/node_main/btn_help")) << host->LastError();
        Seconds(0.6f);
        const Engine::Node* viewport = Find(VIEWPORT);
        const Engine::Node* last = Find(std::string(VIEWPORT) + "/Content/node_item4/txt_content");
        ASSERT_NE(viewport, nullptr);
        ASSERT_NE(last, nullptr);
        const Engine::Rect view = Testing::WorldBox(*viewport);
        ASSERT_LT(Testing::WorldBox(*last).y, view.y) << "the last tip starts out below the list's bottom edge";

        // Up by a finger (the host's drags are in the canvas's own axes, y up), a little at a time as a reader
        // does, then a rest.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Run(std::string("drag ") + VIEWPORT + " 0 250 0.4")) << host->LastError();
            Seconds(0.3f);
        }
        Seconds(1.0f);
        const Engine::Rect text = Testing::WorldBox(*last);
        EXPECT_GE(text.y, view.y - 1.0f) << "the end of the last tip comes into view";
        EXPECT_LE(text.y + text.h, view.y + view.h) << "and its start too";
        const Engine::Node* first = Find(std::string(VIEWPORT) + "/Content/node_item1");
        ASSERT_NE(first, nullptr);
        const Engine::Rect firstUp = Testing::WorldBox(*first);
        EXPECT_GT(firstUp.y + firstUp.h, view.y + view.h + 50.0f) << "the first tip went up past the top edge";

        // And back down to the start.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Run(std::string("drag ") + VIEWPORT + " 0 -250 0.4")) << host->LastError();
            Seconds(0.3f);
        }
        Seconds(1.0f);
        const Engine::Rect top = Testing::WorldBox(*first);
        EXPECT_NEAR(top.y + top.h, view.y + view.h - HelpPanel::ITEM_SPACING / 2, 1.0f)
            << "the list rests at its start";
        ASSERT_TRUE(Run("key back")) << host->LastError();
        Seconds(0.6f);
    }
}

} // namespace
} // namespace Zembrin
