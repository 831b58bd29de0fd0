// The loading screen: the 47 steps and the bar, the hand-off to the lobby and the top bar, the status text, the
// time-out message and its retry.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SpriteCache.h"
#include "lobby/LoadingTestFixture.h"
#include "services/Localization.h"
#include "ui/MyResourceManager.h"

namespace Zembrin {
namespace {

class LoadingPanelTest : public Testing::LoadingTest {
protected:
    // A start after the terms were accepted.
    void StartAccepted() {
        // Has to be set before Start, since the first panel depends on it.
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        Start();
        // A failed ASSERT leaves only this helper, not the test that called it, so a test may run
        // on after it.
        ASSERT_EQ(game->FirstPanel(), "LoadingPanel");
    }
    // Broadcasts a finished step under its key, so a test can complete steps by hand, in its own
    // order, without any file being loaded.
    static void Report(const std::string& key) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_LOADING_STEP, MyEventHandler::ALL, EventData{EventValue(key)});
    }
    Engine::Node* Node(const std::string& path) const { return runtime->FindPath(path); }
    // A node that does not exist counts as not shown, and so does one whose parent is inactive.
    bool Shown(const std::string& path) const {
        const Engine::Node* node = Node(path);
        return node && node->ActiveInHierarchy();
    }
};

TEST_F(LoadingPanelTest, TheListHasTheThirtyFourTemplatesTheTwelveAtlasesAndThePlayerData) {
    const auto& steps = LoadingPanel::Steps();
    ASSERT_EQ(steps.size(), 47u);
    std::set<std::string> keys;
    int templates = 0;
    int atlases = 0;
    for (const auto& [key, kind] : steps) {
        keys.insert(key);
        // The comparison adds 1 or 0, so each kind is counted in one pass; 34 and 12 leave exactly
        // one step, the player's data.
        templates += kind == LoadingPanel::StepKind::Template;
        atlases += kind == LoadingPanel::StepKind::Atlas;
    }
    EXPECT_EQ(keys.size(), 47u) << "no key twice";
    EXPECT_EQ(templates, 34);
    EXPECT_EQ(atlases, 12);
    EXPECT_EQ(steps.front().first, "Panels/ClassicGame/AddBall");
    // The spot checks pin the order as well as the content: with 34 templates in front, index 34
    // is the first atlas, 45 the last, and the player's data closes the list at 46.
    EXPECT_EQ(steps[31].first, "Panels/UKGame/UK3/UKBuyCard");
    EXPECT_EQ(steps[34].first, "Background");
    EXPECT_EQ(steps[45].first, "UKBalls");
    EXPECT_EQ(steps.back().first, "LoadingPlayerData");
}

TEST_F(LoadingPanelTest, TheBarIsEmptyForNineStepsThenGrowsAndNeverMovesBackwards) {
    // Every asset step fails, so only the player's data arrives by itself and the test reports the rest.
    for (const auto& step : LoadingPanel::Steps()) {
        // Only steps with a file can be removed; the player's data has kind None and stays, which
        // is why it is the one step that still arrives unaided.
        if (step.second != LoadingPanel::StepKind::None) {
            Remove(step);
        }
    }
    StartAccepted();
    Frames(3);
    const auto panel = Loading();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->TotalCount(), 47);
    ASSERT_EQ(panel->JudgeList().size(), 46u) << "the player's data reports before DataInit returns";
    EXPECT_EQ(panel->Progress(), 0.0f);

    const auto& steps = LoadingPanel::Steps();
    float last = 0.0f;
    // Stops before the last entry, the player's data, because that step has already been reported.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        Report(steps[i].first);
        // The player's data counts as the first report, so after the step at index 0 two are in,
        // and after index i there are i + 2.
        const size_t reported = i + 2;
        EXPECT_GE(panel->Progress(), last) << "after " << reported;
        last = panel->Progress();
        // With nine reported 38 are left, and 0.8 - 38/47 is about -0.009. The bar must show that
        // as 0 and not go below it.
        if (reported == 9) {
            EXPECT_EQ(panel->Progress(), 0.0f);
            Report("Panels/NotOnTheList"); // a foreign key and a repeated one change nothing
            Report(steps[i].first);
            EXPECT_EQ(panel->JudgeList().size(), 38u);
            EXPECT_EQ(panel->Progress(), 0.0f);
        }
        // The tenth report is the first to lift the bar: 37 steps are left, and 0.8 - 37/47 is
        // about 0.013.
        if (reported == 10) {
            EXPECT_NEAR(panel->Progress(), 0.8f - 37.0f / 47.0f, 1e-5f);
        }
        // One step is left, so the bar stands at 0.8 - 1/47, about 0.779. The last report then
        // takes it straight to 1, not to 0.8.
        if (reported == 46) {
            EXPECT_NEAR(panel->Progress(), 0.8f - 1.0f / 47.0f, 1e-5f);
            EXPECT_FALSE(panel->IsComplete());
        }
    }
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_EQ(panel->Progress(), 1.0f);
}

