// The top bar: its buttons by scene, what they open, the quit button and back key with and without a side
// attraction open, the counters that show a flown reward only once it has landed, the flight's path and timing,
// and its layout on both canvas shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AutomationDump.h"
#include "engine/headless/HeadlessHost.h"
#include "lobby/TopBarFixture.h"
#include "services/BIEvents.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EventTriggerListener.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;

// Runs the real bar in a windowless runtime, drives it with taps, scene changes and broadcast
// events, steps frames, then reads back the node tree, the log and the player record. Nodes are
// found by path, so renaming one in the prefab breaks these tests. Shared state such as the
// language sits in singletons, so the order of saves, broadcasts and frames inside a test matters.
// The flight formulas are also tested alone, without a bar. The last test starts the whole game
// from a script and judges it by the state files it dumps.
const std::string MAIN = "Top/TopPanel/node_main/";
// Parent of both the flying pictures ("item_fly") and the count pill ("txt_count"), so every
// search below filters by name as well as by visibility.
const std::string FLY = "TopEffect/node_fly";

// A side attraction: it tells the bar it opened, as the puzzle boxes, lotto, bubbles and fruit do. `asBase`
// names it as a BasePanel, otherwise as its own class.
class SideAttraction : public BasePanel {
public:
    bool asBase = false;
    void OpenPanel(const PanelArgs&) override {
        // The bar has to recognise the panel from a reference of either type. The round test sends
        // the panel's own class and the lobby test sends BasePanel, so both forms are covered.
        const EventValue self = asBase ? EventValue(ObjectRef::Of<BasePanel>(this)) : EventValue(ObjectRef::Of(this));
        MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL, EventData{self});
    }
};

class TopPanelTest : public Testing::TopBarTest {
protected:
    // Opens the panel on the popup canvas and waits until it has a root, since loading may take
    // several frames; one more frame lets the bar settle. EXPECT is used because gtest's ASSERT
    // macros cannot stand in a function that returns a value.
    std::shared_ptr<SideAttraction> OpenSide(bool asBase = false) {
        auto side = std::make_shared<SideAttraction>();
        side->asBase = asBase;
        Ui().NewPanel(UI_CANVAS_TYPE::Popup, "Panels/Dialog/SampleDialog", side);
        EXPECT_TRUE(FramesUntil([&] { return side->Root() != nullptr; }));
        Frame();
        return side;
    }
    // Only broadcasts; it steps no frame. A caller that needs the effects of a later frame, such
    // as a closed panel being cleared away, must step one itself.
    void BackKey() { MyEventHandler::Brocast(ConstData::EVENTS_ON_BACKKEY_DOWN, MyEventHandler::ALL, EventData{}); }
    // The flying icons (the pooled pictures in the air, without the one waiting at the target).
    std::vector<Node*> ShownIcons() {
        // The picture waiting at the target has the same name and is active too, so it is part of
        // the result: callers expect the icons in the air plus one. Pooled pictures stay children
        // of this node while inactive, hence the ActiveSelf test.
        std::vector<Node*> icons;
        for (const auto& child : At(FLY).Children()) {
            if (child->Name() == "item_fly" && child->ActiveSelf() && !child->IsDestroyed()) {
                icons.push_back(child.get());
            }
        }
        return icons;
    }
    // True when the panel was asked for: it is open or waiting, or its placeholder said it is not built yet.
    bool Asked(const std::string& panel) {
        // Both lists are searched because a panel that was just requested can still be queued. The
        // warning in the log counts as well, which keeps the button tests valid for panels that
        // have only a placeholder.
        for (const auto* list : {&Ui().openedPanel, &Ui().waitPanel}) {
            for (const auto& open : *list) {
                if (open->ClassName() == panel) {
                    return true;
                }
            }
        }
        return Logged(Engine::LogKind::Warning, panel + " is not built yet");
    }
    // The four values go by position: source handle, icon name, amount, target. A null source
    // sends an empty handle, and leaving out the target sends an empty value, so the bar picks the
    // counter from the icon name.
    void Fly(Node* source, const char* icon, float amount, EventValue target = {}) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                                EventData{EventValue(source ? source->Handle() : Engine::NodeHandle()),
                                          EventValue(std::string_view(icon)), EventValue(amount), target});
    }
    // World coordinates have their origin in the middle of the canvas with y upwards, so the 720
    // wide canvas runs from x = -360 to 360.
    Node& Source(Vec2 world) {
        Node* node = runtime->Canvas().Find("Normal")->CreateChild("source");
        node->SetWorldPosition(world);
        return *node;
    }
};

struct SceneButtons {
    ENUM_SCENE_TYPE scene;
    bool setting, shop, quit;
    int settingIndex; // 0 first, -1 last, other: unchanged
};

