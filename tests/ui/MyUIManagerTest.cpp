// The panel manager: layers, the deferred admit and remove lists, closing once, going back to the lobby, the
// automation dump's panels.
#include <gtest/gtest.h>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "engine/core/NodeTweens.h"
#include "round/MyGameManager.h"
#include "ui/UiTestFixture.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

using Testing::ProbePanel;

// Stand-ins for the game's panels, by the class names the manager knows.
class LobbyPanel : public ProbePanel {};
class TopPanel : public ProbePanel {};
class PeripheralsEntrancePanel : public ProbePanel {};
class ClassicGamePanel : public ProbePanel {};
class GamePausePanel : public ProbePanel {};
class RewardPanel : public ProbePanel {};
class SpinPanel : public ProbePanel {};

// Open without a path uses one shared template, whose root is named "Plain". A template that is
// not cached needs two frames, one to start the load and one to build and admit the panel, hence
// the many Frame(2) calls. Once it is cached, Open builds the panel at once and the next frame
// admits it.
class MyUIManagerTest : public Testing::UiTest {};

// The position in LAYER_NAMES, the value of UI_CANVAS_TYPE and the child index on the canvas are
// one and the same number. A layer added or moved in one of them has to be changed in the others
// too.
TEST_F(MyUIManagerTest, InitPutsTheScenesLayersDirectlyOnTheCanvasInLayerOrder) {
    // The fixture scene lists them out of order.
    const Engine::Node& canvas = runtime->Canvas();
    // An ASSERT, because the loop below dereferences the child at each of the seven positions.
    ASSERT_EQ(canvas.ChildCount(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(MyUIManager::LAYER_NAMES[i]);
        const Engine::Node* layer = canvas.Child(static_cast<size_t>(i));
        EXPECT_EQ(layer->Name(), MyUIManager::LAYER_NAMES[i]);
        EXPECT_EQ(Ui().GetCanvasTrasfrom(static_cast<UI_CANVAS_TYPE>(i)), layer);
        EXPECT_EQ(layer->Size(), (Engine::Vec2{720, 1280}));
    }
    EXPECT_EQ(Ui().GetRootSize(), (Engine::Vec2{720, 1280}));
    // Any value outside the layers is the Background.
    EXPECT_EQ(Ui().GetCanvasTrasfrom(static_cast<UI_CANVAS_TYPE>(7)), canvas.Child(0));
    EXPECT_EQ(Ui().GetCanvasTrasfrom(static_cast<UI_CANVAS_TYPE>(-1)), canvas.Child(0));
    Ui().Init();
    EXPECT_EQ(canvas.ChildCount(), 7u) << "a second Init finds the layers again and adds none";
}

TEST_F(MyUIManagerTest, WithoutTheRootSceneTheLayersAreMadeBareAndTheMissingSceneIsAnError) {
    Engine::RuntimeOptions options;
    options.assetDir = dataDir / "no-assets";
    options.dataDir = dataDir;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime bare(options);
    // The manager builds its layers on the canvas of the current runtime, so the switch has to
    // come before Init.
    bare.MakeCurrent();
    MyUIManager manager;
    manager.Init();
    ASSERT_EQ(bare.Canvas().ChildCount(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(bare.Canvas().Child(i)->Name(), MyUIManager::LAYER_NAMES[i]);
    }
    // The missing scene is logged once as an error, and a layer that cannot be found in it as a
    // warning. Init carries on after both and still ends with all seven layers.
    EXPECT_TRUE(Logged(Engine::LogKind::Error, "Scenes/MainScene"));
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "No node \"Balloon\""));
    // Makes the fixture's runtime current again before `bare` is destroyed at the end of this
    // scope.
    runtime->MakeCurrent();
}