TEST_F(LoadingPanelTest, TheLobbyOpensAQuarterSecondAfterTheLastStepAndTheTopBarHalfASecondAfterIt) {
    StartAccepted();
    // Minus one means not seen yet. Each moment is stored only while its value is negative, so it
    // keeps the first frame in which the event was noticed.
    double complete = -1;
    double lobby = -1;
    double top = -1;
    float last = 0.0f;
    bool loadingGoneWithTop = false;
    // Steps one frame at a time to catch the moments, and gives up after 600 frames, ten seconds
    // at 60 a second, so a stuck loading fails the checks below instead of hanging.
    for (int i = 0; i < 600 && top < 0; ++i) {
        Frames(1);
        if (const auto panel = Loading()) {
            EXPECT_GE(panel->Progress(), last);
            last = panel->Progress();
            if (complete < 0 && panel->IsComplete()) {
                complete = Now();
                EXPECT_EQ(panel->Progress(), 1.0f);
                EXPECT_TRUE(panel->JudgeList().empty());
                EXPECT_EQ(Node("Popup/LoginPanel/txt_version")->Text()->text,
                          "V" + runtime->GetPlatform().AppVersion());
            }
        }
        if (lobby < 0 && Asked("LobbyPanel")) {
            lobby = Now();
            EXPECT_FALSE(Asked("TopPanel"));
            EXPECT_NE(Loading(), nullptr) << "the loading screen stays until the top bar";
        }
        if (top < 0 && Asked("TopPanel")) {
            top = Now();
            // Read in the very frame the top bar is first asked for, so a loading screen that
            // closed a frame later would be caught.
            loadingGoneWithTop = Loading() == nullptr;
        }
    }
    ASSERT_GE(complete, 0.0) << "the loading completed";
    ASSERT_GE(lobby, 0.0);
    ASSERT_GE(top, 0.0);
    // The test sees events only between frames, so a moment can be noticed up to a frame late. One
    // and a half frames, 25 ms, allows for that while still telling 0.25 s from 0.5 s.
    EXPECT_NEAR(lobby - complete, 0.25, 1.5 / 60);
    EXPECT_NEAR(top - complete, 0.5, 1.5 / 60);
    EXPECT_TRUE(loadingGoneWithTop);
    EXPECT_TRUE(Logged("open_to_splash_page"));
    EXPECT_TRUE(Logged("Loading Complete"));
}

TEST_F(LoadingPanelTest, TheStatusTextGetsItsDotsOneByOneOverTwoSecondsAndStartsAgain) {
    Remove(StepOf("Common")); // keeps the screen open
    StartAccepted();
    ASSERT_TRUE(FramesUntil([&] { return Node("Popup/LoginPanel/txt_content") != nullptr; }));
    // The first 17 characters are exactly "Loading game data"; cutting there drops any dots that
    // have already appeared.
    const std::string base = Node("Popup/LoginPanel/txt_content")->Text()->text.substr(0, 17);
    ASSERT_EQ(base, "Loading game data");
    std::vector<std::string> seen;
    // 150 frames are two and a half seconds: one full cycle of two seconds and enough of the next
    // to see it start again.
    for (int i = 0; i < 150; ++i) {
        const std::string& text = Node("Popup/LoginPanel/txt_content")->Text()->text;
        // Keeps a text only when it differs from the one before, so the list holds the changes in
        // order, however many frames each text stayed.
        if (seen.empty() || seen.back() != text) {
            seen.push_back(text);
        }
        Frames(1);
    }
    const std::vector<std::string> cycle = {base, base + ".", base + "..", base + "..."};
    ASSERT_GE(seen.size(), 5u);
    // Five texts are compared against a cycle of four, so the fifth must be the bare text again.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i], cycle[i % 4]) << i;
    }
}

