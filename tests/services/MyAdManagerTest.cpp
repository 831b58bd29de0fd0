// Adverts as the game asks for them: one result per request, never a notice of one advert to another's request.
#include <gtest/gtest.h>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "services/MyAdManager.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Drives the advert manager against the sandbox advert service and counts the results each request
// gets. SetUp initialises the manager and lets time pass until both adverts are loaded; a test
// then shows one, runs the frames for the seconds watched, closes it and runs on so that late
// notices can arrive. Ok and Fail build callbacks that count into a Counts object, so a second
// result or one for the wrong request shows as a wrong number.
class MyAdManagerTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
        ads().Init();
        Run(1.0f);  // both adverts loaded
    }
    MyAdManager& ads() { return Singleton<MyAdManager>::Instance(); }
    void Run(float seconds) { gameFrame.Seconds(seconds); }
    // The frame driver is attached as soon as a runtime is made, because SetUp already needs it
    // for its first Run.
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    Testing::GameFrame gameFrame;
    // A request whose results are counted.
    struct Counts {
        int success = 0;
        int fail = 0;
        std::string lastFail;
    };
    MyAdManager::AdCallback Ok(Counts& c) {
        // Only the success text counts, so a callback called with another text leaves the number
        // at 0. The callback holds a reference, so the Counts must live as long as the request can
        // still report.
        return [&c](const std::string& r) { c.success += r == MyAdManager::RESULT_SUCCESS ? 1 : 0; };
    }
    MyAdManager::AdCallback Fail(Counts& c) {
        return [&c](const std::string& r) {
            ++c.fail;
            c.lastFail = r;
        };
    }
};

TEST_F(MyAdManagerTest, ARewardedAdvertWatchedToTheEndPaysOnce) {
    Counts c;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(c), Fail(c)));
    // Six seconds are enough to earn the reward in the sandbox; the tests that close early use
    // two.
    Run(6.0f);
    runtime->Ads().Close();
    Run(1.0f);
    EXPECT_EQ(c.success, 1);
    EXPECT_EQ(c.fail, 0);
    EXPECT_EQ(ads()._rewardCnt, 1);
}

TEST_F(MyAdManagerTest, ARewardedAdvertClosedEarlyCallsNeitherCallback) {
    Counts c;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(c), Fail(c)));
    Run(2.0f);
    runtime->Ads().Close();
    Run(6.0f);
    EXPECT_EQ(c.success + c.fail, 0);
    EXPECT_EQ(ads()._rewardCnt, 0);
}

// Advert services often send the close notice first and the reward after it: the request waits for it a while.
struct LateCase {
    const char* name;
    const char* rewardAfterClose; // the sandbox's delay of the reward after the close; "" for at the countdown's end
    float watched;                // seconds before the player closes the advert
    int success;
    int noResult;
};

class LateRewardTest : public MyAdManagerTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateRewardTest, ARequestSurvivesItsAdvertsCloseUntilItsRewardOrTheWaitsEnd) {
    const LateCase& c = GetParam();
    // An empty text leaves the setting alone, and the reward then comes while the advert is still
    // open.
    if (*c.rewardAfterClose) {
        runtime->GetSettings().Set("ads.reward_after_close", c.rewardAfterClose);
    }
    Counts counts;
    int noResult = 0;
    std::string noResultText;
    // The third callback reports an advert that closed without paying, which the other two stay
    // silent about.
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(counts), Fail(counts), [&](const std::string& r) {
        ++noResult;
        noResultText = r;
    }));
    Run(c.watched);
    runtime->Ads().Close();
    // After the close the request either still waits or has already been paid; it must not have
    // been dropped.
    EXPECT_TRUE(ads().IsRewardedPending() || counts.success == 1);
    // Runs four seconds past the wait, so that the reward set for 5 seconds after the close also
    // has time to arrive and be ignored.
    Run(MyAdManager::REWARD_AFTER_CLOSE_SECONDS + 4.0f);
    EXPECT_EQ(counts.success, c.success);
    EXPECT_EQ(counts.fail, 0);
    EXPECT_EQ(noResult, c.noResult);
    if (c.noResult) {
        EXPECT_EQ(noResultText, MyAdManager::RESULT_NO_REWARD);
    }
    EXPECT_FALSE(ads().IsRewardedPending());
    // The next advert's own reward, reported at once, goes to the next request only.
    runtime->GetSettings().Set("ads.reward_after_close", "-1");
    Counts next;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(next), Fail(next)));
    Run(6.0f);
    runtime->Ads().Close();
    Run(MyAdManager::REWARD_AFTER_CLOSE_SECONDS + 1.0f);
    EXPECT_EQ(next.success, 1);
    // The second advert's reward must not be paid to the first request as well, so its count is
    // compared again.
    EXPECT_EQ(counts.success, c.success);
}

