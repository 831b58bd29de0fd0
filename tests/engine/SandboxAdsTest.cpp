// The sandbox advert service: loads, the overlay that takes all input, the countdown and its reward, failures.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "support/TestRuntime.h"

using namespace Zembrin::Engine;

namespace {

// Turns the service's notices into lines of text in one list, so a test can check which notices
// came, how many times and in what order. Time moves only when a test calls Run, so every wait is
// a set number of frames rather than real seconds.
class SandboxAdsTest : public Zembrin::Testing::RuntimeTest {
protected:
    // The settings go in before Init, so the service has them from the start. It works on whatever
    // runtime is current, so a test that calls MakeRuntime must call Start again afterwards.
    void Start(std::initializer_list<std::pair<const char*, const char*>> settings = {}) {
        for (const auto& [key, value] : settings) {
            runtime->GetSettings().Set(key, value);
        }
        AdNotices n;
        n.initCompleted = [this] { log.push_back("init"); };
        n.rewardedRewardGranted = [this] { log.push_back("reward"); };
        n.rewardedShowFailed = [this](const std::string& e) { log.push_back("rewarded show failed: " + e); };
        n.rewardedLoadFailed = [this](const std::string& e) { log.push_back("rewarded load failed: " + e); };
        n.rewardedClosed = [this] { log.push_back("rewarded closed"); };
        n.interstitialReady = [this] { log.push_back("interstitial ready"); };
        n.interstitialShowSucceeded = [this] { log.push_back("interstitial shown"); };
        n.interstitialLoadFailed = [this](const std::string& e) { log.push_back("interstitial load failed: " + e); };
        n.interstitialClosed = [this] { log.push_back("interstitial closed"); };
        n.bannerLoaded = [this](const std::string&) { log.push_back("banner"); };
        ads().Init(std::move(n));
    }
    SandboxAds& ads() { return runtime->Ads(); }
    // Steps whole frames of a sixtieth of a second: 0.6 gives 36, 0.2 gives 12. Rounding keeps a
    // float product just below a whole number from losing a frame.
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            runtime->Step(1.0f / 60.0f, app);
        }
    }
    // Matches a whole line, prefix and error text included. It can't tell one notice from two,
    // which is why the reward checks use std::count.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log;
    Application* app = nullptr;
};

TEST_F(SandboxAdsTest, ARewardedAdvertPaysOnlyOnceItsCountdownHasRunOut) {
    Start();
    ads().LoadRewarded();
    Run(0.6f);
    ASSERT_TRUE(ads().IsRewardedAvailable());
    ads().ShowRewarded();
    EXPECT_TRUE(ads().IsShowing());
    ASSERT_NE(runtime->FindPath("Overlay/btn_close"), nullptr);
    EXPECT_TRUE(runtime->FindPath("Overlay/btn_close")->ActiveInHierarchy());

    // 294 frames, just short of the five-second countdown; the next 12 reach 5.1 seconds. The
    // margin on either side keeps summed float error from deciding the result.
    Run(4.9f);
    EXPECT_FALSE(Logged("reward"));
    Run(0.2f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "reward"), 1);
    Run(1.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "reward"), 1) << "one reward per advert";
    ads().Close();
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_TRUE(Logged("rewarded closed"));
    Run(0.6f);
    EXPECT_TRUE(ads().IsRewardedAvailable()) << "the next rewarded advert loads by itself";
}

TEST_F(SandboxAdsTest, ClosingARewardedAdvertEarlyPaysNothing) {
    Start();
    ads().LoadRewarded();
    Run(0.6f);
    ads().ShowRewarded();
    Run(2.0f);
    ads().Close();
    // Seven seconds after the show, well past the point where an uninterrupted countdown would
    // have paid.
    Run(5.0f);
    EXPECT_FALSE(Logged("reward"));
}

TEST_F(SandboxAdsTest, ASettingReportsTheRewardAfterTheCloseAsRealServicesOftenDo) {
    Start({{"ads.reward_after_close", "0.5"}});
    ads().LoadRewarded();
    Run(0.6f);
    ads().ShowRewarded();
    // Longer than the countdown plus the half-second delay, so a delay counted from the
    // countdown's end instead of from the close would be caught here.
    Run(6.0f);
    EXPECT_FALSE(Logged("reward")) << "not while it shows";
    ads().Close();
    Run(0.4f);
    EXPECT_FALSE(Logged("reward"));
    Run(0.2f);
    ASSERT_EQ(std::count(log.begin(), log.end(), "reward"), 1);
    // A missing close would be found at end(), which is not before the reward, so this also fails
    // if no close was logged.
    EXPECT_LT(std::find(log.begin(), log.end(), "rewarded closed"), std::find(log.begin(), log.end(), "reward"));
    // Closed before its end, it still pays nothing.
    Run(0.6f);
    ads().ShowRewarded();
    Run(2.0f);
    ads().Close();
    Run(2.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "reward"), 1);
}

