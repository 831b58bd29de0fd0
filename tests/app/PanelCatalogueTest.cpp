// The screen catalogue, row by row: the game is started as a player starts it (terms accepted, the loading screen,
// the lobby), then every screen the catalogue lists is opened the way the game opens it, must come up on its
// layer with its template, and is closed as a player closes it (its close button, hit-tested, or the back key).
// Nothing may be left behind: no screen, no node on any layer, no warning in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "classic/AddBallPanel.h"
#include "classic/AutoDaubPanel.h"
#include "classic/ClassicGamePanel.h"
#include "classic/GamePausePanel.h"
#include "classic/GetCardByAdsPanel.h"
#include "config/MyConfigManager.h"
#include "dialogs/PayoutsPanel.h"
#include "dialogs/PromotionPanel.h"
#include "dialogs/RewardPanel.h"
#include "dialogs/RewardPanel1.h"
#include "dialogs/RewardPanel2.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "lobby/LoadingPanel.h"
#include "lobby/LobbyPanel.h"
#include "lobby/MoreGamePanel.h"
#include "lobby/PrivacyPanel.h"
#include "lobby/ShopPanel.h"
#include "lobby/TopPanel.h"
#include "minigames/BubblePanel.h"
#include "minigames/FruitPanel.h"
#include "minigames/LottoPanel.h"
#include "minigames/PeripheralsEntrancePanel.h"
#include "minigames/PuzzlePanel.h"
#include "minigames/SlotsPanel.h"
#include "minigames/SpinPanel.h"
#include "minigames/TaskPanel.h"
#include "ninety/UKJackpot.h"
#include "ninety/UKMainPanel.h"
#include "round/MyGameManager.h"
#include "settings/HelpPanel.h"
#include "settings/LanguageSelectPanel.h"
#include "settings/RateUsPanel.h"
#include "settings/SettingPanel.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"
#include "ui/PanelCatalogue.h"

namespace Zembrin {
namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}
MyUIManager& Ui() {
    return Singleton<MyUIManager>::Instance();
}

// A classic round of `cardOption` (the lobby's card-count choice) as the lobby opens it.
void OpenClassicRound(int32_t cardOption) {
    Game().ClassicTicketsType = cardOption;
    Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    ClassicGamePanel::NewPanel();
}