TEST_F(TopPanelTest, TheButtonsFollowTheSceneAndTheSettingsButtonMovesToItsEnd) {
    OpenBar();
    // The number of children is the same in every scene, because buttons are hidden rather than
    // removed; one reading therefore serves all rows.
    const int lastIndex = static_cast<int>(At(MAIN + "btn_setting").Parent()->ChildCount()) - 1;
    // The order of the rows matters. The first scene moves the settings button to the end, so the
    // lobby row proves that it comes back to index 0. The 9 in the round rows matches neither
    // check below, so no position is tested while the button is hidden.
    for (const SceneButtons& row : {SceneButtons{ENUM_SCENE_TYPE::UKBuyCard, true, false, false, -1},
                                    SceneButtons{ENUM_SCENE_TYPE::Lobby, true, true, false, 0},
                                    SceneButtons{ENUM_SCENE_TYPE::ClassicGame, false, false, true, 9},
                                    SceneButtons{ENUM_SCENE_TYPE::UKGame, false, false, true, 9}}) {
        SCOPED_TRACE(static_cast<int>(row.scene));
        // No frame is stepped before the checks, so the bar must react inside the scene change
        // itself.
        Game().CurrentSceneType(row.scene);
        EXPECT_EQ(Shown(MAIN + "btn_setting"), row.setting);
        EXPECT_EQ(Shown(MAIN + "btn_shop"), row.shop);
        EXPECT_EQ(Shown(MAIN + "btn_quit"), row.quit);
        if (row.settingIndex == 0) {
            EXPECT_EQ(At(MAIN + "btn_setting").SiblingIndex(), 0);
        } else if (row.settingIndex == -1) {
            EXPECT_EQ(At(MAIN + "btn_setting").SiblingIndex(), lastIndex);
        }
    }
    // The row is laid out again: in the lobby the settings button is at the left end, the shop at the right.
    Game().CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
    // Sibling order alone would not prove the picture, so positions are compared as well. They too
    // are read without a frame in between, which requires the row to be laid out by the time a
    // position is asked for.
    EXPECT_LT(At(MAIN + "btn_setting").WorldPosition().x, At(MAIN + "node_coin").WorldPosition().x);
    EXPECT_GT(At(MAIN + "btn_shop").WorldPosition().x, At(MAIN + "node_cash").WorldPosition().x);
    Game().CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
    EXPECT_GT(At(MAIN + "btn_setting").WorldPosition().x, At(MAIN + "node_cash").WorldPosition().x);
}

TEST_F(TopPanelTest, TheSettingsShopAndCounterButtonsOpenTheirPanelsWithTheirAnalytics) {
    OpenBar();
    // Each button's panel opens (and is closed again, so the next button is not under its mask).
    auto opens = [this](const std::string& button, const std::string& panel) {
        SCOPED_TRACE(button);
        Tap(At(MAIN + button));
        EXPECT_TRUE(FramesUntil([&] { return Asked(panel); }, 2.0f)) << panel;
        // Several buttons lead to the same ShopPanel. Closing it after each tap makes the next tap
        // open it afresh; the frame afterwards lets the close take effect.
        for (const auto& open : Ui().openedPanel) {
            if (open->ClassName() == panel) {
                open->Close();
            }
        }
        Frame();
    };
    opens("btn_setting", "SettingPanel");
    EXPECT_TRUE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::CLICK_LOBBY_MENU_BUTTON));
    opens("btn_shop", "ShopPanel");
    EXPECT_TRUE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::CLICK_LOBBY_STORE_BUTTON));
    // This check has to stand before the tickets counter is tapped. The shop button and the
    // counter open the same panel, and only the logged event tells them apart.
    EXPECT_FALSE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::CLICK_LOBBY_TICKETS_BUTTON));
    opens("node_tickets", "ShopPanel");
    EXPECT_TRUE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::CLICK_LOBBY_TICKETS_BUTTON));
    opens("node_coin", "ShopPanel");
}

TEST_F(TopPanelTest, TheBackKeyDoesNothingWhileTheQuitButtonIsHidden) {
    OpenBar();
    // The status says Playing but the scene is still the lobby, so the quit button stays hidden.
    // That isolates the rule: the button's visibility decides whether the key acts, not the game
    // status.
    Game().GameStatus = ENUM_GAME_STATUS::Playing; // as if a round were running behind the lobby
    Game().gamePanel = &screen;
    BackKey();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_EQ(screen.pauseDialogs, 0);
}

