// The application object: the first screen, the start language, the back key and pause notifications; and the
// frame the tests step, which is the game's own at every frame rate a phone runs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Input.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/SandboxStore.h"
#include "engine/sdl/SdlWindowHost.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/MyPayManager.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/EnPreferredLayout.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ZEMBRIN_LEAK_CHECKS 1
#endif
#endif

namespace Zembrin {
namespace {

class MainTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
    // Starts the game on the current runtime, as a host does.
    void Boot() {
        runner = std::make_unique<Engine::Runner>(*runtime, game);
        runner->Create();
        runner->Start();
    }
    // Records every value delivered for an event.
    void Listen(const char* event, std::vector<EventValue>& into) {
        MyEventHandler::Register(event, GameEventHandler(&into, "record", [&into](const EventData& data) {
                                     into.push_back(data.empty() ? EventValue() : data[0]);
                                 }));
    }

    // The text at `path` fits its box (its width too, for a single line).
    void Fits(const char* path) {
        const Engine::Node* node = runtime->FindPath(path);
        ASSERT_TRUE(node && node->Text()) << path;
        const Engine::TextComponent& text = *node->Text();
        const Engine::Vec2 need = EnPreferredLayout::MeasureText(text, text.wrap ? node->Size().x : 0.0f);
        if (!text.wrap) {
            EXPECT_LE(need.x, node->Size().x) << path << ": " << text.text;
        }
        EXPECT_LE(need.y, node->Size().y) << path << ": " << text.text;
    }

    Main game;
    std::unique_ptr<Engine::Runner> runner;
};

TEST_F(MainTest, TheFirstStartShowsThePrivacyGateAndLaterStartsGoToLoading) {
    struct Case {
        const char* what;
        std::optional<int> agreed;
        const char* expected;
    };
    const Case cases[] = {
        {"first start", std::nullopt, "PrivacyPanel"},
        {"not yet accepted", 0, "PrivacyPanel"},
        {"accepted", 1, "LoadingPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRuntime();
        if (c.agreed) {
            runtime->Prefs().SetInt(ConstData::PREFS_KEY_AGREED, *c.agreed);
        }
        game = Main();
        Boot();
        EXPECT_EQ(game.FirstPanel(), c.expected);
    }
}

TEST_F(MainTest, TheStartLanguageIsTheStoredOneOrEnglish) {
    Boot();
    EXPECT_EQ(game.StartLanguage(), 14);
    MakeRuntime();
    runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE, 3);
    game = Main();
    Boot();
    EXPECT_EQ(game.StartLanguage(), 3);
}

TEST_F(MainTest, CreationAppliesTheDeviceSettingsAndBuildsTheSevenLayersInOrder) {
    Boot();
    EXPECT_EQ(runtime->Device().targetFrameRate, 120);
    EXPECT_TRUE(runtime->Device().keepScreenOn);
    EXPECT_FALSE(runtime->Device().multiTouch);
    const Engine::Node& canvas = runtime->Canvas();
    ASSERT_EQ(canvas.ChildCount(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(canvas.Child(i)->Name(), MyUIManager::LAYER_NAMES[i]);
        EXPECT_EQ(canvas.Child(i)->Size(), (Engine::Vec2{720, 1280}));
    }
}

// The engine's sandbox advert and purchase know no game texts: the game gives them its words, in the language
// the player chose when they show.
TEST_F(MainTest, TheSandboxOverlaysSpeakThePlayersLanguage) {
    Boot();
    for (int i = 0; i < 90; ++i) {
        runner->Frame(1.0f / 60); // the advert loads
    }
    const auto text = [this](const char* path) {
        const Engine::Node* node = runtime->FindPath(path);
        return node ? node->GetText() : std::string("(none)");
    };
    struct Case {
        int language;
        const char* title;
        const char* close;
        const char* countdown;
        const char* mark;
        const char* buy;
    };
    for (const Case& c :
         {Case{Localization::FRENCH, "Publicité de test", "Fermer", "Récompense dans 5 s", "Achat de test", "Acheter"},
          Case{Localization::GERMAN, "Testwerbung", "Schließen", "Belohnung in 5 s", "Testkauf", "Kaufen"},
          Case{Localization::ENGLISH, "Test advert", "Close", "Reward in 5 s", "Test purchase", "Buy"}}) {
        SCOPED_TRACE(c.language);
        Singleton<Localization>::Instance().SetLanguage(c.language);
        ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowRewardedVideo({}, {}));
        runner->Frame(1.0f / 60);
        EXPECT_EQ(text("Overlay/node_ad/txt_ad_title"), c.title);
        EXPECT_EQ(text("Overlay/btn_close/txt_label"), c.close);
        EXPECT_EQ(text("Overlay/node_ad/txt_ad_countdown"), c.countdown);
        runtime->Ads().Close();
        for (int i = 0; i < 90; ++i) {
            runner->Frame(1.0f / 60);
        }
        Singleton<MyPayManager>::Instance().Purchase("Mini Token", MyPayManager::POS_SHOP);
        runner->Frame(1.0f / 60);
        ASSERT_TRUE(runtime->Store().IsShowing());
        EXPECT_EQ(text("Overlay/node_store/img_test_mark/txt_test_mark"), c.mark);
        EXPECT_EQ(text("Overlay/btn_confirm/txt_label"), c.buy);
        runtime->Store().Cancel();
        runner->Frame(1.0f / 60);
    }
    // Every language's words fit the overlays' boxes.
    for (int language : Localization::LANGUAGES) {
        SCOPED_TRACE(std::string(Localization::TableName(language)));
        Singleton<Localization>::Instance().SetLanguage(language);
        ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowRewardedVideo({}, {}));
        runner->Frame(1.0f / 60);
        Fits("Overlay/node_ad/txt_ad_title");
        Fits("Overlay/node_ad/txt_ad_body");
        Fits("Overlay/node_ad/txt_ad_countdown");
        Fits("Overlay/btn_close/txt_label");
        runtime->Ads().Close();
        for (int i = 0; i < 90; ++i) {
            runner->Frame(1.0f / 60);
        }
        Singleton<MyPayManager>::Instance().Purchase("Mini Token", MyPayManager::POS_SHOP);
        runner->Frame(1.0f / 60);
        Fits("Overlay/node_store/img_test_mark/txt_test_mark");
        Fits("Overlay/node_store/txt_store_body");
        Fits("Overlay/btn_confirm/txt_label");
        Fits("Overlay/btn_cancel/txt_label");
        runtime->Store().Cancel();
        runner->Frame(1.0f / 60);
    }
}