TEST(LoadingTypewriter, TheTargetsFirstCharactersThenTheRestOfTheStartAndTagsStayWhole) {
    struct Case {
        const char* from;
        const char* to;
        size_t count;
        const char* shown;
    };
    // The count is in visible characters of the target, and the start's text fills the places
    // after it: one character of "xyz" over "abc" gives "xbc". Tags cost nothing, so 3 in the bold
    // case is H, i and one dot. The accented letter counts once although it takes two bytes, and a
    // count beyond the end gives the whole target.
    const Case cases[] = {
        {"Loading", "Loading...", 0, "Loading"},        {"Loading", "Loading...", 7, "Loading"},
        {"Loading", "Loading...", 8, "Loading."},       {"Loading", "Loading...", 10, "Loading..."},
        {"Loading", "Loading...", 99, "Loading..."},    {"abc", "xyz", 1, "xbc"},
        {"<b>Hi</b>", "<b>Hi</b>...", 3, "<b>Hi</b>."}, {"<b>Hi</b>", "<b>Hi</b>...", 1, "<b>Hi</b>"},
        {"Chargé", "Chargé...", 7, "Chargé."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadingPanel::TypewriterText(c.from, c.to, c.count), c.shown) << c.to << " " << c.count;
    }
    EXPECT_EQ(LoadingPanel::TypewriterLength("<color=#ffffff>Hi</color>..."), 5u);
    EXPECT_EQ(LoadingPanel::TypewriterLength("加载中..."), 6u);
    // A byte that is not UTF-8 is one character of its own, as the label draws it, and takes nothing after it along.
    EXPECT_EQ(LoadingPanel::TypewriterLength("\xC3(\xE4\xB8..."), 7u);
    EXPECT_EQ(LoadingPanel::TypewriterText("\xE4\xB8", "\xE4\xB8...", 3), "\xE4\xB8.");
}

// An asset store whose loads of some paths do not end until released (a slow disk); the rest load as usual.
class StallingStore : public Engine::AssetStore {
public:
    StallingStore(Engine::FileAssetStore& store, std::set<std::string> stalled)
        : store_(store), stalled_(std::move(stalled)) {}
    // A stalled path gets a load that nothing finishes yet. The caller and held_ share the same
    // object, so Release can later end the very load the caller is waiting on.
    std::shared_ptr<Engine::AssetLoad> Start(std::string_view path, Engine::AssetKind kind) override {
        if (!stalled_.contains(std::string(path))) {
            return store_.Start(path, kind);
        }
        auto load = std::make_shared<Engine::AssetLoad>(std::string(path), kind);
        held_.push_back(load);
        return load;
    }
    // Ends every held load with what the disk holds, and lets later loads through.
    void Release() {
        // Cleared first, so that any request made from now on goes straight to the real store.
        stalled_.clear();
        for (const auto& load : held_) {
            std::vector<std::string> problems;
            // Reads the file on the calling thread and finishes the load with the result, passing
            // on the problems found, so a held load ends as the real store would have ended it.
            load->Finish(store_.LoadNow(load->Path(), load->Kind(), &problems), problems);
        }
        held_.clear();
    }

private:
    // Only a reference: the real store has to outlive this one.
    Engine::FileAssetStore& store_;
    std::set<std::string> stalled_;
    std::vector<std::shared_ptr<Engine::AssetLoad>> held_;
};