TEST_F(MyUIManagerTest, APanelIsBuiltOnItsLayerAndAdmittedAtTheNextFrameStep) {
    // The value is given as an int32_t because the panel's arguments are read back below with
    // Get<int32_t>.
    const auto panel = Open(UI_CANVAS_TYPE::Popup, "Panels/Test/Dialog", {EventValue(int32_t{7})});
    EXPECT_FALSE(Ui().IsPanelExist<ProbePanel>()) << "the template has not loaded yet";
    Frame(); // the load starts
    EXPECT_FALSE(Ui().IsPanelExist<ProbePanel>());
    EXPECT_EQ(panel->Root(), nullptr);
    Frame(); // it has loaded: built, opened and admitted in the same step, and stepped
    EXPECT_TRUE(Ui().IsPanelExist<ProbePanel>());
    ASSERT_NE(panel->Root(), nullptr);
    EXPECT_EQ(panel->Root(), runtime->FindPath("Popup/Dialog"));
    EXPECT_NE(runtime->FindPath("Popup/Dialog/node_main/btn_ok"), nullptr);
    ASSERT_EQ(panel->openedWith.size(), 1u);
    EXPECT_EQ(*panel->openedWith[0].Get<int32_t>(), 7);
    // One update already: a panel admitted in a frame step is also stepped in that same frame.
    EXPECT_EQ(panel->updateFrames.size(), 1u);
    EXPECT_EQ(panel->AssetName(), "Panels/Test/Dialog");
    EXPECT_EQ(panel->Layer(), UI_CANVAS_TYPE::Popup);
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "start load panel ProbePanel"));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "load panel completed ProbePanel"));
}

// A new panel goes to a waiting list and is admitted at the start of a later step, so opening one
// from an update does not change the list being walked. Until then it has a root but IsPanelExist
// says no.
TEST_F(MyUIManagerTest, APanelOpenedInsideAnotherPanelsUpdateGetsItsFirstUpdateInTheNextFrame) {
    const auto opener = Open(UI_CANVAS_TYPE::Normal);
    Frame(2);
    ASSERT_TRUE(Ui().IsPanelExist<ProbePanel>());
    std::shared_ptr<RewardPanel> opened;
    uint64_t openedInFrame = 0;
    opener->onUpdate = [&] {
        // onUpdate runs in every frame, so without this check the second Frame would open another
        // panel and overwrite the recorded frame number.
        if (!opened) {
            openedInFrame = FrameNumber();
            // The template is cached, so it is built at once, inside this walk over the open panels.
            opened = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
            EXPECT_NE(opened->Root(), nullptr);
        }
    };
    Frame();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->updateFrames.empty()) << "not stepped in the frame that opened it";
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel>());
    Frame();
    ASSERT_EQ(opened->updateFrames.size(), 1u);
    EXPECT_EQ(opened->updateFrames[0], openedInFrame + 1);
    EXPECT_TRUE(Ui().IsPanelExist<RewardPanel>());
}

// Close marks the root as destroyed at once, but the manager lets go of the panel only in the next
// step. In between, IsPanelExist still answers true for a panel that is already closed, so code
// that needs a usable panel has to check IsClosed as well.
TEST_F(MyUIManagerTest, AClosedPanelExistsUntilTheNextFrameStepAndIsNotSteppedAgain) {
    const auto panel = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    Frame(2);
    const size_t updates = panel->updateFrames.size();
    panel->Close();
    EXPECT_TRUE(Ui().IsPanelExist<RewardPanel>());
    EXPECT_TRUE(panel->Root()->IsDestroyed());
    EXPECT_EQ(runtime->FindPath("Top/Plain"), nullptr) << "a destroyed screen object is skipped by look-ups";
    Frame();
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel>());
    EXPECT_TRUE(Ui().openedPanel.empty());
    EXPECT_TRUE(Ui().deletePanel.empty());
    EXPECT_EQ(panel->updateFrames.size(), updates);
    EXPECT_EQ(panel->Root(), nullptr) << "removed at the end of the frame it was closed in";
}

TEST_F(MyUIManagerTest, APanelBuiltAndClosedBeforeTheNextStepIsNeverStepped) {
    Open(UI_CANVAS_TYPE::Top);
    Frame(2); // the template is now cached
    const auto panel = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    // Shows that the cached template was built inside Open, so the Close below meets a finished
    // panel that is waiting to be admitted, not one that is still loading.
    ASSERT_NE(panel->Root(), nullptr);
    panel->Close();
    Frame(3);
    EXPECT_TRUE(panel->updateFrames.empty());
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel>());
}