TEST_F(MainTest, TheBackKeyRaisesItsEventOnEveryFrameItIsHeld) {
    Boot();
    std::vector<EventValue> seen;
    Listen(ConstData::EVENTS_ON_BACKKEY_DOWN, seen);
    Engine::Input& input = runtime->GetInput();

    input.KeyDown(Engine::Keys::BACK);
    for (int i = 0; i < 3; ++i) {
        runner->Frame(1.0f / 60);
    }
    input.KeyUp(Engine::Keys::BACK);
    runner->Frame(1.0f / 60);
    EXPECT_EQ(seen.size(), 3u) << "held for three frames";

    seen.clear();
    input.TapKey(Engine::Keys::BACK);
    runner->Frame(1.0f / 60);
    runner->Frame(1.0f / 60);
    EXPECT_EQ(seen.size(), 1u) << "one press is the key held for one frame";
}

TEST_F(MainTest, PauseAndResumeReachHandlersAsTrueThenFalseAndNoFrameRunsInBetween) {
    Boot();
    std::vector<EventValue> seen;
    Listen(ConstData::EVENTS_ON_APPLICATION_PAUSE, seen);
    runner->Pause(true);
    runner->Pause(true); // a second notice of the same state changes nothing
    const uint64_t frames = runtime->Time().frameCount;
    runner->Frame(1.0f / 60);
    EXPECT_EQ(runtime->Time().frameCount, frames) << "a game in the background gets no frames";
    runner->Pause(false);
    runner->Frame(1.0f / 60);
    EXPECT_EQ(runtime->Time().frameCount, frames + 1);
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_NE(seen[0].Get<bool>(), nullptr);
    EXPECT_TRUE(*seen[0].Get<bool>());
    ASSERT_NE(seen[1].Get<bool>(), nullptr);
    EXPECT_FALSE(*seen[1].Get<bool>());
}

TEST_F(MainTest, ShutdownDropsEveryHandler) {
    Boot();
    std::vector<EventValue> seen;
    Listen(ConstData::EVENTS_ON_BACKKEY_DOWN, seen);
    runner->Destroy();
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(ConstData::EVENTS_ON_BACKKEY_DOWN));
}