// How the game opens each screen, by its template. A new screen adds its line here.
const std::map<std::string_view, std::function<void()>>& Openers() {
    static const std::map<std::string_view, std::function<void()>> openers = {
        {"Panels/PrivacyPanel", [] { PrivacyPanel::NewPanel(); }},
        {"Panels/LoginPanel", [] { LoadingPanel::NewPanel(); }},
        {"Panels/Lobby/LobbyPanel", [] { LobbyPanel::NewPanel(); }},
        {"Panels/Lobby/TopPanel", [] { TopPanel::NewPanel(); }},
        {"Panels/Peripherals/ShopPanel", [] { ShopPanel::NewPanel(); }},
        {"Panels/MoreGame/MoreGamePanel", [] { MoreGamePanel::NewPanel(); }},
        {"Panels/Dialog/PayoutsPanel", [] { PayoutsPanel::NewPanel(); }},
        {"Panels/Dialog/PromotionPanel", [] { PromotionPanel::NewPanel(); }},
        {"Panels/Dialog/RewardPanel",
         [] { RewardPanel::NewPanel(ENUM_REWARD::Coin, 100.0f, false, false, 1, nullptr, nullptr); }},
        {"Panels/Dialog/RewardPanel1", [] { RewardPanel1::NewPanel(nullptr, nullptr, nullptr); }},
        {"Panels/Dialog/RewardPanel2", [] { RewardPanel2::NewPanel(ENUM_REWARD::Coin, 100.0f); }},
        {"Panels/Dialog/TipsPanel", [] { TipsPanel::NewPanel("Title", "Text", "OK", "OK", nullptr, nullptr, true); }},
        {"Panels/ClassicGame/GamePanel_1Card", [] { OpenClassicRound(0); }},
        {"Panels/ClassicGame/GamePanel_2Card", [] { OpenClassicRound(1); }},
        {"Panels/ClassicGame/AddBall", [] { AddBallPanel::NewPanel(); }},
        {"Panels/Dialog/AutoDaubPanel", [] { AutoDaubPanel::NewPanel(nullptr); }},
        {"Panels/Dialog/GamePause", [] { GamePausePanel::NewPanel(); }},
        {"Panels/Dialog/GetCardByAdsPanel", [] { GetCardByAdsPanel::NewPanel(nullptr); }},
        {"Panels/UKGame/Common/UKMain",
         [] {
             Game().CurrentSceneId = 1;
             UKMainPanel::NewPanel();
         }},
        {"Panels/UKGame/Common/JackpotBonus",
         [] { UKJackpot::NewPanel(10, Singleton<MyConfigManager>::Instance().UKConfig.configs.at(0)); }},
        {"Panels/Peripherals/SlotsPanel", [] { SlotsPanel::NewPanel(); }},
        {"Panels/Peripherals/PuzzlePanel", [] { PuzzlePanel::NewPanel(); }},
        {"Panels/Peripherals/BubblePanel", [] { BubblePanel::NewPanel(); }},
        {"Panels/Peripherals/FruitPanel", [] { FruitPanel::NewPanel(); }},
        {"Panels/Peripherals/PeripheralsEntrancePanel", [] { PeripheralsEntrancePanel::NewPanel(); }},
        {"Panels/Peripherals/TaskPanel", [] { TaskPanel::NewPanel(); }},
        {"Panels/Peripherals/SpinPanel", [] { SpinPanel::NewPanel(); }},
        {"Panels/Peripherals/LottoPanel", [] { LottoPanel::NewPanel(); }},
        {"Panels/Setting/SettingPanel", [] { SettingPanel::NewPanel(); }},
        {"Panels/Setting/SettingPanelInGame",
         [] {
             Game().CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
             SettingPanel::NewPanel();
         }},
        {"Panels/Setting/HelpPanel", [] { HelpPanel::NewPanel(); }},
        {"Panels/Setting/LanguageSelectPanel", [] { LanguageSelectPanel::NewPanel(); }},
        {"Panels/Setting/RateUsPanel", [] { RateUsPanel::NewPanel(); }},
    };
    return openers;
}

// The screens a catalogue row's screen is tried from: the first start's gate and the loading screen on a fresh
// game, every other screen from the lobby.
bool NeedsTheLobby(const PanelEntry& entry) {
    return entry.className != "PrivacyPanel" && entry.className != "LoadingPanel";
}

std::vector<PanelEntry> Screens() {
    std::vector<PanelEntry> rows;
    for (const PanelEntry& entry : PanelCatalogue::All()) {
        if (entry.built && !entry.part) {
            rows.push_back(entry);
        }
    }
    return rows;
}

} // namespace

// A row shows as its template in test names and messages.
void PrintTo(const PanelEntry& entry, std::ostream* out) {
    *out << entry.templatePath;
}

