// The application object: the first screen, the start language, the back key and pause notifications.
#include <gtest/gtest.h>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/TestReset.h"
#include "engine/core/Input.h"
#include "engine/core/PrefStore.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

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
    runner->Pause(true);  // a second notice of the same state changes nothing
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

} // namespace
} // namespace Zembrin