TEST_F(TopPanelTest, TheLeaveBoxReadsInFullInEveryLanguageAndNoClosesIt) {
    OpenBar();
    const std::string box = "Balloon/TipsPanel/node_main/";
    for (int language : Localization::LANGUAGES) {
        SCOPED_TRACE(language);
        Singleton<Localization>::Instance().SetLanguage(language);
        TopBar()->AskToLeave();
        TopBar()->AskToLeave(); // asked twice: one box
        // The box is opened over several frames, so the test waits for its button rather than for
        // a fixed time; without the box there is nothing to measure, hence the ASSERT.
        ASSERT_TRUE(FramesUntil([&] { return Shown(box + "btn_no"); }, 2.0f));
        Frame(); // admitted
        const std::vector<std::string> open = OpenClasses();
        EXPECT_EQ(std::count(open.begin(), open.end(), "TipsPanel"), 1);
        for (const char* path : {"txt_title", "txt_content", "btn_ok/txt_content", "btn_no/txt_content"}) {
            const Node& node = At(box + path);
            // Wrapped text is measured at the node's own width, so a long translation shows up as
            // extra height. Unwrapped text is measured with 0, meaning no width limit, and its
            // width is checked separately. Half a pixel of tolerance absorbs rounding.
            const Vec2 need = EnPreferredLayout::MeasureText(*node.Text(), node.Text()->wrap ? node.Size().x : 0.0f);
            if (!node.Text()->wrap) {
                EXPECT_LE(need.x, node.Size().x + 0.5f) << path;
            }
            EXPECT_LE(need.y, node.Size().y + 0.5f) << path;
        }
        if (language == Localization::ENGLISH) {
            EXPECT_EQ(At(box + "txt_content").GetText(), "Leave the game?\nEverything you have won is saved.");
            Seconds(0.5f);
            Shot("leave-box.png");
        }
        Seconds(0.5f);
        Tap(At(box + "btn_no"));
        Frame();
        EXPECT_FALSE(Ui().IsPanelExist("TipsPanel"));
        // "No" must only close the box. The same box leads to quitting through its other button,
        // so the quit request is checked in each language round.
        EXPECT_FALSE(runtime->QuitRequested());
    }
    // The language lives in a singleton, so it is set back rather than left at the last one of the
    // loop.
    Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
}

// The back key and the quit button take the same way.
class TopPanelQuitTest : public TopPanelTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter picks the input: true taps the button, false sends the key. The key path adds
    // a frame because the broadcast alone steps none, so that both ways are judged after the panel
    // has had time to close.
    void Quit() {
        if (GetParam()) {
            Tap(At(MAIN + "btn_quit"));
        } else {
            BackKey();
            Frame();
        }
    }
};

TEST_P(TopPanelQuitTest, InARoundOnePressClosesTheSideAttractionOnlyAndTheNextPausesTheRound) {
    OpenBar();
    PlayingRound();
    auto side = OpenSide();
    EXPECT_TRUE(Shown(MAIN + "btn_quit"));
    // The bar remembers the panel it was told about in the open event. This pointer is what the
    // quit action closes first.
    EXPECT_EQ(TopBar()->PeripheralsPanel(), side.get());

    // The first press must be used up by the side attraction. If it also reached the round, the
    // status would already be Pause and the dialog count 1.
    Quit();
    EXPECT_TRUE(side->IsClosed());
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_EQ(screen.pauseDialogs, 0);
    // The round goes on, so closing the side attraction must bring back the round's buttons and
    // not the lobby's.
    EXPECT_TRUE(Shown(MAIN + "btn_quit"));
    EXPECT_FALSE(Shown(MAIN + "btn_setting"));

    Quit();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_EQ(screen.pauseDialogs, 1);
}

TEST_P(TopPanelQuitTest, InTheLobbyItClosesTheSideAttractionAndBringsTheSettingsAndShopBack) {
    OpenBar();
    auto side = OpenSide(/*asBase=*/true);
    // An open side attraction swaps the lobby's buttons for the quit button even though the scene
    // has not changed, so visibility depends on both the scene and the remembered panel.
    EXPECT_TRUE(Shown(MAIN + "btn_quit"));
    EXPECT_FALSE(Shown(MAIN + "btn_setting"));
    EXPECT_FALSE(Shown(MAIN + "btn_shop"));
    Quit();
    EXPECT_TRUE(side->IsClosed());
    EXPECT_TRUE(Shown(MAIN + "btn_setting"));
    EXPECT_TRUE(Shown(MAIN + "btn_shop"));
    EXPECT_FALSE(Shown(MAIN + "btn_quit"));
    // Showing the settings button again is not enough: it must also stand at the left end, as a
    // plain change to the lobby would put it.
    EXPECT_EQ(At(MAIN + "btn_setting").SiblingIndex(), 0);
}

// Bool() yields false and then true, so each TEST_P above runs once with the key and once with the
// button. The lambda turns the value into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(KeyAndButton, TopPanelQuitTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "QuitButton" : "BackKey"; });