namespace {

std::string Name(const ::testing::TestParamInfo<PanelEntry>& info) {
    std::string name(info.param.templatePath);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class PanelCatalogueTest : public Testing::RuntimeTest, public ::testing::WithParamInterface<PanelEntry> {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    void TearDown() override {
        if (host) {
            host->Shutdown();
            host.reset();
        }
        Engine::Log::SetSink({});
        TestReset();
        Testing::RuntimeTest::TearDown();
    }

    // Starts the game in the headless host as a player who accepted the terms earlier (or not); with `toLobby`,
    // frames until the lobby and its top bar are up.
    void Boot(bool agreed, bool toLobby) {
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, agreed ? 1 : 0);
        Engine::HeadlessOptions options;
        options.startUtcMillis = 1709812800000; // 2024-03-07 12:00 UTC
        host = std::make_unique<Engine::HeadlessHost>(*runtime, game, options);
        host->Boot();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            if (kind != Engine::LogKind::Log && recording) {
                problems.emplace_back(message);
            }
        });
        if (toLobby) {
            ASSERT_TRUE(Until([] { return Ui().IsPanelExist("LobbyPanel") && Ui().IsPanelExist("TopPanel"); }, 30.0f))
                << "the game reaches the lobby";
            Seconds(1.0f);
        }
    }
    void Seconds(float seconds) { host->StepFrames(static_cast<uint64_t>(seconds * 60.0f)); }
    template <class F>
    bool Until(F done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && !done(); ++i) {
            host->StepFrames(1);
        }
        return done();
    }
    // One line of an automation script, run by the host (a tap is hit-tested as a finger's).
    void Run(const std::string& line) {
        const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "catalogue");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        for (const Engine::ScriptCommand& command : parsed.commands) {
            EXPECT_TRUE(host->Execute(command)) << host->LastError();
        }
    }

    // The open panel of that class, or null (held, so that a screen closing by itself stays a valid object).
    static std::shared_ptr<BasePanel> Open(std::string_view className) {
        for (const auto& panel : Ui().openedPanel) {
            if (panel->ClassName() == className && !panel->IsClosed()) {
                return panel;
            }
        }
        return nullptr;
    }
    // The shown node of that name under `root`, depth first.
    static Engine::Node* Shown(Engine::Node* root, std::string_view name) {
        if (!root || !root->ActiveInHierarchy()) {
            return nullptr;
        }
        if (root->Name() == name) {
            return root;
        }
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            if (Engine::Node* found = Shown(root->Child(i), name)) {
                return found;
            }
        }
        return nullptr;
    }
    // Closes the screen as its row says a player does: "tap NAME" taps the shown node of that name under the
    // screen's root (or the node at a full path), "key back" presses the back key.
    void CloseAsAPlayer(const PanelEntry& entry, BasePanel& panel) {
        std::string_view steps = entry.closeBy;
        if (steps.empty()) {
            // By its class's name: a screen that closes by itself (the loading screen) may be gone already.
            for (const auto& open : Ui().openedPanel) {
                if (open->ClassName() == entry.className && !open->IsClosed()) {
                    open->Close();
                }
            }
            return;
        }
        while (!steps.empty()) {
            const size_t end = std::min(steps.find(';'), steps.size());
            std::string step(steps.substr(0, end));
            steps.remove_prefix(std::min(end + 1, steps.size()));
            SCOPED_TRACE(step);
            if (step.rfind("tap ", 0) == 0 && step.find('/') == std::string::npos) {
                Engine::Node* node = Shown(panel.Root(), step.substr(4));
                ASSERT_NE(node, nullptr) << "the close button is shown";
                step = "tap " + runtime->PathOf(*node);
            }
            Run(step);
            Seconds(0.5f);
        }
    }
    // The path of every shown node on the layers and the overlay but those of the lobby, its top bar and the
    // side-feature entrances, which stay and follow the game (the object pool keeps its idle objects hidden).
    std::vector<std::string> ShownBesidesTheLobby() const {
        std::vector<std::string> paths;
        std::function<void(const Engine::Node&)> walk = [&](const Engine::Node& node) {
            if (node.Name() == "LobbyPanel" || node.Name() == "TopPanel" || node.Name() == "PeripheralsEntrancePanel" ||
                !node.ActiveInHierarchy()) {
                return;
            }
            paths.push_back(runtime->PathOf(node));
            for (size_t i = 0; i < node.ChildCount(); ++i) {
                walk(*node.Child(i));
            }
        };
        walk(runtime->Canvas());
        walk(runtime->Overlay());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    static std::vector<std::string> OpenPanels() {
        std::vector<std::string> names;
        for (const auto& panel : Ui().openedPanel) {
            if (!panel->IsClosed()) {
                names.push_back(panel->ClassName());
            }
        }
        return names;
    }

    Main game;
    std::unique_ptr<Engine::HeadlessHost> host;
    bool recording = false;
    std::vector<std::string> problems;
};