// The columns are the name, the delay, the seconds watched, and the expected successes and
// no-result calls. The last two are 1 and 0 or 0 and 1: a request ends in one of them, not both.
INSTANTIATE_TEST_SUITE_P(Orders, LateRewardTest,
                         ::testing::Values(LateCase{"rewardBeforeClose", "", 6.0f, 1, 0},
                                           LateCase{"rewardJustAfterClose", "0", 6.0f, 1, 0},
                                           LateCase{"rewardASecondAfterClose", "1", 6.0f, 1, 0},
                                           LateCase{"rewardAfterTheWait", "5", 6.0f, 0, 1},
                                           LateCase{"closedEarly", "", 2.0f, 0, 1},
                                           LateCase{"closedEarlyLateMode", "0.5", 2.0f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyAdManagerTest, NoAdvertAvailableReturnsFalseAndStoresNothing) {
    // The setting acts on later loads. The advert loaded in SetUp can still be shown, so the first
    // request succeeds and the second finds nothing.
    runtime->GetSettings().Set("ads.available", "false");
    Counts first;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(first), Fail(first)));  // the one loaded before
    Run(6.0f);
    runtime->Ads().Close();
    Run(1.0f);  // the reload finds no fill
    Counts second;
    EXPECT_FALSE(ads().ShowRewardedVideo(Ok(second), Fail(second)));
    Run(1.0f);
    EXPECT_EQ(second.success + second.fail, 0);
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(first.fail, 0) << "a load failure after the reward does not reach the finished request";
}

TEST_F(MyAdManagerTest, ALateInterstitialLoadFailureNeverReachesARewardedRequest) {
    Counts rewarded;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(rewarded), Fail(rewarded)));
    Run(6.0f);
    runtime->Ads().Close();
    // The one interstitial is shown and used up; the next request finds none and starts a load that fails.
    Counts inter;
    ASSERT_TRUE(ads().ShowInteVideo(Ok(inter), Fail(inter)));
    runtime->Ads().Close();
    // Set only now, after both adverts have been shown, so that the load begun by the refused
    // request is the one that fails. The second of running time below lets that failure arrive.
    runtime->GetSettings().Set("ads.load_fail", "true");
    Counts refused;
    EXPECT_FALSE(ads().ShowInteVideo(Ok(refused), Fail(refused)));
    Run(1.0f);
    EXPECT_EQ(rewarded.success, 1);
    EXPECT_EQ(rewarded.fail, 0) << "no second result for a finished rewarded request";
    EXPECT_EQ(inter.success, 1);
    EXPECT_EQ(inter.fail, 0);
    EXPECT_EQ(refused.success + refused.fail, 0) << "a refused request was never stored";
}

TEST_F(MyAdManagerTest, AShowFailureIsTheRequestsOnlyResult) {
    runtime->GetSettings().Set("ads.show_fail", "true");
    Counts c;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(c), Fail(c)));
    Run(6.0f);
    EXPECT_EQ(c.fail, 1);
    EXPECT_EQ(c.lastFail, MyAdManager::RESULT_SHOW_FAILED);
    EXPECT_EQ(c.success, 0);
}

TEST_F(MyAdManagerTest, AnInterstitialFollowsASideVisitOnlyWhenNoRewardedAdvertWasWatched) {
    // Counts are compared with this starting value, so the test does not depend on how many
    // adverts were shown before.
    const int before = runtime->Ads().ShownCount();
    ads().OnSideVisitOpen();
    Counts c;
    ASSERT_TRUE(ads().ShowRewardedVideo(Ok(c), Fail(c)));
    Run(6.0f);
    runtime->Ads().Close();
    ads().OnSideVisitClose();
    EXPECT_FALSE(runtime->Ads().IsShowing()) << "no interstitial after a visit with a watched video";
    // One more than before: the rewarded advert itself, and no interstitial added by the close of
    // the visit.
    EXPECT_EQ(runtime->Ads().ShownCount(), before + 1);

    ads().OnSideVisitOpen();
    ads().OnSideVisitClose();
    EXPECT_TRUE(runtime->Ads().IsShowing()) << "an interstitial after a visit without one";
    // The count is 0 although the first visit paid a reward, so one watched advert does not hold
    // back the interstitial of a later visit.
    EXPECT_EQ(ads()._rewardCnt, 0);
}

} // namespace
} // namespace Zembrin