TEST_F(TopPanelTest, ASideAttractionThatClosesByItselfGivesTheLobbyItsButtonsBack) {
    OpenBar();
    auto side = OpenSide();
    // Nobody presses quit here, so the bar has to notice the close by itself. It must also drop
    // its pointer; otherwise the next quit would go to a panel that is already closed.
    side->Close();
    Frame();
    EXPECT_TRUE(Shown(MAIN + "btn_setting"));
    EXPECT_FALSE(Shown(MAIN + "btn_quit"));
    EXPECT_EQ(TopBar()->PeripheralsPanel(), nullptr);
}

TEST_F(TopPanelTest, QuitInARoundWithoutASideAttractionOpensThePauseDialog) {
    OpenBar();
    PlayingRound();
    Tap(At(MAIN + "btn_quit"));
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_EQ(screen.pauseDialogs, 1);
}

TEST_F(TopPanelTest, TheCountersShowTheRecordAndChangeOnlyOnAnUndelayedSave) {
    // The record is filled before the bar opens, because the counters take their first values from
    // it at that moment.
    Player().Coin = 1234;
    Player().UKTickets = 56;
    Player().Cash = 2.5f;
    OpenBar();
    EXPECT_EQ(At(MAIN + "node_coin/txt_content").GetText(), "1,234");
    EXPECT_EQ(At(MAIN + "node_tickets/txt_content").GetText(), "56");
    EXPECT_EQ(At(MAIN + "node_cash/txt_content").GetText(), "2.5");

    Player().UKTickets = 50;
    Player().Cash = 1.23456f;
    // With true the save is delayed and the counters keep the old values. The wealth event that
    // follows must not refresh them either, so a reward in flight is not given away early.
    Singleton<MySaveManager>::Instance().SavePlayerData(true);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH, MyEventHandler::ALL, EventData{});
    EXPECT_EQ(At(MAIN + "node_tickets/txt_content").GetText(), "56");
    Singleton<MySaveManager>::Instance().SavePlayerData(false); // as buying 90-ball cards does
    EXPECT_EQ(At(MAIN + "node_tickets/txt_content").GetText(), "50");
    // Cash is rounded to at most three decimals, 1.23456 to 1.235, and trailing zeros are dropped,
    // as "2.5" above shows.
    EXPECT_EQ(At(MAIN + "node_cash/txt_content").GetText(), "1.235");
}

TEST_F(TopPanelTest, TheCountersWriteTheirNumbersAsTheChosenLanguageDoes) {
    Player().Coin = 12345;
    Player().UKTickets = 1000;
    Player().Cash = 1234.5f;
    OpenBar();
    Localization& texts = Singleton<Localization>::Instance();
    struct Case {
        int language;
        const char* coins;
        const char* tickets;
        const char* cash;
    };
    // The bytes C2 A0 are a no-break space in UTF-8. The literals are cut after them because a hex
    // escape takes in every hex digit that follows: written in one piece, the digits of "345"
    // would become part of the escape.
    for (const Case& c : {Case{Localization::FRENCH,
                               "12\xC2\xA0"
                               "345",
                               "1\xC2\xA0"
                               "000",
                               "1\xC2\xA0"
                               "234,5"},
                          Case{Localization::TURKISH, "12.345", "1.000", "1.234,5"},
                          Case{Localization::ENGLISH, "12,345", "1,000", "1,234.5"}}) {
        SCOPED_TRACE(c.language);
        // The counters must rewrite themselves as soon as the language changes, since no frame is
        // stepped before they are read. English comes last, so the singleton ends in that
        // language.
        texts.SetLanguage(c.language);
        EXPECT_EQ(At(MAIN + "node_coin/txt_content").GetText(), c.coins);
        EXPECT_EQ(At(MAIN + "node_tickets/txt_content").GetText(), c.tickets);
        EXPECT_EQ(At(MAIN + "node_cash/txt_content").GetText(), c.cash);
    }
}