TEST_F(LoadingPanelTest, AfterFifteenSecondsWithoutANewStepTheMessageOffersARetryAndTheContact) {
    runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
    Start();
    // Two loads that take their time (the game's loader is in place, nothing has been asked of it yet).
    StallingStore slow(runtime->Assets(), {"Panels/Dialog/TipsPanel", "Atlases/UKBalls"});
    // Must come before the first frame is run, or the loads would already have been asked of the
    // ordinary store.
    Singleton<MyResourceManager>::Instance().Init(runtime->GetPlatform().ProcessorCount(), slow);
    ASSERT_TRUE(FramesUntil([&] { return Loading() && Loading()->JudgeList().size() == 2; }));
    const auto panel = Loading();
    // The missing steps are listed in the order of the loading list, templates before atlases, not
    // in the order they were asked for.
    ASSERT_EQ(panel->JudgeList(), (std::vector<std::string>{"Panels/Dialog/TipsPanel", "UKBalls"}));
    const float progress = panel->Progress();

    // Stops half a second short; the 0.6 s further down then carries the wait to 15.1 s. Had the
    // foreign key in between restarted the wait, the message would not be up by then.
    Seconds(LoadingPanel::STEP_TIMEOUT_SECONDS - 0.5f);
    EXPECT_FALSE(panel->IsTimeoutShown());
    Report("Panels/NotOnTheList"); // not a new step: the wait goes on
    Seconds(0.6f);
    ASSERT_TRUE(panel->IsTimeoutShown());
    EXPECT_TRUE(Shown("Popup/LoginPanel/node_timeout/txt_timeout"));
    EXPECT_EQ(Node("Popup/LoginPanel/node_timeout/txt_timeout")->Text()->text,
              Singleton<Localization>::Instance().GetText(ConstData::LOADING_TIMEOUT_TXT));
    // Empty because no file failed, the loads are merely slow. This is what sets a time-out apart
    // from a damaged file.
    EXPECT_TRUE(panel->DamagedAsset().empty());
    EXPECT_FALSE(Shown("Popup/LoginPanel/txt_content")) << "the message takes the status text's place";
    EXPECT_EQ(panel->Progress(), progress);
    const std::string warning = LogLineWith("still missing");
    EXPECT_NE(warning.find("Panels/Dialog/TipsPanel"), std::string::npos) << warning;
    EXPECT_NE(warning.find("UKBalls"), std::string::npos) << warning;

    ASSERT_TRUE(Tap("Popup/LoginPanel/node_contact"));
    ASSERT_EQ(runtime->GetPlatform().OpenedUrls().size(), 1u);
    EXPECT_EQ(runtime->GetPlatform().OpenedUrls()[0].rfind("mailto:", 0), 0u);

    // A retry while the loads still take their time: the message goes and comes back after another 15 s.
    ASSERT_TRUE(Tap("Popup/LoginPanel/node_timeout/btn_retry"));
    EXPECT_FALSE(panel->IsTimeoutShown());
    Seconds(LoadingPanel::STEP_TIMEOUT_SECONDS - 0.5f);
    EXPECT_FALSE(panel->IsTimeoutShown());
    Seconds(0.6f);
    EXPECT_TRUE(panel->IsTimeoutShown());

    // Once the loads end, the retry's steps arrive and the loading ends.
    slow.Release();
    ASSERT_TRUE(Tap("Popup/LoginPanel/node_timeout/btn_retry"));
    ASSERT_TRUE(FramesUntil([&] { return panel->IsComplete(); }, 1.0f));
    EXPECT_FALSE(panel->IsTimeoutShown());
    EXPECT_TRUE(FramesUntil([&] { return Asked("TopPanel"); }));
    // The resource manager is a singleton and outlives this test, while the slow store is a local.
    // Giving it the runtime's own store again keeps it from pointing at an object that is gone.
    Singleton<MyResourceManager>::Instance().Init(runtime->GetPlatform().ProcessorCount(), runtime->Assets());
}

