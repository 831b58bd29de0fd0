// The side-feature entrances in the running game: each dot by its rule, switched on and off by what changes it;
// the puzzle and fruit progress; the three layouts by the round's card count; taps ignored while a round is won
// or paused; hidden in the 90-ball scenes; entrances whose screens are not there yet greyed out and harmless; and
// a layout where every text fits in every language and nothing overlaps the screens beneath, at both heights.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "classic/ClassicGamePanel.h"
#include "config/MyConfigManager.h"
#include "round/GameCard.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EventTriggerListener.h"

#include "minigames/SessionFixture.h"

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;
using E = PeripheralsEntrancePanel;
using Testing::Overlap;
using Testing::WorldBox;

class EntranceTest : public Testing::SessionTest {
protected:
    // Stand-ins for the screens still to come: each records its openings.
    void BindStandIns() {
        E::Openers& seams = E::Seams();
        seams.Bubbles = [this] { ++opened["bubbles"]; };
        seams.Fruit = [this] { ++opened["fruit"]; };
        seams.Spin = [this] { ++opened["spin"]; };
        Seconds(0.1f);
    }
    bool Enabled(int32_t index) const {
        const Node* node = At(EntrancePath(index));
        return node && node->Click() && node->Click()->enabled;
    }
    // Where the entrance stands, and where the layout's position node says it should.
    Vec2 Where(int32_t index) const { return At(EntrancePath(index))->WorldPosition(); }
    Vec2 Slot(const std::string& layout, int32_t index) const {
        return At("Popup/PeripheralsEntrancePanel/" + layout + "/pos_" + std::to_string(index + 1))->WorldPosition();
    }
    void ExpectLayout(const std::string& layout) {
        ASSERT_NE(Entrances(), nullptr);
        EXPECT_EQ(Entrances()->Layout(), layout);
        for (int32_t i = 0; i < E::ENTRANCE_COUNT; ++i) {
            EXPECT_NEAR(Where(i).x, Slot(layout, i).x, 0.01f) << layout << " " << i;
            EXPECT_NEAR(Where(i).y, Slot(layout, i).y, 0.01f) << layout << " " << i;
        }
    }

    std::map<std::string, int> opened;
};

// --- the dots ---