TEST_F(TopPanelTest, AFlightOfCoinsLandsOnTheCoinCounterWhichShowsTheNewTotalOnlyThen) {
    Player().Coin = 500;
    OpenBar();
    Node& coin = At(MAIN + "node_coin/img_icon");
    Node& source = Source({0.0f, -300.0f});
    // The record already holds 600 here while the counter still reads 500. The delayed save opens
    // that gap, and the end of the flight closes it.
    Player().Coin += 100; // the gift box pays, saves with a delay and sends the flight
    Singleton<MySaveManager>::Instance().SavePlayerData(true);
    Fly(&source, "icon_coin", 100.0f);
    // The flight's length as a share of the canvas width. All flight times scale with it, so a
    // flight over half the width takes half as long.
    const float d = (coin.WorldPosition() - source.WorldPosition()).Length() / 720.0f;
    // Counted from the start of the flight: the first icon arrives and is released, then the pill
    // counts up, then it shrinks. The counter may change only after all three.
    const float landed = TopPanel::FLY_RELEASE_TIME * d + TopPanel::COUNT_UP_SECONDS + TopPanel::COUNT_SHRINK_SECONDS;

    Seconds(0.3f);
    // Launches 0.07 s apart come at 0, 0.07, 0.14, 0.21 and 0.28 s, which makes five by 0.3 s.
    ASSERT_EQ(ShownIcons().size(), 1u + 5u) << "the one at the target and the five launched by 0.28 s";
    // The icons head for the coin counter, and the picture waiting there sits on it; the count's pill waits for
    // them, so it never shows "+0".
    const auto shownLabel = [&]() -> Node* {
        for (const auto& child : At(FLY).Children()) {
            if (child->Name() == "txt_count" && child->ActiveSelf()) {
                return child.get();
            }
        }
        return nullptr;
    };
    EXPECT_EQ(shownLabel(), nullptr);
    const auto atTarget = [&] {
        return std::count_if(At(FLY).Children().begin(), At(FLY).Children().end(), [&](const auto& child) {
            return child->Name() == "item_fly" && child->ActiveSelf() &&
                   (child->WorldPosition() - coin.WorldPosition()).Length() < 1.0f;
        });
    };
    // Only the waiting picture is on the counter at 0.3 s; a second one would mean that an icon
    // had landed too early.
    EXPECT_EQ(atTarget(), 1);

    // Brings the clock to 0.1 s before the expected landing, and the 0.2 s step below to 0.1 s
    // after it. The two checks thus fix the moment of the change to within a tenth of a second on
    // either side.
    Seconds(landed - 0.3f - 0.1f);
    EXPECT_EQ(At(MAIN + "node_coin/txt_content").GetText(), "500") << "still counting up";
    Node* label = shownLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+100");
    Seconds(0.2f);
    EXPECT_EQ(At(MAIN + "node_coin/txt_content").GetText(), "600");
    Seconds(0.3f);
    EXPECT_TRUE(ShownIcons().empty()) << "everything back in the pool";
    EXPECT_FALSE(label->ActiveSelf());
    // Thirteen launches, from 0 to 0.84 s in steps of 0.07 s, plus the waiting picture make
    // fourteen returned to the pool.
    EXPECT_GE(Game().IdleCount(TopPanel::FLY_ITEM_KEY), 14u);

    // A second flight reuses the pooled pictures instead of making new ones.
    const size_t children = At(FLY).ChildCount();
    Fly(&source, "icon_cash", 0.5f);
    Seconds(1.0f);
    EXPECT_EQ(At(FLY).ChildCount(), children);
}

TEST_F(TopPanelTest, TheCountUpShowsEachCurrencyInItsOwnFormatAndOtherPicturesFlyToTheCoins) {
    OpenBar();
    struct Row {
        const char* icon;
        float amount;
        const char* shows;
        const char* target;
        float scale;
        const char* sprite;
    };
    // A picture that is no currency shows no count at all ("" below).
    for (const Row& row : {Row{"icon_cash", 0.25f, "+0.25", "node_cash", 0.45f, "Common/icon_cash2"},
                           Row{"icon_tickets", 3.0f, "+3", "node_tickets", 0.45f, "Common/icon_tickets"},
                           Row{"icon_coin", 12500.0f, "+12,500", "node_coin", 0.45f, "Common/icon_coin"},
                           Row{"icon_clover", 2.0f, "", "node_coin", 0.9f, "Common/icon_clover"}}) {
        SCOPED_TRACE(row.icon);
        // Without a source the flight starts from the middle of the canvas, which is why the
        // timing below measures from an empty Vec2.
        Fly(nullptr, row.icon, row.amount);
        Frame();
        Node* waiting = nullptr;
        const Vec2 target = At(MAIN + row.target + "/img_icon").WorldPosition();
        const auto shownLabel = [&]() -> Node* {
            for (const auto& child : At(FLY).Children()) {
                if (child->ActiveSelf() && child->Name() == "txt_count") {
                    return child.get();
                }
            }
            return nullptr;
        };
        // One frame after the start the launched icons are still near the middle, so only the
        // waiting picture can be within a pixel of the counter.
        for (const auto& child : At(FLY).Children()) {
            if (child->ActiveSelf() && child->Name() == "item_fly" &&
                (child->WorldPosition() - target).Length() < 1.0f) {
                waiting = child.get();
            }
        }
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->Image()->sprite, row.sprite);
        EXPECT_FLOAT_EQ(waiting->scale.x, row.scale);
        // Frame by frame up to the end of the count-up: the pill never reads "+0".
        const float countEnd = TopPanel::FLY_RELEASE_TIME * TopPanel::FlightSeconds({}, target, 720.0f) +
                               TopPanel::COUNT_UP_SECONDS + 0.05f;
        for (float t = 0.0f; t < countEnd; t += 1.0f / 60.0f) {
            Frame();
            // Before the first icon lands there is no pill, and for the clover there never is one;
            // the text is checked only in frames that show it.
            if (Node* label = shownLabel()) {
                EXPECT_NE(label->GetText(), "+0");
                EXPECT_NE(label->GetText(), "");
            }
        }
        Node* label = shownLabel();
        if (*row.shows == '\0') {
            EXPECT_EQ(label, nullptr);
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_NEAR(label->WorldPosition().x, target.x + 64.0f, 0.5f);
            EXPECT_EQ(label->GetText(), row.shows);
        }
        // Lets this flight clear away completely. Otherwise the next row's searches could find
        // this row's pill or picture.
        Seconds(1.5f);
    }
}

