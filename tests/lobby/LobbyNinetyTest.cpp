// The lobby's 90-ball half through the game's own frame: the mode switch with its first-use hint (once in the
// player's life), each mode's music, content and background, the room list that settles on the room a drag
// brings to the middle, the arrows in both modes, the stored room, and the Play button that opens the room.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/AnalyticsSink.h"
#include "lobby/LobbyPanel.h"
#include "ninety/RoomScreenFixture.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin::Testing {
namespace {

class LobbyNinetyTest : public RoomScreenTest {
protected:
    static constexpr const char* MODE = "Background/LobbyPanel/node_mode/";

    LobbyPanel& Lobby() { return *Open<LobbyPanel>(); }
    std::string Background() const { return At(std::string(LOBBY) + "img_bg")->Image()->sprite; }
    bool Clickable(const std::string& path) const {
        const Engine::Node* node = At(path);
        return node && node->Click() && node->Click()->enabled;
    }
    int Events(const std::string& name, const std::string& part = "") {
        runtime->Analytics().Flush();
        int count = 0;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"" + name + "\"") != std::string::npos && line.find(part) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    std::string LastMusic() const {
        std::string name;
        for (const Engine::Audio::Record& record : runtime->GetAudio().History()) {
            if (record.request == Engine::Audio::Request::PlayMusic) {
                name = record.name;
            }
        }
        return name;
    }
};

TEST_F(LobbyNinetyTest, TheModeHintShowsAtTheFirstLobbyOnlyUntilAModeButtonOrFiveSeconds) {
    Boot();
    EXPECT_TRUE(Shown(std::string(MODE) + "node_tips"));
    EXPECT_EQ(TextOf(std::string(MODE) + "node_tips/img_bg/txt_content"),
              "Tap here to switch between Classic and 90-Ball Bingo!");
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, 0), 1);
    Seconds(3.0f);
    EXPECT_TRUE(Shown(std::string(MODE) + "node_tips"));
    Seconds(1.5f);
    EXPECT_FALSE(Shown(std::string(MODE) + "node_tips")) << "five seconds after the lobby opened";

    Restart();
    EXPECT_FALSE(Shown(std::string(MODE) + "node_tips")) << "once in the player's life";

    // A player who has not seen it yet, who presses a mode button at once: it goes with the press.
    runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SWITCH_MODE_TIPS, 0);
    runtime->Prefs().Save();
    Restart();
    ASSERT_TRUE(Shown(std::string(MODE) + "node_tips"));
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_classic"));
    EXPECT_FALSE(Shown(std::string(MODE) + "node_tips"));
    EXPECT_TRUE(Game().IsClassicMode) << "the mode already chosen only hides the hint";
}

TEST_F(LobbyNinetyTest, EachModeHasItsMusicItsContentAndItsBackground) {
    Boot();
    EXPECT_TRUE(Game().IsClassicMode);
    EXPECT_TRUE(Shown(std::string(MODE) + "node_switch/btn_classic/node_selected"));
    EXPECT_FALSE(Shown(std::string(MODE) + "node_switch/btn_uk/node_selected"));
    EXPECT_EQ(TextOf(std::string(MODE) + "node_switch/btn_uk/node_unselected/txt_content"), "90-Ball Bingo");
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_uk"));
    EXPECT_FALSE(Game().IsClassicMode);
    EXPECT_FALSE(Shown(std::string(LOBBY) + "node_classic"));
    EXPECT_TRUE(Shown(std::string(LOBBY) + "node_uk/btn_play"));
    EXPECT_TRUE(Shown(std::string(MODE) + "node_switch/btn_uk/node_selected"));
    EXPECT_EQ(Background(), "Background/uk_bg_1");
    EXPECT_NE(LastMusic().find("bgm_lobby_uk90"), std::string::npos) << LastMusic();
    EXPECT_EQ(TextOf(std::string(LOBBY) + "node_uk/btn_play/txt_label"), "Play");
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_uk"));
    EXPECT_EQ(Events("click_lobby_ukbingo_button"), 1) << "a press on the mode already chosen sends nothing";
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_classic"));
    EXPECT_TRUE(Game().IsClassicMode);
    EXPECT_TRUE(Shown(std::string(LOBBY) + "node_classic/btn_play"));
    EXPECT_FALSE(Shown(std::string(LOBBY) + "node_uk"));
    EXPECT_EQ(Background(), "Background/classic_bg_1");
    EXPECT_NE(LastMusic().find("bgm_lobby_classic"), std::string::npos) << LastMusic();
    EXPECT_EQ(Events("click_lobby_classicbingo_button"), 1);
}