// The load itself is not called off by Close. When the template arrives, the closed panel is
// passed over, so no root appears on the layer.
TEST_F(MyUIManagerTest, APanelClosedWhileItsTemplateLoadsIsNeverBuilt) {
    const auto panel = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    panel->Close();
    Frame(3);
    EXPECT_EQ(panel->Root(), nullptr);
    EXPECT_EQ(runtime->FindPath("Top/Plain"), nullptr);
    EXPECT_FALSE(Ui().IsPanelExist<RewardPanel>());
}

TEST_F(MyUIManagerTest, ASecondCloseDoesNothingButWarn) {
    const auto panel = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    Frame(2);
    std::vector<std::string> closed;
    // The close event carries the class name as its first value, so the list shows how many events
    // were sent and for which class.
    MyEventHandler::Register(ConstData::EVENTS_CLOSE_PANEL,
                             GameEventHandler(&closed, "closed", [&closed](const EventData& data) {
                                 closed.push_back(*data.at(0).Get<std::string>());
                             }));
    panel->Close();
    panel->Close();
    EXPECT_EQ(closed, std::vector<std::string>{"RewardPanel"});
    EXPECT_EQ(panel->unregisterCount, 1);
    EXPECT_EQ(panel->closeWorkCount, 1) << "what the panel adds on close runs once";
    // The second Close adds no second entry, so the next step has just one panel to remove.
    EXPECT_EQ(Ui().deletePanel.size(), 1u);
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "RewardPanel is already closed"));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "------------------------------RewardPanel Close---"));
    Frame();
    panel->Close(); // also after it has gone
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_TRUE(Ui().deletePanel.empty());
}

// The sequence, the registered tween and the appear animation belong to the panel and stop with
// it, without calling their end callbacks. ScrollValue is not among them: it runs on to its end
// and keeps the panel alive until then.
TEST_F(MyUIManagerTest, ClosingStopsRegisteredSequencesButNotAScrollValue) {
    auto panel = Open<RewardPanel>(UI_CANVAS_TYPE::Top, "Panels/Test/Dialog");
    Frame(2);
    Engine::Node* mainNode = panel->FindChild("node_main");
    ASSERT_NE(mainNode, nullptr);
    std::vector<std::string> ended;
    panel->CreateSequence({0.5f, std::function<void()>([&] { ended.push_back("created"); })});
    panel->RegisterTween(
        runtime->GetScheduler().PlayTween(Engine::NodeTweens::Scale(mainNode->Handle(), 2.0f, 0.5f)).OnComplete([&] {
            ended.push_back("registered");
        }));
    panel->AppearAnimation(panel->FindChild("img_mask"), mainNode, [&] { ended.push_back("appear"); });
    std::vector<int32_t> values;
    panel->ScrollValue([&](int32_t v) { values.push_back(v); }, 0, 100, 0.5f, [&] { ended.push_back("scroll"); });
    // Watches the panel's lifetime without prolonging it. Once the test's own pointer is reset,
    // only the manager's lists and the running count can still hold the panel.
    const std::weak_ptr<RewardPanel> alive = panel;
    // Six frames are 0.1 s at 60 frames per second. Each animation given 0.5 s is still under way
    // when the panel closes, so a missing callback means it was stopped, not that it had not
    // started.
    Frame(6);
    panel->Close();
    EXPECT_TRUE(panel->sequences.empty());
    panel.reset();
    Frame(); // dropped from the manager's lists
    EXPECT_FALSE(alive.expired()) << "the running count holds its panel";
    Seconds(1.0f);
    EXPECT_EQ(ended, std::vector<std::string>{"scroll"});
    ASSERT_FALSE(values.empty());
    // The count has to finish on exactly the target value, whatever steps the frames gave on the
    // way.
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(alive.expired()) << "let go once the count has ended";
}