TEST(TopPanelFlightPath, ItStartsAndEndsWhereItShouldAndEasesUpAndDown) {
    const Vec2 start{-200.0f, -400.0f};
    const Vec2 target{150.0f, 500.0f};
    // The third argument is a time for a full-length flight, running from 0 to 1.3. At half of it,
    // 0.65, the height must be halfway: (-400 + 500) / 2 = 50.
    EXPECT_EQ(TopPanel::FlightPosition(start, target, 0.0f), start);
    EXPECT_NEAR(TopPanel::FlightPosition(start, target, 1.3f).x, target.x, 1e-3f);
    EXPECT_NEAR(TopPanel::FlightPosition(start, target, 1.3f).y, target.y, 1e-3f);
    EXPECT_NEAR(TopPanel::FlightPosition(start, target, 0.65f).y, 50.0f, 1e-3f);
    // Slow up and down at both ends, fastest in the middle; steady across.
    const auto dy = [&](float s) {
        // How far the height moves in a hundredth of a second. At both ends it must be less than a
        // tenth of what it is near the middle.
        return TopPanel::FlightPosition(start, target, s + 0.01f).y - TopPanel::FlightPosition(start, target, s).y;
    };
    EXPECT_LT(dy(0.0f), dy(0.6f) / 10.0f);
    EXPECT_LT(dy(1.28f), dy(0.66f) / 10.0f);
    const float dx1 =
        TopPanel::FlightPosition(start, target, 0.11f).x - TopPanel::FlightPosition(start, target, 0.1f).x;
    const float dx2 =
        TopPanel::FlightPosition(start, target, 1.01f).x - TopPanel::FlightPosition(start, target, 1.0f).x;
    EXPECT_NEAR(dx1, dx2, 1e-3f);
    // Gives the distance divided by the width, 720 / 720 = 1.0. It is a factor for the flight
    // times and not the flight time itself, which for the whole width is 1.3 s.
    EXPECT_FLOAT_EQ(TopPanel::FlightSeconds(start, start + Vec2{720.0f, 0.0f}, 720.0f), 1.0f);
}

TEST_F(TopPanelTest, AFlightAcrossTheWholeWidthTakesOnePointThreeSecondsForEachIcon) {
    OpenBar();
    Node& source = Source({-360.0f, 0.0f});
    // An explicit target replaces the counter that the icon name would choose. Source and target
    // lie on the same height at the two edges, so the path is exactly 720 long and level.
    Fly(&source, "icon_coin", 10.0f, EventValue(Engine::Vec3{360.0f, 0.0f, 0.0f}));
    Seconds(0.2f);
    // The leading icon: the one furthest along.
    const auto lead = [&] {
        Node* best = nullptr;
        for (Node* icon : ShownIcons()) {
            // The bound of 359 leaves out the picture waiting at x = 360, which would otherwise
            // win as the furthest along.
            if (icon->WorldPosition().x < 359.0f && (!best || icon->WorldPosition().x > best->WorldPosition().x)) {
                best = icon;
            }
        }
        return best;
    };
    Node* first = lead();
    ASSERT_NE(first, nullptr);
    const Vec2 a = first->WorldPosition();
    // The same icon is followed from 0.2 s to 0.7 s after the start, well before its release at
    // 1.25 s. In that half second it should cover 720 * 0.5 / 1.3, about 276.9 pixels.
    Seconds(0.5f);
    const Vec2 b = first->WorldPosition();
    // 720 pixels in 1.3 s at a steady pace, on a level path.
    EXPECT_NEAR(b.x - a.x, 720.0f * 0.5f / 1.3f, 1.0f);
    EXPECT_NEAR(b.y, 0.0f, 1e-3f);
    // The last icon leaves 0.84 s after the first and goes back to the pool 1.25 s after its launch.
    Seconds(0.84f + 1.25f - 0.7f - 0.05f);
    // The clock stands at 2.04 s. The last icon goes back at 0.84 + 1.25 = 2.09 s, so it is still
    // shown here and gone at 2.14 s, after the next step.
    EXPECT_EQ(ShownIcons().size(), 2u) << "the last flying icon and the one at the target";
    Seconds(0.1f);
    EXPECT_EQ(ShownIcons().size(), 1u);
}