TEST_F(EntranceTest, TheTaskDotShowsForACompletedTaskUntilItsRewardIsTakenAndThePuzzleDotWhileACloverIsHeld) {
    Boot();
    EXPECT_FALSE(DotShown(E::TASKS));
    EXPECT_FALSE(DotShown(E::PUZZLE));

    // A round completes the first task, as the end of a round counts it.
    Save().DailyPlayCount(0);
    Save().DailyTaskProgress(1);
    EXPECT_TRUE(DotShown(E::TASKS));
    // The reward taken in the tasks panel.
    Tap(EntrancePath(E::TASKS));
    ASSERT_NE(Tasks(), nullptr);
    Seconds(0.5f);
    Node* row = Tasks()->Row(0);
    ASSERT_NE(row, nullptr);
    Tap(runtime->PathOf(*row) + "/btn_collect");
    ASSERT_TRUE(Until([] { return IsOpen("RewardPanel"); }));
    Seconds(0.5f);
    EXPECT_TRUE(DotShown(E::TASKS)) << "the dialog is open, nothing is taken yet";
    Tap("Top/RewardPanel/node_main/btn_no");
    EXPECT_FALSE(DotShown(E::TASKS));
    Seconds(2.5f); // the received notice
    // The next task completed shows the dot again.
    Save().DailyTaskProgress(2);
    EXPECT_TRUE(DotShown(E::TASKS));
    Tap("Top/TaskPanel/node_main/btn_close");
    SkipInterstitial();

    // A clover won on a card, as the card pays it.
    Player().CloverCount += 1;
    Save().SavePlayerData(true);
    EXPECT_TRUE(DotShown(E::PUZZLE));
    // Spent on a puzzle box.
    Tap(EntrancePath(E::PUZZLE));
    ASSERT_TRUE(Until([] { return IsOpen("PuzzlePanel"); }));
    Seconds(0.5f);
    Tap("Popup/PuzzlePanel/node_box/btn_1");
    EXPECT_EQ(Player().CloverCount, 0);
    EXPECT_FALSE(DotShown(E::PUZZLE));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(EntranceTest, TheBubbleFruitAndWheelDotsFollowTheTakenBubblesTheFreeFruitAndTheSpinsHeld) {
    Testing::SessionTest::Start start;
    start.utcMillis = Testing::SESSION_T0_MILLIS + (12 * 3600 - 30) * 1000LL; // 23:59:30 UTC
    Boot(start);
    BindStandIns();
    // A new day: six bubbles and the free fruit wait.
    EXPECT_TRUE(DotShown(E::BUBBLES));
    EXPECT_TRUE(DotShown(E::FRUIT));
    EXPECT_FALSE(DotShown(E::SPIN));

    // Five bubbles taken leave one waiting; the sixth takes the dot.
    for (int32_t i = 0; i < 5; ++i) {
        Save().DailyPuzzleBubbleClicked()[static_cast<size_t>(i)] = 1;
    }
    Save().SaveDailyPuzzleBubbleClicked();
    EXPECT_TRUE(DotShown(E::BUBBLES));
    Save().DailyPuzzleBubbleClicked()[5] = 1;
    Save().SaveDailyPuzzleBubbleClicked();
    EXPECT_FALSE(DotShown(E::BUBBLES));
    // The free fruit taken.
    Save().GetFruitByAdsTimes(1);
    EXPECT_FALSE(DotShown(E::FRUIT));
    // A spin won on a card, then spent.
    Player().SpinCount = 1;
    Save().SavePlayerData(true);
    EXPECT_TRUE(DotShown(E::SPIN));
    Player().SpinCount = 0;
    Save().SavePlayerData(true);
    EXPECT_FALSE(DotShown(E::SPIN));

    // The next day's reset brings the bubbles and the free fruit back.
    Seconds(40.0f);
    Save().DailyTaskInit();
    EXPECT_TRUE(DotShown(E::BUBBLES));
    EXPECT_TRUE(DotShown(E::FRUIT));
}

TEST_F(EntranceTest, AnEntranceWhoseScreenIsNotThereIsGreyedShowsNoDotAndATapOpensNothing) {
    Boot();
    // The record says bubbles and the free fruit wait, but their screens do not exist (as a game built before
    // them would have it).
    E::Seams().Bubbles = nullptr;
    E::Seams().Fruit = nullptr;
    E::Seams().Spin = nullptr;
    E::Seams().Lotto = nullptr;
    Seconds(0.1f);
    for (const int32_t index : {E::BUBBLES, E::FRUIT, E::SPIN, E::LOTTO}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(Shown(EntrancePath(index)));
        EXPECT_FALSE(Enabled(index));
        EXPECT_FALSE(DotShown(index));
        Tap(EntrancePath(index));
    }
    EXPECT_TRUE(E::HasWaiting(E::BUBBLES));
    EXPECT_EQ(Singleton<MyUIManager>::Instance().openedPanel.size(), 3u) << "the lobby, its bar and the entrances";

    // Their screens arrive: the entrances light up with their dots, and a tap opens them once.
    BindStandIns();
    for (const int32_t index : {E::BUBBLES, E::FRUIT, E::SPIN}) {
        EXPECT_TRUE(Enabled(index)) << index;
    }
    EXPECT_TRUE(DotShown(E::BUBBLES));
    Tap(EntrancePath(E::BUBBLES));
    Tap(EntrancePath(E::SPIN));
    EXPECT_EQ(opened["bubbles"], 1);
    EXPECT_EQ(opened["spin"], 1);

    // The lotto: greyed and without a dot until its screen is bound, whatever it says is waiting.
    E::Seams().LottoWaiting = [] { return true; };
    Seconds(0.1f);
    EXPECT_FALSE(Enabled(E::LOTTO));
    EXPECT_FALSE(DotShown(E::LOTTO));
    E::Seams().Lotto = [this] { ++opened["lotto"]; };
    Seconds(0.1f);
    EXPECT_TRUE(Enabled(E::LOTTO));
    EXPECT_TRUE(DotShown(E::LOTTO));
    Tap(EntrancePath(E::LOTTO));
    EXPECT_EQ(opened["lotto"], 1);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// --- the progress bars ---

TEST_F(EntranceTest, TheFruitAndPuzzleBarsCountKindsAndPiecesAndNeverPassTheirEnd) {
    Boot();
    const std::string fruitText = EntrancePath(E::FRUIT) + "/txt_content";
    const std::string puzzleText = EntrancePath(E::PUZZLE) + "/txt_content";
    const auto fill = [this](const std::string& entrance) { return At(entrance + "/img_bar")->Image()->fillAmount; };
    EXPECT_EQ(TextOf(fruitText), "0/30");
    EXPECT_EQ(TextOf(puzzleText), "0%");

    struct FruitCase {
        std::vector<int32_t> counts;
        const char* text;
        float fill;
    };
    std::vector<int32_t> twelve(30, 0);
    for (int32_t i = 0; i < 12; ++i) {
        twelve[static_cast<size_t>(i * 2)] = i + 1; // twelve kinds, one of them held many times
    }
    std::vector<int32_t> damaged = twelve;
    damaged[1] = -4;       // a count below zero holds nothing
    damaged.resize(34, 5); // counts past the thirty kinds are no kinds
    for (const FruitCase& c : {FruitCase{twelve, "12/30", 0.4f}, FruitCase{std::vector<int32_t>(30, 1), "30/30", 1.0f},
                               FruitCase{damaged, "12/30", 0.4f}}) {
        Player().FruitCount = c.counts;
        Save().SavePlayerData(true);
        EXPECT_EQ(TextOf(fruitText), c.text);
        EXPECT_NEAR(fill(EntrancePath(E::FRUIT)), c.fill, 1e-6f);
    }

    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    int32_t total = 0;
    for (const auto& [name, target] : config.PuzzleTarget) {
        total += target;
    }
    ASSERT_GT(total, 0);
    const auto setAll = [&](float share) {
        for (PuzzleData& puzzle : Player().PuzzleCount) {
            puzzle.Count = static_cast<int32_t>(std::lround(config.GetPuzzleTarget(puzzle.Name) * share));
        }
        Save().SavePlayerData(true);
    };
    setAll(1.0f);
    EXPECT_EQ(TextOf(puzzleText), "100%");
    EXPECT_FLOAT_EQ(fill(EntrancePath(E::PUZZLE)), 1.0f);
    setAll(3.0f);
    EXPECT_EQ(TextOf(puzzleText), "100%") << "never more";
    EXPECT_FLOAT_EQ(fill(EntrancePath(E::PUZZLE)), 1.0f);
    // One collection complete and another far past its end: only the complete one counts.
    setAll(0.0f);
    PuzzleData& first = Player().PuzzleCount.at(0);
    first.Count = config.GetPuzzleTarget(first.Name);
    Player().PuzzleCount.at(1).Count = config.GetPuzzleTarget(Player().PuzzleCount.at(1).Name);
    Player().PuzzleCount.at(1).Count *= 50;
    Save().SavePlayerData(true);
    const int32_t two = config.GetPuzzleTarget(first.Name) + config.GetPuzzleTarget(Player().PuzzleCount.at(1).Name);
    EXPECT_EQ(TextOf(puzzleText), std::to_string(two * 100 / total) + "%");
}

// --- the layouts ---

class LayoutByCards : public EntranceTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LayoutByCards, ARoundPlacesTheEntrancesByItsCardCountAndTheLobbyGetsThemBack) {
    Boot();
    ExpectLayout(E::LOBBY_LAYOUT);
    PlayClassicRound(GetParam());
    ExpectLayout(GetParam() == 1 ? E::ONE_CARD_LAYOUT : E::TWO_CARD_LAYOUT);
    // Given up through the pause dialog, back in the lobby.
    Back();
    ASSERT_TRUE(Until([] { return IsOpen("GamePausePanel"); }));
    Seconds(0.5f);
    Tap("Top/GamePause/node_main/btn_yes");
    ASSERT_TRUE(Until([] { return Game().CurrentSceneType() == ENUM_SCENE_TYPE::Lobby; }, 10.0f));
    ExpectLayout(E::LOBBY_LAYOUT);
}

INSTANTIATE_TEST_SUITE_P(Cards, LayoutByCards, ::testing::Values(1, 2, 4));

TEST_F(EntranceTest, TheNinetyBallScenesHideTheEntrancesAndTheLobbyShowsThemAgain) {
    Boot();
    for (const ENUM_SCENE_TYPE scene : {ENUM_SCENE_TYPE::UKBuyCard, ENUM_SCENE_TYPE::UKGame}) {
        Game().CurrentSceneType(scene);
        EXPECT_FALSE(Shown(EntrancePath(E::TASKS))) << ToString(scene);
        EXPECT_FALSE(Try("tap " + EntrancePath(E::TASKS)));
        EXPECT_EQ(Entrances()->Layout(), "");
    }
    Game().CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
    EXPECT_TRUE(Shown(EntrancePath(E::TASKS)));
    ExpectLayout(E::LOBBY_LAYOUT);
}

TEST_F(EntranceTest, TapsDoNothingWhileTheRoundIsWonOrPausedAndOpenTheTasksWhileItPlays) {
    Boot({.fps = 30.0f});
    PlayClassicRound(1);
    for (const ENUM_GAME_STATUS status : {ENUM_GAME_STATUS::Win, ENUM_GAME_STATUS::Pause}) {
        Game().GameStatus = status;
        Tap(EntrancePath(E::TASKS));
        Tap(EntrancePath(E::PUZZLE));
        Seconds(0.5f);
        EXPECT_FALSE(IsOpen("TaskPanel")) << ToString(status);
        EXPECT_FALSE(IsOpen("PuzzlePanel")) << ToString(status);
    }
    Game().GameStatus = ENUM_GAME_STATUS::Playing;
    Tap(EntrancePath(E::TASKS));
    ASSERT_TRUE(IsOpen("TaskPanel"));
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause) << "the tasks pause the round";
    Seconds(1.0f);
    Tap("Top/TaskPanel/node_main/btn_close");
    SkipInterstitial();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
}