TEST_P(PanelCatalogueTest, OpensOnItsLayerWithItsTemplateAndClosesAsAPlayerClosesItLeavingNothing) {
    const PanelEntry& entry = GetParam();
    const auto opener = Openers().find(entry.templatePath);
    ASSERT_NE(opener, Openers().end()) << "a built screen has its opener in this test";

    const bool fromLobby = NeedsTheLobby(entry);
    Boot(entry.className != "PrivacyPanel", fromLobby);
    if (HasFatalFailure()) {
        return;
    }
    if (entry.keptOnBackToLobby) {
        // The lobby's own screens are up already: they stay through the way back from a round.
        const std::shared_ptr<BasePanel> panel = Open(entry.className);
        ASSERT_NE(panel, nullptr);
        OpenClassicRound(0);
        ASSERT_TRUE(Until([] { return Ui().IsPanelExist("ClassicGamePanel"); }, 5.0f));
        Ui().BackToLobby();
        Seconds(1.0f);
        EXPECT_EQ(Open(entry.className), panel);
        EXPECT_FALSE(Ui().IsPanelExist("ClassicGamePanel"));
        return;
    }

    // PrivacyPanel and LoadingPanel are the first screen of a fresh start already.
    const std::vector<std::string> before = OpenPanels();
    const std::vector<std::string> nodesBefore = ShownBesidesTheLobby();
    recording = true;
    if (fromLobby) {
        opener->second();
    }
    ASSERT_TRUE(Until([&] { return Open(entry.className) != nullptr; }, 5.0f)) << "the screen opens";
    const std::shared_ptr<BasePanel> panel = Open(entry.className);
    Engine::Node* root = panel->Root();
    ASSERT_NE(root, nullptr);
    const std::string file(entry.templatePath.substr(entry.templatePath.rfind('/') + 1));
    EXPECT_EQ(root->Name(), file) << "the screen's root takes its template's name";
    ASSERT_NE(root->Parent(), nullptr);
    EXPECT_EQ(root->Parent()->Name(), MyUIManager::LayerName(entry.layer)) << "the screen is on its layer";
    Seconds(1.5f); // its opening animations

    CloseAsAPlayer(entry, *panel);
    EXPECT_TRUE(Until([&] { return Open(entry.className) == nullptr; }, 5.0f)) << "the screen closes";
    Seconds(1.0f);
    if (runtime->Ads().IsShowing()) {
        // The interstitial that follows some screens: watched and closed as a player does.
        Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
        Run("tap Overlay/btn_close");
        Seconds(1.0f);
    }
    recording = false;

    if (fromLobby) {
        EXPECT_EQ(OpenPanels(), before) << "nothing else is left open";
        EXPECT_EQ(ShownBesidesTheLobby(), nodesBefore) << "nothing is left on the layers";
    } else {
        EXPECT_EQ(runtime->Canvas().Find(std::string(MyUIManager::LayerName(entry.layer)) + "/" + file), nullptr);
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, PanelCatalogueTest, ::testing::ValuesIn(Screens()), Name);

TEST(PanelCatalogue, EveryRowIsWhole) {
    std::map<std::string_view, int> templates;
    for (const PanelEntry& entry : PanelCatalogue::All()) {
        SCOPED_TRACE(std::string(entry.templatePath));
        EXPECT_FALSE(entry.className.empty());
        EXPECT_FALSE(entry.opensFrom.empty());
        EXPECT_EQ(++templates[entry.templatePath], 1) << "one row per template";
        EXPECT_TRUE(entry.templatePath.rfind("Panels/", 0) == 0 || entry.part) << "a screen's template is a panel";
        if (entry.part || !entry.built) {
            EXPECT_TRUE(entry.closeBy.empty()) << "only a screen that exists is closed by the table test";
        }
        if (entry.built && !entry.part) {
            EXPECT_EQ(Openers().count(entry.templatePath), 1u) << "a built screen has an opener in this test";
        }
    }
    // The loading screen's list: the screens' templates first, then the parts.
    const std::vector<std::string_view> preloaded = PanelCatalogue::PreloadedTemplates();
    ASSERT_FALSE(preloaded.empty());
    EXPECT_EQ(preloaded.front(), "Panels/ClassicGame/AddBall");
    EXPECT_EQ(preloaded.back(), "Items/GameBall");
    EXPECT_TRUE(PanelCatalogue::KeptOnBackToLobby("PeripheralsEntrancePanel"));
    EXPECT_FALSE(PanelCatalogue::KeptOnBackToLobby("ClassicGamePanel"));
    EXPECT_TRUE(PanelCatalogue::IsSideGame("PuzzlePanel"));
    EXPECT_FALSE(PanelCatalogue::IsSideGame("SlotsPanel"));
}

} // namespace
} // namespace Zembrin