TEST_F(TopPanelTest, ALongNumberShrinksToFitItsCounter) {
    Player().Coin = 123456789;
    OpenBar();
    Node& txt = At(MAIN + "node_coin/txt_content");
    // Two steps to make it fit: the font shrinks first, and when even the smallest size is too
    // wide with group marks, the marks are dropped. The plain digits then fit at a size between
    // the two limits.
    EXPECT_EQ(txt.GetText(), "123456789") << "too long with its group marks even at the smallest size";
    EXPECT_GE(txt.Text()->fontSize, TopPanel::COUNTER_MIN_FONT_SIZE);
    EXPECT_LT(txt.Text()->fontSize, TopPanel::COUNTER_FONT_SIZE);
    EXPECT_LE(EnPreferredLayout::MeasureText(*txt.Text(), 0.0f).x, txt.Size().x) << txt.Text()->fontSize;
}

// Nothing overlaps, every text fits, every button is big enough for a finger and the bar stays on the canvas,
// in the lobby and in a round, at 720x1280 and 720x1600 (where it moves below the notch).
TEST_F(TopPanelTest, TheLayoutFitsBothCanvasShapesInTheLobbyAndInARound) {
    float lobbyTop[2] = {};
    int shape = 0;
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        // Starts over with the given canvas height, so player values, background and bar all have
        // to be set up again inside the loop.
        Restart(height);
        Player().Coin = 1234567;
        Player().UKTickets = 99999;
        Player().Cash = 123.456f;
        Node* background = runtime->Canvas().Find("Background")->CreateChild("sky");
        // Anchors at opposite corners with no size offset stretch the picture over its whole
        // parent, whatever the canvas height.
        background->anchorMin = {0, 0};
        background->anchorMax = {1, 1};
        background->sizeDelta = {0, 0};
        background->AddImage().sprite = "Common/panel_bg";
        OpenBar();
        for (const ENUM_SCENE_TYPE scene : {ENUM_SCENE_TYPE::Lobby, ENUM_SCENE_TYPE::ClassicGame}) {
            Game().CurrentSceneType(scene);
            Frame();
            std::vector<Node*> shown;
            for (const auto& child : At("Top/TopPanel/node_main").Children()) {
                if (child->ActiveSelf()) {
                    shown.push_back(child.get());
                }
            }
            // The three counters are always there. The lobby adds settings and shop, which makes
            // five; a round adds only the quit button, which makes four.
            ASSERT_EQ(shown.size(), scene == ENUM_SCENE_TYPE::Lobby ? 5u : 4u);
            for (size_t i = 0; i < shown.size(); ++i) {
                const Rect box = WorldBox(*shown[i]);
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    EXPECT_FALSE(Overlap(box, WorldBox(*shown[j]))) << shown[i]->Name() << " " << shown[j]->Name();
                }
                EXPECT_GE(box.x, -360.0f) << shown[i]->Name();
                EXPECT_LE(box.x + box.w, 360.0f) << shown[i]->Name();
                // A box's x and y are its lower left corner, so y + h is the top edge, compared
                // with the upper edge of the canvas at half its height.
                EXPECT_LE(box.y + box.h, height / 2.0f) << shown[i]->Name();
                EXPECT_GE(std::min(box.w, box.h), 48.0f) << shown[i]->Name();
                // Only the counters have this text; for plain buttons Find returns null and the
                // text checks are skipped.
                if (Node* txt = shown[i]->Find("txt_content")) {
                    const Vec2 need = EnPreferredLayout::MeasureText(*txt->Text(), 0.0f);
                    EXPECT_LE(need.x, txt->Size().x) << shown[i]->Name();
                    EXPECT_LE(need.y, txt->Size().y) << shown[i]->Name();
                    EXPECT_FALSE(Overlap(WorldBox(*txt), WorldBox(*shown[i]->Find("img_icon"))));
                }
            }
            if (scene == ENUM_SCENE_TYPE::Lobby) {
                // Distance from the top of the canvas down to the bar's lower edge. The bar is
                // equally high on both shapes, so the difference between the two values is how far
                // it moved down.
                lobbyTop[shape] = height / 2.0f - WorldBox(At("Top/TopPanel/node_main")).y;
            }
            const std::string tag = std::to_string(static_cast<int>(height));
            Shot(std::string("topbar-") + (scene == ENUM_SCENE_TYPE::Lobby ? "lobby-" : "round-") + tag + ".png");
        }
        // A flight in the air from the middle of the screen, for the picture.
        Node& source = Source({-120.0f, -200.0f});
        Fly(&source, "icon_coin", 250.0f);
        Seconds(0.55f);
        Shot("topbar-flight-" + std::to_string(static_cast<int>(height)) + ".png");
        ++shape;
    }
    EXPECT_NEAR(lobbyTop[1] - lobbyTop[0], 66.0f, 0.5f) << "below the notch on the tall screen";
}