// The analytics writer works beside the game; at shutdown what it has to say about its file reaches the log before
// the log's last flush, however slow the disk (a folder stands where the analytics file goes).
TEST_F(MainTest, AtShutdownTheAnalyticsWritersTroubleIsInTheLogEvenFromASlowDisk) {
    std::filesystem::create_directories(dataDir / "analytics.jsonl");
    Boot();
    runtime->Analytics().SetWriteGate([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    runtime->Analytics().Send("shutdown_probe", {});
    runner->Destroy();
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        if (entry.path().filename().string().rfind("logfile", 0) == 0) {
            std::ifstream in(entry.path());
            log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    EXPECT_NE(log.find("analytics.jsonl is a directory, not a file"), std::string::npos) << log;
}

// The game, changing the player's record in its last frame, after the save manager's turn.
class ClosingGame : public Main {
public:
    static constexpr int LAST_FRAME = 3;
    int frames = 0;
    void OnUpdate() override {
        Main::OnUpdate();
        if (++frames == LAST_FRAME) {
            MySaveManager& save = Singleton<MySaveManager>::Instance();
            if (!save.HasRecord()) {
                save.LoadFromJson("");
            }
            save.PlayerData().Coin = 4242;
            save.SavePlayerData(true);
        }
    }
};

// On a desktop the window's close is the way out: the game ends after that frame, without a question, and what
// changed in its last frame (after the save manager's turn) is on disk.
TEST_F(MainTest, ClosingTheWindowEndsTheGameAtOnceAndWritesWhatChangedInItsLastFrame) {
    ClosingGame closing;
    Engine::WindowOptions window;
    window.width = 90;
    window.height = 160;
    window.maxFrames = ClosingGame::LAST_FRAME; // the window closes after that frame, as its close button does
#ifdef ZEMBRIN_LEAK_CHECKS
    // The system's video libraries that SDL loads for a window keep allocations of their own past SDL_Quit.
    __lsan::ScopedDisabler systemLibraries;
#endif
    ASSERT_EQ(Engine::RunWindow(*runtime, closing, window), 0);
    EXPECT_EQ(closing.frames, ClosingGame::LAST_FRAME);
    std::ifstream in(runtime->Prefs().File());
    const nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object() && prefs.contains(ConstData::PLAYERPREFS_LOCAL_DATA));
    const nlohmann::json record = nlohmann::json::parse(prefs[ConstData::PLAYERPREFS_LOCAL_DATA].get<std::string>());
    EXPECT_EQ(record["PlayerData"]["Coin"], 4242);
}

// The frame the fixtures step: a Main they set up themselves, taken on by the runner.
class MainFrameTest : public Testing::RuntimeTest {
protected:
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    Testing::GameFrame gameFrame;
};

TEST_F(MainFrameTest, TheTestsFrameIsTheGamesAtEveryPhoneFrameRate) {
    for (const int rate : {10, 20, 30, 60, 120}) {
        SCOPED_TRACE(rate);
        TestReset();
        MakeRuntime();
        gameFrame.SetRate(rate);
        MySaveManager& save = Singleton<MySaveManager>::Instance();
        save.LoadFromJson("");
        gameFrame.Frames(1);
        std::vector<EventValue> backKeys;
        std::vector<EventValue> pauses;
        MyEventHandler::Register(
            ConstData::EVENTS_ON_BACKKEY_DOWN,
            GameEventHandler(&backKeys, "back", [&](const EventData&) { backKeys.emplace_back(); }));
        MyEventHandler::Register(ConstData::EVENTS_ON_APPLICATION_PAUSE,
                                 GameEventHandler(&pauses, "pause", [&](const EventData& data) {
                                     pauses.push_back(data.empty() ? EventValue() : data[0]);
                                 }));

        // Two seconds are two seconds of frames of the rate's length.
        const uint64_t frames = runtime->Time().frameCount;
        const double since = runtime->Time().timeSinceStart;
        gameFrame.Seconds(2.0f);
        EXPECT_EQ(runtime->Time().frameCount - frames, static_cast<uint64_t>(2 * rate));
        EXPECT_NEAR(runtime->Time().timeSinceStart - since, 2.0, 1e-4);
        EXPECT_FLOAT_EQ(runtime->Time().deltaTime, 1.0f / static_cast<float>(rate));

        // The save manager's turn writes a change in the frame it was made.
        save.PlayerData().Coin = 4321;
        save.SavePlayerData(false);
        gameFrame.Frames(1);
        EXPECT_FALSE(save.IsDirty());
        EXPECT_EQ(runtime->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, ""), SaveText::Write(save.Record()));

        // A press of the back key reaches the screens once.
        runtime->GetInput().TapKey(Engine::Keys::BACK);
        gameFrame.Frames(2);
        EXPECT_EQ(backKeys.size(), 1u);

        // Pause and resume reach the game as the host sends them, and no frame runs in the background.
        gameFrame.Pause(true);
        const uint64_t pausedAt = runtime->Time().frameCount;
        gameFrame.Seconds(1.0f);
        EXPECT_EQ(runtime->Time().frameCount, pausedAt);
        gameFrame.Pause(false);
        gameFrame.Frames(1);
        EXPECT_EQ(runtime->Time().frameCount, pausedAt + 1);
        ASSERT_EQ(pauses.size(), 2u);
        ASSERT_NE(pauses[0].Get<bool>(), nullptr);
        EXPECT_TRUE(*pauses[0].Get<bool>());
        ASSERT_NE(pauses[1].Get<bool>(), nullptr);
        EXPECT_FALSE(*pauses[1].Get<bool>());
        gameFrame.End();
    }
}

} // namespace
} // namespace Zembrin