// --- the look ---

// Everything a finger taps is large enough and on the canvas, the entrances overlap neither one another nor what
// the screen beneath shows, and every text fits in every language; in the lobby and in rounds of one and four
// cards, at both heights. ZEMBRIN_SHOT_DIR keeps the pictures, with every entrance lit and every dot showing.
TEST_F(EntranceTest, NothingOverlapsAndEveryTextFitsInEveryLanguageInTheThreeLayoutsAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        for (const int32_t cards : {0, 1, 4}) {
            SCOPED_TRACE(cards);
            Boot({.height = height});
            BindStandIns();
            E::Seams().Lotto = [] {};
            E::Seams().LottoWaiting = [] { return true; };
            Seconds(0.1f);
            Save().DailyTaskProgress(1);
            Player().CloverCount = 2;
            Player().SpinCount = 1;
            Player().FruitCount.assign(30, 0);
            std::fill_n(Player().FruitCount.begin(), 12, 1);
            Player().PuzzleCount.at(0).Count = 3;
            Save().SavePlayerData(false);
            std::vector<Node*> beneath;
            std::string layout = E::LOBBY_LAYOUT;
            if (cards == 0) {
                for (const char* part :
                     {"node_classic/node_cards", "node_classic/btn_addCard", "node_classic/item_scene", "btn_left",
                      "btn_right", "node_classic/btn_play", "node_bottom/node_gift", "node_bottom/node_sale",
                      "node_bottom/node_advertise"}) {
                    beneath.push_back(At(std::string("Background/LobbyPanel/") + part));
                }
            } else {
                PlayClassicRound(cards);
                Seconds(3.0f);
                // On a tall screen one card takes the whole width and leaves the entrances a row under the rail, and
                // a pair stands one above the other and leaves them the columns at the sides.
                layout = (cards == 1) == (height <= 1280.0f) ? E::ONE_CARD_LAYOUT : E::TWO_CARD_LAYOUT;
                const std::string screen = cards == 1 ? "Normal/GamePanel_1Card/" : "Normal/GamePanel_2Card/";
                for (const char* part : {"node_balls", "node_skill", "node_clover", "node_start"}) {
                    beneath.push_back(At(screen + part));
                }
                if (cards > 1) {
                    beneath.push_back(At(screen + "node_switch"));
                }
                for (const auto& card : Game().gameCards) {
                    if (card->transform.Get() && card->transform->ActiveInHierarchy()) {
                        beneath.push_back(card->transform.Get());
                    }
                }
            }
            ASSERT_EQ(Entrances()->Layout(), layout);
            for (int32_t i = 0; i < E::ENTRANCE_COUNT; ++i) {
                EXPECT_TRUE(DotShown(i)) << "every dot shows for the pictures: " << i;
            }
            Shot(std::string("entrances-") + (cards == 0 ? "lobby" : std::to_string(cards) + "cards") + "-" +
                 std::to_string(static_cast<int>(height)) + ".png");

            const float half = height / 2.0f;
            const float topBar = half - (height > 1280.0f ? 186.0f : 120.0f);
            for (int32_t i = 0; i < E::ENTRANCE_COUNT; ++i) {
                const Rect box = WorldBox(*At(EntrancePath(i)));
                EXPECT_GE(box.w, 48.0f);
                EXPECT_GE(box.h, 48.0f);
                EXPECT_GE(box.x, -360.0f) << i;
                EXPECT_LE(box.x + box.w, 360.0f) << i;
                EXPECT_GE(box.y, -half) << i;
                EXPECT_LE(box.y + box.h, topBar) << i;
                for (int32_t j = i + 1; j < E::ENTRANCE_COUNT; ++j) {
                    EXPECT_FALSE(Overlap(box, WorldBox(*At(EntrancePath(j))))) << i << " and " << j;
                }
                for (Node* part : beneath) {
                    ASSERT_NE(part, nullptr);
                    EXPECT_FALSE(Overlap(box, WorldBox(*part), 1.0f)) << i << " and " << part->Name();
                }
            }
            for (const int language : Localization::LANGUAGES) {
                SCOPED_TRACE(language);
                Singleton<Localization>::Instance().SetLanguage(language);
                std::vector<Node*> stack{Entrances()->Root()};
                while (!stack.empty()) {
                    Node* node = stack.back();
                    stack.pop_back();
                    for (const auto& child : node->Children()) {
                        stack.push_back(child.get());
                    }
                    const Engine::TextComponent* text = node->Text();
                    if (!text || !node->ActiveInHierarchy()) {
                        continue;
                    }
                    const Vec2 need = EnPreferredLayout::MeasureText(*text, 0.0f);
                    EXPECT_LE(need.x, node->Size().x) << node->PathFrom(Entrances()->Root()) << ": " << node->GetText();
                    EXPECT_LE(need.y, node->Size().y) << node->PathFrom(Entrances()->Root());
                    EXPECT_GE(text->fontSize, 20);
                }
            }
            Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        }
    }
}

} // namespace
} // namespace Zembrin