TEST_F(LobbyNinetyTest, TheRoomListSettlesOnTheRoomADragBringsToTheMiddleAndTheArrowsStepItInBothModes) {
    Boot();
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_uk"));
    Seconds(0.5f);
    const std::string left = std::string(LOBBY) + "btn_left";
    const std::string right = std::string(LOBBY) + "btn_right";
    EXPECT_FALSE(Clickable(left));
    EXPECT_TRUE(Clickable(right));
    // A drag of a little over half a room to the left settles on room 2, in the middle.
    ASSERT_TRUE(Run(std::string("drag ") + LOBBY + "node_uk/node_scenes -420 0 0.4"));
    Seconds(1.5f);
    EXPECT_EQ(Lobby().UkSceneIndex(), 2);
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PLAYERPREFS_LAST_UK_SCENE_INDEX, 0), 2);
    EXPECT_EQ(Background(), "Background/uk_bg_2");
    EXPECT_TRUE(Clickable(left));
    EXPECT_TRUE(Clickable(right));
    const Engine::Node* icon = nullptr;
    RecurWrapScroll& list = *Lobby().UkScroll();
    for (int32_t i = 0; i < list.RecurCount(); ++i) {
        if (list.RecurItem(i)->listparam == 1) {
            icon = list.RecurItem(i)->GetNode()->Find("img_icon");
        }
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Image()->sprite, "SceneIcons/uk_sceneicon_2");
    EXPECT_NEAR(icon->WorldCenter().x, 0.0f, 1.0f) << "room 2 stands in the middle";
    // A short drag that ends nearer room 2 comes back to it.
    ASSERT_TRUE(Run(std::string("drag ") + LOBBY + "node_uk/node_scenes 120 0 0.6"));
    Seconds(1.5f);
    EXPECT_EQ(Lobby().UkSceneIndex(), 2);
    EXPECT_NEAR(icon->WorldCenter().x, 0.0f, 1.0f);

    ASSERT_TRUE(Tap(right));
    EXPECT_EQ(Lobby().UkSceneIndex(), 3);
    EXPECT_FALSE(Clickable(right)) << "the last room";
    ASSERT_TRUE(Tap(left));
    EXPECT_EQ(Lobby().UkSceneIndex(), 2);
    EXPECT_EQ(Background(), "Background/uk_bg_2");
    // In classic mode the arrows step the classic scenes and leave the rooms alone.
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_classic"));
    EXPECT_FALSE(Clickable(left));
    ASSERT_TRUE(Tap(right));
    EXPECT_EQ(Lobby().ClassicSceneIndex(), 2);
    EXPECT_EQ(Lobby().UkSceneIndex(), 2);
    EXPECT_EQ(Background(), "Background/classic_bg_2");

    // The room is kept for the next start; Play opens it.
    Restart();
    ASSERT_TRUE(Tap(std::string(MODE) + "node_switch/btn_uk"));
    EXPECT_EQ(Lobby().UkSceneIndex(), 2);
    EXPECT_EQ(Background(), "Background/uk_bg_2");
    ASSERT_TRUE(Tap(std::string(LOBBY) + "node_uk/btn_play"));
    ASSERT_TRUE(Until([] { return Room() && Room()->Loaded(); }));
    EXPECT_EQ(Room()->roomId, 2);
    EXPECT_EQ(Room()->sceneConfig.bet, 20);
    EXPECT_EQ(Events("click_lobby_scene_button", "\"UK\""), 1);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

} // namespace
} // namespace Zembrin::Testing