TEST_F(LoadingPanelTest, ADamagedOrMissingTemplateIsNamedAtOnceAndIsNoConnectionProblem) {
    // One template taken away, one damaged (30,000 levels of children), one with a number no node can take.
    Remove(StepOf("Panels/Dialog/TipsPanel"));
    // Replaces a step's file with the given text. The stream is a temporary, so the file is
    // written and closed when the statement ends.
    const auto damage = [&](const std::string& key, const std::string& text) {
        Remove(StepOf(key));
        std::ofstream(StepFile(StepOf(key))) << text;
    };
    std::string deep;
    // Every level opens an object and a list, and the second loop closes them all, so the text is
    // well-formed JSON. It has to be refused for its depth, with the limit of 64 named in the log,
    // not for its syntax.
    for (int i = 0; i < 30000; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    deep += "{}";
    for (int i = 0; i < 30000; ++i) {
        deep += "]}";
    }
    damage("Panels/Setting/HelpPanel", deep);
    // 1e300 is a valid JSON number that fits a double but not a float, whose largest value is
    // about 3.4e38.
    damage("Panels/Lobby/TopPanel", R"({"name": "TopPanel", "children": [{"name": "img_bg", "rotation": 1e300}]})");
    StartAccepted();
    ASSERT_TRUE(FramesUntil([&] { return Loading() && Loading()->IsTimeoutShown(); }, 1.0f))
        << "no fifteen-second wait: waiting does not mend a file";
    const auto panel = Loading();
    // Which of the three files is named first is not fixed here; the test takes whichever it is
    // and builds the later checks on it.
    const std::string first = panel->DamagedAsset();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Node("Popup/LoginPanel/node_timeout/txt_timeout")->Text()->text,
              Singleton<Localization>::Instance().GetText(ConstData::LOADING_DAMAGED_TXT, {first}));
    EXPECT_NE(Node("Popup/LoginPanel/node_timeout/txt_timeout")->Text()->text.find(first), std::string::npos);
    EXPECT_EQ(Node("Popup/LoginPanel/node_timeout/txt_timeout")->Text()->text.find("connection"), std::string::npos);
    Frames(30); // the other loads end too
    EXPECT_EQ(panel->DamagedAsset(), first) << "the message stays on the first until a retry";
    EXPECT_TRUE(Logged("deeper than 64 levels"));
    EXPECT_TRUE(Logged("img_bg: rotation is 1e+300")) << "the line names the node and the field";

    // A retry names the next file still broken; with every file back the loading ends.
    std::set<std::string> named{first};
    // Three broken files need at most three retries, as each round mends just the one named. The
    // bound ends the loop even if a mended file were still reported.
    for (int retries = 0; retries < 3 && panel->IsTimeoutShown(); ++retries) {
        const LoadingPanel::Step& mended = StepOf(panel->DamagedAsset());
        // The damaged copy is taken away before the original is put back, so nothing of the bad
        // text can remain.
        Remove(mended);
        PutBack(mended);
        ASSERT_TRUE(Tap("Popup/LoginPanel/node_timeout/btn_retry"));
        Frames(3);
        if (panel->IsTimeoutShown()) {
            named.insert(panel->DamagedAsset());
        }
    }
    const std::set<std::string> broken{"Panels/Dialog/TipsPanel", "Panels/Setting/HelpPanel", "Panels/Lobby/TopPanel"};
    // Compared as sets, because the order of naming may vary; every broken file must have had its
    // turn in the message.
    EXPECT_EQ(named, broken);
    for (const std::string& asset : broken) {
        EXPECT_TRUE(Logged("the game file " + asset + " is damaged or missing")) << asset;
    }
    ASSERT_TRUE(FramesUntil([&] { return panel->IsComplete(); }, 1.0f));
}

// Every template and atlas of the loading list is in the game's own assets.
TEST(LoadingIntegrationCheck, EveryTemplateAndAtlasOfTheListIsInTheGamesAssets) {
    // All missing files are gathered first, so one failure lists them together instead of stopping
    // at the first. FAIL leaves the test, and the loading below runs only when every file is
    // present.
    const std::vector<std::string> missing = Testing::MissingFromTheGame();
    if (!missing.empty()) {
        std::string list;
        for (const std::string& path : missing) {
            list += "\n  " + path;
        }
        FAIL() << "the game's assets lack " << missing.size() << " assets of the loading list:" << list;
    }
    // Declared before the store that is built on it, so it is destroyed after the store.
    Engine::SpriteCache sprites;
    Engine::FileAssetStore store(ZEMBRIN_DEFAULT_ASSET_DIR, sprites);
    for (const auto& [key, kind] : LoadingPanel::Steps()) {
        if (kind == LoadingPanel::StepKind::None) {
            continue;
        }
        std::vector<std::string> problems;
        const bool atlas = kind == LoadingPanel::StepKind::Atlas;
        // Being present is not enough: each asset is really loaded, and the problems found are
        // printed on failure. An atlas key is only a name, so UKBalls becomes Atlases/UKBalls,
        // while a template's key is already its path.
        EXPECT_NE(store.LoadNow(atlas ? "Atlases/" + key : key,
                                atlas ? Engine::AssetKind::SpriteAtlas : Engine::AssetKind::Template, &problems),
                  nullptr)
            << key << ": " << testing::PrintToString(problems);
    }
}

} // namespace
} // namespace Zembrin
