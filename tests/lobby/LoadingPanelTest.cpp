// The loading screen: the 47 steps and the bar, the hand-off to the lobby and the top bar, the status text, the
// time-out message and its retry.
#include <gtest/gtest.h>

#include <cmath>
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

namespace Zembrin {
namespace {

class LoadingPanelTest : public Testing::LoadingTest {
protected:
    // A start after the terms were accepted.
    void StartAccepted() {
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, 1);
        Start();
        ASSERT_EQ(game->FirstPanel(), "LoadingPanel");
    }
    static void Report(const std::string& key) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_LOADING_STEP, MyEventHandler::ALL, EventData{EventValue(key)});
    }
    Engine::Node* Node(const std::string& path) const { return runtime->FindPath(path); }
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
        templates += kind == LoadingPanel::StepKind::Template;
        atlases += kind == LoadingPanel::StepKind::Atlas;
    }
    EXPECT_EQ(keys.size(), 47u) << "no key twice";
    EXPECT_EQ(templates, 34);
    EXPECT_EQ(atlases, 12);
    EXPECT_EQ(steps.front().first, "Panels/ClassicGame/AddBall");
    EXPECT_EQ(steps[31].first, "Panels/UKGame/UK3/UKBuyCard");
    EXPECT_EQ(steps[34].first, "Background");
    EXPECT_EQ(steps[45].first, "UKBalls");
    EXPECT_EQ(steps.back().first, "LoadingPlayerData");
}

TEST_F(LoadingPanelTest, TheBarIsEmptyForNineStepsThenGrowsAndNeverMovesBackwards) {
    // Every asset step fails, so only the player's data arrives by itself and the test reports the rest.
    for (const auto& step : LoadingPanel::Steps()) {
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
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        Report(steps[i].first);
        const size_t reported = i + 2;
        EXPECT_GE(panel->Progress(), last) << "after " << reported;
        last = panel->Progress();
        if (reported == 9) {
            EXPECT_EQ(panel->Progress(), 0.0f);
            Report("Panels/NotOnTheList"); // a foreign key and a repeated one change nothing
            Report(steps[i].first);
            EXPECT_EQ(panel->JudgeList().size(), 38u);
            EXPECT_EQ(panel->Progress(), 0.0f);
        }
        if (reported == 10) {
            EXPECT_NEAR(panel->Progress(), 0.8f - 37.0f / 47.0f, 1e-5f);
        }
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
    double complete = -1;
    double lobby = -1;
    double top = -1;
    float last = 0.0f;
    bool loadingGoneWithTop = false;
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
            loadingGoneWithTop = Loading() == nullptr;
        }
    }
    ASSERT_GE(complete, 0.0) << "the loading completed";
    ASSERT_GE(lobby, 0.0);
    ASSERT_GE(top, 0.0);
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
    const std::string base = Node("Popup/LoginPanel/txt_content")->Text()->text.substr(0, 17);
    ASSERT_EQ(base, "Loading game data");
    std::vector<std::string> seen;
    for (int i = 0; i < 150; ++i) {
        const std::string& text = Node("Popup/LoginPanel/txt_content")->Text()->text;
        if (seen.empty() || seen.back() != text) {
            seen.push_back(text);
        }
        Frames(1);
    }
    const std::vector<std::string> cycle = {base, base + ".", base + "..", base + "..."};
    ASSERT_GE(seen.size(), 5u);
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

TEST_F(LoadingPanelTest, AfterFifteenSecondsWithoutANewStepTheMessageOffersARetryAndTheContact) {
    Remove(StepOf("Panels/Dialog/TipsPanel"));
    Remove(StepOf("UKBalls"));
    StartAccepted();
    ASSERT_TRUE(FramesUntil([&] { return Loading() && Loading()->JudgeList().size() == 2; }));
    const auto panel = Loading();
    ASSERT_EQ(panel->JudgeList(), (std::vector<std::string>{"Panels/Dialog/TipsPanel", "UKBalls"}));
    const float progress = panel->Progress();

    Seconds(LoadingPanel::STEP_TIMEOUT_SECONDS - 0.5f);
    EXPECT_FALSE(panel->IsTimeoutShown());
    Report("Panels/NotOnTheList"); // not a new step: the wait goes on
    Seconds(0.6f);
    ASSERT_TRUE(panel->IsTimeoutShown());
    EXPECT_TRUE(Shown("Popup/LoginPanel/node_timeout/txt_timeout"));
    EXPECT_FALSE(Shown("Popup/LoginPanel/txt_content")) << "the message takes the status text's place";
    EXPECT_EQ(panel->Progress(), progress);
    const std::string warning = LogLineWith("still missing");
    EXPECT_NE(warning.find("Panels/Dialog/TipsPanel"), std::string::npos) << warning;
    EXPECT_NE(warning.find("UKBalls"), std::string::npos) << warning;

    ASSERT_TRUE(Tap("Popup/LoginPanel/node_contact"));
    ASSERT_EQ(runtime->GetPlatform().OpenedUrls().size(), 1u);
    EXPECT_EQ(runtime->GetPlatform().OpenedUrls()[0].rfind("mailto:", 0), 0u);

    // A retry while the assets are still missing: the message goes and comes back after another 15 s.
    ASSERT_TRUE(Tap("Popup/LoginPanel/node_timeout/btn_retry"));
    EXPECT_FALSE(panel->IsTimeoutShown());
    Seconds(LoadingPanel::STEP_TIMEOUT_SECONDS - 0.5f);
    EXPECT_FALSE(panel->IsTimeoutShown());
    Seconds(0.6f);
    EXPECT_TRUE(panel->IsTimeoutShown());

    // With the assets back, the retry asks again for exactly the missing steps and the loading ends.
    PutBack(StepOf("Panels/Dialog/TipsPanel"));
    PutBack(StepOf("UKBalls"));
    ASSERT_TRUE(Tap("Popup/LoginPanel/node_timeout/btn_retry"));
    ASSERT_TRUE(FramesUntil([&] { return panel->IsComplete(); }, 1.0f));
    EXPECT_FALSE(panel->IsTimeoutShown());
    EXPECT_TRUE(FramesUntil([&] { return Asked("TopPanel"); }));
}

// Every template and atlas of the loading list is in the game's own assets.
TEST(LoadingIntegrationCheck, EveryTemplateAndAtlasOfTheListIsInTheGamesAssets) {
    const std::vector<std::string> missing = Testing::MissingFromTheGame();
    if (!missing.empty()) {
        std::string list;
        for (const std::string& path : missing) {
            list += "\n  " + path;
        }
        FAIL() << "the game's assets lack " << missing.size() << " assets of the loading list:" << list;
    }
    Engine::SpriteCache sprites;
    Engine::FileAssetStore store(ZEMBRIN_DEFAULT_ASSET_DIR, sprites);
    for (const auto& [key, kind] : LoadingPanel::Steps()) {
        if (kind == LoadingPanel::StepKind::None) {
            continue;
        }
        std::vector<std::string> problems;
        const bool atlas = kind == LoadingPanel::StepKind::Atlas;
        EXPECT_NE(store.LoadNow(atlas ? "Atlases/" + key : key,
                                atlas ? Engine::AssetKind::SpriteAtlas : Engine::AssetKind::Template, &problems),
                  nullptr)
            << key << ": " << testing::PrintToString(problems);
    }
}

} // namespace
} // namespace Zembrin