TEST_F(SandboxAdsTest, ACountdownOrALoadTimeOutOfRangeIsTheDefault) {
    // Too large for a float, negative, and too large even for a double.
    for (const char* absurd : {"1e300", "-3", "1e400"}) {
        SCOPED_TRACE(absurd);
        log.clear();
        MakeRuntime();
        Start({{"ads.countdown", absurd}, {"ads.load_seconds", absurd}});
        ads().LoadRewarded();
        Run(0.6f);
        ASSERT_TRUE(ads().IsRewardedAvailable()) << "loaded in the default half second";
        ads().ShowRewarded();
        Run(0.1f);
        // About 4.9 seconds are left, so the text rounds up.
        EXPECT_EQ(runtime->FindPath("Overlay/node_ad/txt_ad_countdown")->GetText(), "Reward in 5 s");
        Run(5.0f);
        EXPECT_EQ(std::count(log.begin(), log.end(), "reward"), 1);
        ads().Close();
    }
}

TEST_F(SandboxAdsTest, WhileShownTheOverlayTakesEveryPressAndTheBackKey) {
    class BackWatcher : public Application {
    public:
        int backFrames = 0;
        void OnCreate() override {}
        void OnStart() override {}
        void OnUpdate() override { backFrames += Runtime::Get().GetInput().GetKey(Keys::BACK) ? 1 : 0; }
        void OnPause(bool) override {}
        void OnDestroy() override {}
    } watcher;
    // Run passes this to Step. The watcher lives only as long as the test body, so no frame may
    // run after that.
    app = &watcher;
    Node* button = runtime->Canvas().CreateChild("btn_under");
    button->sizeDelta = {300, 300};
    button->AddClick();
    Start({{"ads.countdown", "1"}});
    ads().LoadInterstitial();
    Run(0.6f);
    ads().ShowInterstitial();
    EXPECT_TRUE(Logged("interstitial shown"));
    EXPECT_NE(runtime->Events().HitTest({0, 0}), button);
    EXPECT_TRUE(runtime->Events().HitTest({0, 0})->IsUnder(&runtime->Overlay()));
    runtime->GetInput().TapKey(Keys::BACK);
    Run(0.1f);
    EXPECT_EQ(watcher.backFrames, 0);
    ads().Close();
    EXPECT_EQ(runtime->Events().HitTest({0, 0}), button);
    runtime->GetInput().TapKey(Keys::BACK);
    Run(0.1f);
    // Six frames ran, but the tap counts in just one of them.
    EXPECT_EQ(watcher.backFrames, 1);
}

TEST_F(SandboxAdsTest, SettingsMakeAdvertsFailOrSkipTheirCountdown) {
    struct Case {
        const char* key;
        const char* value;
        // The exact log line, including the prefix that Start's callbacks put before the service's
        // error text.
        const char* expected;
    };
    const Case cases[] = {
        {"ads.available", "false", "rewarded load failed: No fill"},
        {"ads.load_fail", "true", "rewarded load failed: Load failed (sandbox setting)"},
        {"ads.show_fail", "true", "rewarded show failed: Show failed (sandbox setting)"},
        {"ads.skip_countdown", "true", "reward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        log.clear();
        MakeRuntime();
        Start({{c.key, c.value}});
        ads().LoadRewarded();
        Run(0.6f);
        ads().ShowRewarded();
        // One frame is enough when the countdown is skipped; the default would need five seconds.
        Run(1.0f / 60.0f);
        EXPECT_TRUE(Logged(c.expected));
    }
}

TEST_F(SandboxAdsTest, TheBannerIsAStripAtTheBottomThatTakesOnlyItsOwnPresses) {
    Start();
    ads().ShowBanner();
    Run(0.6f);
    EXPECT_TRUE(Logged("banner"));
    ASSERT_TRUE(ads().IsBannerShown());
    const Node* banner = runtime->FindPath("Overlay/img_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_NEAR(banner->WorldCenter().y, -640.0f + 50.0f, 0.01f);
    // Unlike a full advert, which catches a press at this same point, the banner leaves it free,
    // and the canvas has nothing else there.
    EXPECT_EQ(runtime->Events().HitTest({0, 0}), nullptr);
}

} // namespace