// --- the back key in the lobby, in the game as it runs ---

// One start of the game on a fresh data folder, running `script` in the automation host; its exit code and error.
std::pair<int, std::string> PlayLobbyScript(const std::filesystem::path& dir, const std::string& script) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "lobby.script";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the host opens it.
    std::ofstream(file) << script;
    TestReset();
    Engine::RuntimeOptions options;
    options.dataDir = dir / "data";
    options.seed = 7;
    // Keeps settings from the machine's environment out of the run, which together with the fixed
    // seed and the fresh data folder makes it repeatable.
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime runtime(options);
    runtime.MakeCurrent();
    Main game;
    Engine::HeadlessOptions headless;
    headless.script = file;
    // Pictures and state dumps both go here. The test that reads them must choose its folder by
    // the same rule.
    headless.screenshotDir = std::getenv("ZEMBRIN_SHOT_DIR") ? std::getenv("ZEMBRIN_SHOT_DIR") : dir.string();
    headless.dumpProvider = AutomationDump::Fill;
    Engine::HeadlessHost host(runtime, game, headless);
    const int code = host.Run();
    std::pair<int, std::string> result{code, host.LastError()};
    // The singletons are cleared while the runtime still exists; it is destroyed only when the
    // function returns. The error text has been copied out before that.
    TestReset();
    return result;
}

int OpenPanels(const std::filesystem::path& dump, const std::string& cls) {
    std::ifstream in(dump);
    // A missing or broken dump makes the parser throw, which fails the test; it cannot pass for a
    // count of 0.
    const nlohmann::json state = nlohmann::json::parse(in);
    return static_cast<int>(std::count_if(state["panels"].begin(), state["panels"].end(),
                                          [&](const nlohmann::json& p) { return p["class"] == cls; }));
}

TEST(LobbyBackKey, InTheLobbyTheBackKeyAsksToLeaveAndYesSavesAndQuits) {
    const std::filesystem::path dir = Testing::MakeTempDir("lobby-back");
    const std::filesystem::path shots = std::getenv("ZEMBRIN_SHOT_DIR") ? std::getenv("ZEMBRIN_SHOT_DIR") : dir;
    // Every dump is a checkpoint read after the run. The last one stands behind the tap on "yes",
    // so it is written only if the game failed to quit.
    const auto [code, error] = PlayLobbyScript(dir, R"(wait 0.5
tap Popup/PrivacyPanel/node_main/btn_close
wait 2
# With the settings above the lobby the top bar's rule stands: the back key does nothing.
tap Top/TopPanel/node_main/btn_setting
wait 1
key back
wait 0.5
dump back-settings.json
tap Top/SettingPanel/btn_close
wait 1
# In the lobby with nothing above it: one box, however often the key is pressed.
key back
key back
wait 0.5
dump back-asked.json
shot back-leave.png
tap Balloon/TipsPanel/node_main/btn_no
wait 0.5
dump back-stayed.json
key back
wait 0.5
tap Balloon/TipsPanel/node_main/btn_ok
wait 0.5
dump back-never.json
)");
    // The dumps mean something only if the script ran through, so a failed run stops here and
    // shows the host's error.
    ASSERT_EQ(code, 0) << error;
    EXPECT_EQ(OpenPanels(shots / "back-settings.json", "TipsPanel"), 0);
    EXPECT_EQ(OpenPanels(shots / "back-settings.json", "SettingPanel"), 1);
    EXPECT_EQ(OpenPanels(shots / "back-asked.json", "TipsPanel"), 1);
    EXPECT_EQ(OpenPanels(shots / "back-stayed.json", "TipsPanel"), 0);
    EXPECT_EQ(OpenPanels(shots / "back-stayed.json", "LobbyPanel"), 1) << "\"no\" stays in the lobby";
    EXPECT_FALSE(std::filesystem::exists(shots / "back-never.json")) << "\"yes\" quits: the script went no further";
    // The record is on disk, as the next start reads it.
    std::ifstream prefs(dir / "data" / "prefs.json");
    ASSERT_TRUE(prefs.good());
    const nlohmann::json stored = nlohmann::json::parse(prefs);
    EXPECT_TRUE(stored.contains(ConstData::PLAYERPREFS_LOCAL_DATA));
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    // Pictures kept in the folder go too, unless the environment variable sent them elsewhere.
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace Zembrin