TEST_F(MyUIManagerTest, TheAppearAnimationGrowsTheDialogAndFadesInTheMask) {
    const auto panel = Open(UI_CANVAS_TYPE::Top, "Panels/Test/Dialog");
    Frame(2);
    Engine::Node* mask = panel->FindChild("img_mask");
    Engine::Node* mainNode = panel->FindChild("node_main");
    int called = 0;
    // The start values, a clear mask and a scale of 0.4, are set inside this call, before any
    // frame runs, so the dialog is not drawn at full size first.
    panel->AppearAnimation(mask, mainNode, [&] { ++called; });
    EXPECT_EQ(mask->Image()->color.a, 0.0f);
    EXPECT_EQ(mainNode->scale, (Engine::Vec2{0.4f, 0.4f}));
    // The dialog first grows past its size, to 1.08 after 15 / 60 = 0.25 s, and then settles at
    // 1.0 after another 6 / 60 = 0.1 s. The mask's alpha goes from 0 through 0.5 to 0.8 in the
    // same time, and the callback comes once, at the end.
    Frame(15); // 0.25 s
    EXPECT_NEAR(mainNode->scale.x, 1.08f, 1e-4f);
    EXPECT_NEAR(mask->Image()->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(called, 0);
    Frame(6); // 0.1 s more
    EXPECT_NEAR(mainNode->scale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(mask->Image()->color.a, 0.8f, 1e-4f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(mask->alpha, 1.0f) << "the mask's image fades, not the node";
}

TEST_F(MyUIManagerTest, ButtonHandlersReplaceEachOtherAndADisabledButtonGoesGrey) {
    const auto panel = Open(UI_CANVAS_TYPE::Top, "Panels/Test/Dialog");
    Frame(2);
    Engine::Node* ok = panel->FindChild("node_main/btn_ok");
    std::vector<int> taps;
    panel->AddButtonClick(ok, [&] { taps.push_back(1); });
    panel->AddButtonClick(ok, [&] { taps.push_back(2); });
    // Calls the listener directly, without pointer input. Two handlers were set, but only the
    // second runs, so setting a handler again cannot make one tap act twice.
    ok->Click()->onClick();
    EXPECT_EQ(taps, std::vector<int>{2});

    Engine::Node* title = panel->FindChild("node_main/txt_title");
    ASSERT_EQ(title->Click(), nullptr);
    // The title has no click listener of its own. Switching it off has to create one, since the
    // disabled state is kept there.
    panel->SetClickEnabled(title, false);
    ASSERT_NE(title->Click(), nullptr) << "a listener is added to switch off";
    EXPECT_FALSE(title->Click()->enabled);
    EXPECT_NE(Widgets::Get<EnableBatch>(*title), nullptr) << "the grey-out is added to a button switched off";
    ASSERT_NE(ok->Image(), nullptr);
    // Kept to show that switching the button on again restores its exact former colour, not just
    // some colour that is not grey.
    const Engine::Color before = ok->Image()->color;
    panel->SetClickEnabled(ok, false);
    EXPECT_NE(ok->Image()->color, before) << "a disabled button goes grey";
    panel->SetClickEnabled(ok, true);
    EXPECT_TRUE(ok->Click()->enabled);
    EXPECT_EQ(ok->Image()->color, before);
}

// Siblings with the same name are told apart by a number from the second one on: the first stays
// "Dialog", the next is "Dialog#2". The paths used for look-ups and the dump's root names share
// this form.
TEST_F(MyUIManagerTest, ASecondCopyOfATemplateIsAddressedWithItsNumberAndTheDumpListsTheOpenPanels) {
    // One after the other: two templates loading in the same frame may arrive in either order.
    Open<LobbyPanel>(UI_CANVAS_TYPE::Background);
    Frame(2);
    const auto first = Open<RewardPanel>(UI_CANVAS_TYPE::Top, "Panels/Test/Dialog");
    Frame(2);
    const auto second = Open<RewardPanel>(UI_CANVAS_TYPE::Top, "Panels/Test/Dialog");
    // One frame is enough here: the template is cached, so the panel was built in Open and only
    // has to be admitted before the dump can list it.
    Frame();
    EXPECT_EQ(runtime->FindPath("Top/Dialog#2"), second->Root());
    EXPECT_EQ(runtime->FindPath("Top/Dialog#2/node_main/btn_ok"), second->FindChild("node_main/btn_ok"));

    nlohmann::ordered_json dump;
    AutomationDump::Fill(dump);
    // The array follows the order in which the panels were admitted. Keys keep their order in
    // ordered_json and it counts in the comparison, so the dump has to write class, root and layer
    // in this order.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"([
        {"class": "LobbyPanel", "root": "Plain", "layer": "Background"},
        {"class": "RewardPanel", "root": "Dialog", "layer": "Top"},
        {"class": "RewardPanel", "root": "Dialog#2", "layer": "Top"}])");
    EXPECT_EQ(dump["panels"], expected);

    // The manager still holds the closed panel until its next step, but the dump leaves it out
    // right away. Filling the same object again replaces the old list: three panels become two.
    first->Close();
    AutomationDump::Fill(dump);
    EXPECT_EQ(dump["panels"].size(), 2u) << "a closed panel is no longer listed";
}

// The match is on the class itself, not on a shared base: SpinPanel derives from ProbePanel just
// as RewardPanel does, yet it stays open. The panels count as closed at once and leave the open
// list with the next frame.
TEST_F(MyUIManagerTest, ClosePanelClosesEveryPanelOfExactlyThatClass) {
    const auto a = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    const auto b = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    const auto other = Open<SpinPanel>(UI_CANVAS_TYPE::Top);
    Frame(2);
    EXPECT_TRUE(Ui().IsPeripheralsOpen());
    Ui().ClosePanel<RewardPanel>();
    Ui().ClosePanel<GamePausePanel>(); // none open: nothing happens
    EXPECT_TRUE(a->IsClosed());
    EXPECT_TRUE(b->IsClosed());
    EXPECT_FALSE(other->IsClosed());
    Frame();
    EXPECT_EQ(OpenClasses(), std::vector<std::string>{"SpinPanel"});
    other->Close();
    Frame();
    EXPECT_FALSE(Ui().IsPeripheralsOpen());
}

// Of the five open panels, the round and its pause panel are closed and the other three stay. The
// game state is reset as well, from Pause to None and from ClassicGame to Lobby.
TEST_F(MyUIManagerTest, BackToLobbyKeepsTheLobbyTheTopBarAndTheEntrances) {
    Open<LobbyPanel>(UI_CANVAS_TYPE::Background);
    Open<TopPanel>(UI_CANVAS_TYPE::Top);
    Open<PeripheralsEntrancePanel>(UI_CANVAS_TYPE::Popup);
    const auto round = Open<ClassicGamePanel>(UI_CANVAS_TYPE::Normal);
    const auto pause = Open<GamePausePanel>(UI_CANVAS_TYPE::Top);
    Frame(2);
    ASSERT_EQ(Ui().openedPanel.size(), 5u);
    // The game manager is a singleton, so the state set here is the very state BackToLobby has to
    // reset.
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    game.GameStatus = ENUM_GAME_STATUS::Pause;
    game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);

    Ui().BackToLobby();
    EXPECT_TRUE(round->IsClosed());
    EXPECT_TRUE(pause->IsClosed());
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::None);
    EXPECT_EQ(game.CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    Frame();
    // The remaining panels keep the order they were opened in. All five share one template, and
    // requests for one path are answered first caller first.
    EXPECT_EQ(OpenClasses(), (std::vector<std::string>{"LobbyPanel", "TopPanel", "PeripheralsEntrancePanel"}));
    EXPECT_STREQ(MyUIManager::LobbyMusic(true), "bgm_lobby_classic");
    EXPECT_STREQ(MyUIManager::LobbyMusic(false), "bgm_lobby_uk90");
}

// Clear is not a mass Close: the waiting panel is forgotten without being marked closed and
// without its unregister step. Anything that relies on a panel's close work must not expect it
// from Clear.
TEST_F(MyUIManagerTest, ClearDropsWaitingPanelsWithoutClosingAndStopsTheOpenOnesAnimations) {
    const auto open = Open(UI_CANVAS_TYPE::Top);
    Frame(2);
    bool ended = false;
    open->CreateSequence({0.1f, std::function<void()>([&] { ended = true; })});
    const auto waiting = Open<RewardPanel>(UI_CANVAS_TYPE::Top);
    ASSERT_EQ(Ui().waitPanel.size(), 1u);
    Ui().Clear();
    // Five times the length of the 0.1 s sequence, so it would have ended by now if Clear had let
    // it run.
    Seconds(0.5f);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(Ui().openedPanel.empty() && Ui().waitPanel.empty() && Ui().deletePanel.empty());
    EXPECT_FALSE(waiting->IsClosed());
    EXPECT_EQ(waiting->unregisterCount, 0);
}

// While recording is on, each look-up adds one entry, whether it finds its node or not. The four
// calls below give four entries, and the calls on null nodes after them add none.
TEST_F(MyUIManagerTest, LookUpsThatFindNothingAreLoggedAndRecorded) {
    Ui().RecordLookups(true);
    const auto panel = Open(UI_CANVAS_TYPE::Popup, "Panels/Test/Dialog");
    Frame(2);
    EXPECT_NE(panel->GetChildComponent<Engine::TextComponent>("node_main/txt_title"), nullptr);
    EXPECT_EQ(panel->GetChildComponent<Engine::TextComponent>("node_main/btn_ok"), nullptr);
    EXPECT_EQ(panel->FindChild("node_main/btn_missing"), nullptr);
    // A null parent is allowed: the result is null, and the look-up is recorded with "(none)" in
    // place of the parent's path.
    EXPECT_EQ(panel->FindChild(nullptr, "anything"), nullptr);
    panel->SetActive(nullptr, false); // missing nodes are ignored
    panel->HideChildren(nullptr);
    panel->SetLocalPosX(nullptr, 3.0f);

    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "No node \"node_main/btn_missing\" under \"Popup/Dialog\""));
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "lacks the component"));
    const auto& lookups = Ui().RecordedLookups();
    ASSERT_EQ(lookups.size(), 4u);
    EXPECT_TRUE(lookups[0].found);
    EXPECT_EQ(lookups[2].under, "Popup/Dialog");
    EXPECT_EQ(lookups[2].path, "node_main/btn_missing");
    EXPECT_FALSE(lookups[2].found);
    EXPECT_EQ(lookups[3].under, "(none)");

    Engine::Node* main = panel->FindChild("node_main");
    panel->HideChildren(main);
    // The first child is checked after hiding and the last after showing, so between them the two
    // checks touch both ends of the child list.
    EXPECT_FALSE(main->Child(0)->ActiveSelf());
    panel->ActiveChildren(main);
    EXPECT_TRUE(main->Child(main->ChildCount() - 1)->ActiveSelf());
    panel->SetLocalPosX(main, 25.0f);
    // Only x is set; y keeps its value of 0.
    EXPECT_EQ(main->LocalPosition(), (Engine::Vec2{25.0f, 0.0f}));
}

TEST_F(MyUIManagerTest, LoadSpriteHandsOverTheAtlassSpriteOrNull) {
    const auto panel = Open(UI_CANVAS_TYPE::Popup);
    std::vector<std::string> got;
    // A null sprite is noted as the text "null", so an answer with nothing can be told from no
    // answer at all.
    const auto remember = [&](const Engine::DecodedSprite* sprite) { got.push_back(sprite ? sprite->name : "null"); };
    // Asked for before any frame has run, so the panel has no root yet; loading a sprite does not
    // need one.
    panel->LoadSprite("Atlases/Fix", "sub/green", remember);
    panel->LoadSprite("Atlases/Fix", "purple", remember);
    Frame(2);
    // A sprite the atlas does not have is still answered, with null, whereas the resource manager
    // calls nobody back for a missing path. The callback therefore has to check its pointer. The
    // sprite's full name starts with the atlas's own name, "Fix".
    EXPECT_EQ(got, (std::vector<std::string>{"Fix/sub/green", "null"}));
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "has no sprite \"purple\""));
}

} // namespace
} // namespace Zembrin
