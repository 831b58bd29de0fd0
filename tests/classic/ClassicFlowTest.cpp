// The round's flow: the ball clock at each speed and frame rate, the rings, the judgement, failing and extra balls,
// the pending failure after a resume, the result and its counts, pause, resume and quit, and the object pool.
#include "ClassicTestFixture.h"
#include "app/AutomationDump.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Scheduler.h"

namespace Zembrin::Testing {
namespace {

// Runs rounds through simulated time and checks when balls, rings, judgements, offers and results
// come. A test starts a round, moves it on with Seconds, Frame or RunUntilFail, and reads the
// game's status beside what the panel and the dialog counter recorded. The status links the steps:
// a failure leads to an offer or the result, AddClassicBalls returns the round to play, and a
// pause holds it. A speed written to the preferences must be there before StartRound, while
// TimeScale can change it in mid-round.
class ClassicFlowTest : public ClassicTest {
protected:
    // The base set-up goes first, because panel is used right after it.
    void SetUp() override {
        ClassicTest::SetUp();
        panel->fireSkills = false;
    }
    // Runs until the round fails (or `limit` seconds pass).
    void RunUntilFail(float limit = 300.0f) {
        // Stops at once if the round has already failed, so a second call needs AddClassicBalls in
        // between. The result counts as an end too, and the caller must check which of the two
        // came.
        gameFrame.Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Fail || Game().isShowResult; }, limit);
    }
    // Finishes every card of the round at once.
    void FinishAllCards() {
        // Tags 1 to 15 are the first three columns. Tags 1 to 14 are marked in advance, so the
        // click on 15 fills the third column and finishes the card.
        for (size_t c = 0; c < Game().gameCards.size(); ++c) {
            PreMark(c, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
            Card(c).Square(15)->CheckClick(false);
        }
    }
};

TEST_F(ClassicFlowTest, TheBallClockRunsAtTheFourSpeeds) {
    // (speed index, real seconds before the first ball, real seconds between balls)
    const struct {
        // Both times are game times of 1 and 5.5 seconds divided by the speed's factor of 1, 1.5,
        // 2 or 2.5; index 3 gives 5.5 / 2.5 = 2.2.
        int32_t speed;
        float first;
        float interval;
    } cases[] = {{0, 1.0f, 5.5f}, {1, 1.0f / 1.5f, 5.5f / 1.5f}, {2, 0.5f, 2.75f}, {3, 0.4f, 2.2f}};
    for (const auto& c : cases) {
        runtime->Prefs().SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, c.speed);
        StartRound(1);
        // The panel outlives the rounds of this loop, so the last round's balls must go before
        // counting.
        panel->balls.clear();
        // At x1 the checks fall at 0.95, 1.05, 6.4, 6.6 and 23.1 s. The balls are due at 1, 6.5,
        // 12, 17.5 and 23 s, which gives 0, 1, 1, 2 and 5.
        Seconds(c.first - 0.05f);
        EXPECT_TRUE(panel->balls.empty()) << c.speed;
        Seconds(0.1f);
        EXPECT_EQ(panel->balls.size(), 1u) << c.speed;
        Seconds(c.interval - 0.15f);
        EXPECT_EQ(panel->balls.size(), 1u) << c.speed;
        Seconds(0.2f);
        EXPECT_EQ(panel->balls.size(), 2u) << c.speed;
        Seconds(c.interval * 3.0f);
        EXPECT_EQ(panel->balls.size(), 5u) << c.speed;
    }
}

TEST_F(ClassicFlowTest, TheBallClockKeepsItsPaceAtEveryPhoneFrameRate) {
    // At speed x1 the first ball comes at 1 s and the next every 5.5 s, however long the frames are: each check
    // falls half-way between two calls.
    for (const int rate : {10, 20, 30, 60, 120}) {
        SCOPED_TRACE(rate);
        gameFrame.SetRate(rate);
        StartRound(1);
        panel->balls.clear();
        // The checks fall at 0.5, 3.75, 14.75 and 36.75 s, at least half a second from the nearest
        // ball, so a 0.1 s frame at 10 frames a second cannot change a count. A drift that adds up
        // over the frames would.
        Seconds(0.5f);
        EXPECT_TRUE(panel->balls.empty());
        Seconds(1.0f + 2.75f - 0.5f);
        EXPECT_EQ(panel->balls.size(), 1u);
        Seconds(5.5f * 2.0f);
        EXPECT_EQ(panel->balls.size(), 3u);
        Seconds(5.5f * 4.0f);
        EXPECT_EQ(panel->balls.size(), 7u);
    }
}

TEST_F(ClassicFlowTest, ASpeedChangeTakesEffectOnTheNextFrame) {
    StartRound(1);
    Seconds(1.05f); // first ball at speed x1
    ASSERT_EQ(panel->balls.size(), 1u);
    Seconds(2.2f); // 2.2 of 5.5 game seconds
    Game().TimeScale(3);
    Seconds(1.28f); // 2.2 + 1.28 x 2.5 = 5.4
    EXPECT_EQ(panel->balls.size(), 1u);
    // Another 0.07 s at x2.5 adds 0.175 game seconds and passes 5.5. Time already spent at x1 is
    // kept as it was, not scaled again.
    Seconds(0.07f);
    EXPECT_EQ(panel->balls.size(), 2u);
}

TEST_F(ClassicFlowTest, EachRingRunsOutOnceWhenTheNextBallIsDue) {
    StartRound(1);
    // This is 18.2 s. The balls came at 1, 6.5, 12 and 17.5 s, so three rings are over and the
    // fourth has run for 0.7 s.
    Seconds(1.0f + 5.5f * 3.0f + 0.7f); // four balls called, the fourth ring running
    ASSERT_EQ(panel->balls.size(), 4u);
    EXPECT_EQ(panel->ringsRunOut, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(panel->rail[0]->ballIdx, 4);
    EXPECT_TRUE(panel->rail[0]->Running());
    // A paused round's ring stands still.
    Game().GamePause(false);
    // Ten seconds would bring at least one more ball and end the fourth ring if either clock ran
    // on.
    Seconds(10.0f);
    EXPECT_EQ(panel->ringsRunOut.size(), 3u);
    EXPECT_EQ(panel->balls.size(), 4u);
}

TEST_F(ClassicFlowTest, OnlyBalls25And28And31AreJudged) {
    for (int32_t k = 1; k <= 40; ++k) {
        // After ball 25 each third ball is judged, in step with extra balls that come in threes:
        // 26 and 27 are not, 28 is. The rule itself has no upper end.
        EXPECT_EQ(MyGameManager::IsJudgedBall(k, 25), k == 25 || k == 28 || k == 31 || k == 34 || k == 37 || k == 40)
            << k;
    }
}

TEST_F(ClassicFlowTest, FailingTwiceOffersExtraBallsTwiceAndTheThirdTimeShowsTheResult) {
    runtime->Prefs().SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, 3);
    StartRound(1);
    MyGameManager& game = Game();
    RunUntilFail();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Fail);
    EXPECT_EQ(panel->balls.size(), 25u);
    EXPECT_EQ(addBallsOpened, 1);
    EXPECT_EQ(Count(roundLog, "judge 25"), 1);
    // Puts the status back to Playing, without which the next RunUntilFail would return at once.
    // Each purchase moves the judged ball on by three, from 25 to 28 and then to 31.
    game.AddClassicBalls(3);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    Frame();
    EXPECT_EQ(panel->balls.size(), 26u) << "the first extra ball comes on the next frame";
    RunUntilFail();
    EXPECT_EQ(panel->balls.size(), 28u);
    EXPECT_EQ(addBallsOpened, 2);
    game.AddClassicBalls(3);
    RunUntilFail();
    EXPECT_EQ(panel->balls.size(), 31u);
    EXPECT_EQ(addBallsOpened, 2) << "no third offer";
    EXPECT_TRUE(game.isShowResult);
    EXPECT_EQ(panel->roundOvers, 1);
    EXPECT_EQ(panel->ringsRunOut.back(), 31);
}

TEST_F(ClassicFlowTest, TheJudgementOfAPausedRoundWaitsForTheResume) {
    StartRound(1);
    MyGameManager& game = Game();
    // Reports the ring of ball 25 as over without calling 25 balls; this starts the 2 s wait
    // before the judgement.
    game.OnGameBallCountdown(25);
    game.GamePause(false); // a bingo within the 2 s
    // The wait runs out during the pause. The round is not failed then; isWaitToGameOver keeps the
    // judgement for the resume.
    Seconds(2.1f);
    EXPECT_TRUE(game.isWaitToGameOver);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Pause);
    game.GameContinue();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    // The kept failure comes 1.5 s after the resume: at 1.4 s the round still plays, at 1.6 s it
    // has failed.
    Seconds(1.4f);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    Seconds(0.2f);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Fail);
    EXPECT_EQ(addBallsOpened, 1);
}

// Two resumes within 1.5 s used to schedule two failures: the second failed the round at once after the player
// had bought extra balls with the first offer.
TEST_F(ClassicFlowTest, TwoResumesWithinTheWaitScheduleOneFailureAndBoughtBallsKeepThePlayGoing) {
    StartRound(1);
    MyGameManager& game = Game();
    game.WaitToGameOver();
    game.GamePause(false);
    game.GameContinue();
    Seconds(0.5f);
    game.GamePause(false); // a side game opens and closes
    // Set by hand so that the second resume again finds a judgement waiting while the first
    // failure is still scheduled.
    game.isWaitToGameOver = true;
    game.GameContinue();
    EXPECT_TRUE(game.HasPendingFailure());
    // Only 1.1 s have passed since the second resume, so a failure here proves that the first
    // schedule stood and was not restarted.
    Seconds(1.1f); // 1.6 s after the first resume
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Fail);
    EXPECT_EQ(addBallsOpened, 1);
    game.AddClassicBalls(3); // bought at once
    // A second failure would have been due 2 s after the first resume, which lies within this
    // wait.
    Seconds(2.0f);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_EQ(addBallsOpened, 1);
    EXPECT_FALSE(game.isShowResult);
}

TEST_F(ClassicFlowTest, AWinCancelsAWaitingFailure) {
    StartRound(1);
    MyGameManager& game = Game();
    game.WaitToGameOver();
    game.GamePause(false);
    game.GameContinue();
    ASSERT_TRUE(game.HasPendingFailure());
    closeSlotsAtOnce = true;
    FinishAllCards();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Win);
    EXPECT_FALSE(game.HasPendingFailure());
    game.GameFailed(); // the ring of ball 25 runs out on a won round: nothing
    // Outlasts the 1.5 s wait of the failure that was pending before the win.
    Seconds(4.0f);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Win);
    EXPECT_EQ(addBallsOpened, 0);
    EXPECT_EQ(panel->roundOvers, 1);
}

TEST_F(ClassicFlowTest, TheResultCountsTheRoundAndStepsTheDailyTask) {
    StartRound(2);
    MySaveManager& save = Save();
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    save.DailyTaskProgress(1);
    // One round short of the target of task 1, so a single result completes it: the task steps to
    // 2 and the count returns to 0.
    save.DailyPlayCount(config.DailyTaskPlayCount[1] - 1);
    int entrance = 0;
    // Only the address of this variable matters; it identifies the handler's owner.
    const int key = 0;
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS,
                             GameEventHandler(&key, "entrance", [&entrance](const EventData&) { ++entrance; }));
    Card(0).ResultCollected.coins = 2.0f;
    Card(1).ResultCollected.coins = 1.5f;
    Card(1).ResultCollected.tickets = 1.0f;
    Game().ShowResult();
    // The second call must add nothing: one round played, coins of 2.0 + 1.5 = 3.5, and one
    // round-over notice.
    Game().ShowResult();
    EXPECT_EQ(save.PlayerData().ClassicGamePlayCount, 1);
    EXPECT_EQ(save.TodayClassicGameCount(), 1);
    EXPECT_EQ(save.DailyTaskProgress(), 2);
    EXPECT_EQ(save.DailyPlayCount(), 0);
    EXPECT_GE(entrance, 1);
    EXPECT_FLOAT_EQ(Game().AllResultCollected.coins, 3.5f);
    EXPECT_FLOAT_EQ(Game().AllResultCollected.tickets, 1.0f);
    EXPECT_EQ(panel->roundOvers, 1);
}

TEST_F(ClassicFlowTest, QuittingPaysNothingAndCountsNoRound) {
    StartRound(1);
    Seconds(3.0f);
    ASSERT_FALSE(panel->balls.empty());
    // With true the pause opens its dialog; with false, as in the tests above, the round only
    // stops.
    Game().GamePause(true);
    EXPECT_EQ(panel->pauseDialogs, 1);
    Game().QuitCurrentGame();
    EXPECT_FALSE(Card(0).HasHintNum());
    EXPECT_EQ(Save().PlayerData().ClassicGamePlayCount, 0);
    EXPECT_EQ(Save().TodayClassicGameCount(), 0);
    EXPECT_EQ(panel->roundOvers, 0);
}

TEST_F(ClassicFlowTest, ResumingFollowsWhereThePlayerIs) {
    StartRound(1);
    MyGameManager& game = Game();
    // Coming back from the background leaves the round paused while this says yes, but the direct
    // GameContinue below still resumes it.
    game.Dialogs.IsSlotsOpen = [] { return true; };
    // To the background and back, as the host tells the game.
    gameFrame.Pause(true);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_TRUE(game.IsInBackground);
    gameFrame.Pause(false);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Pause) << "the slot machine holds the round while coming back";
    EXPECT_FALSE(game.IsInBackground);
    game.GameContinue();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    game.GamePause(false);
    // GameContinue picks the status by scene: the lobby keeps the pause, and the card shop returns
    // to BuyCard instead of Playing.
    game.CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
    game.GameContinue();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Pause);
    game.CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
    game.GameContinue();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::BuyCard);
    game.GamePause(false);
    game.GameStatus = ENUM_GAME_STATUS::Fail;
    game.GamePause(false);
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Fail) << "only a round buying cards or playing pauses";
}

TEST_F(ClassicFlowTest, ThePoolHandsBackIdleObjectsAndMakesNewOnesFromItsTemplate) {
    MyGameManager& game = Game();
    Engine::Node& parent = *runtime->Canvas().CreateChild("parent");
    EXPECT_EQ(game.GetObj("fx", &parent), nullptr) << "no template, nothing";
    Engine::Node* prototype = runtime->Canvas().CreateChild("fx_template");
    prototype->CreateChild("part");
    game.SetPrefab("fx", prototype->Handle());
    Engine::Node* a = game.GetObj("fx", &parent);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), &parent);
    EXPECT_NE(a->Find("part"), nullptr);
    // With a delay the object stays out of the pool until the time has passed, so its idle count
    // is still 0 right after the call.
    game.ReleaseObj("fx", a, 0.5f);
    EXPECT_EQ(game.IdleCount("fx"), 0u);
    Seconds(0.6f);
    EXPECT_EQ(game.IdleCount("fx"), 1u);
    EXPECT_FALSE(a->ActiveSelf());
    Engine::Node& other = *runtime->Canvas().CreateChild("other");
    // The same node returns, switched on and moved under the new parent, so a caller must not rely
    // on where it was before.
    EXPECT_EQ(game.GetObj("fx", &other), a) << "the idle one comes back";
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->Parent(), &other);
    game.ReleaseObj("fx", a, 0.0f);
    // Destroyed while idle in the pool. GetObj must pass over it and copy the template again.
    a->Destroy();
    Frame();
    Engine::Node* b = game.GetObj("fx", &parent);
    ASSERT_NE(b, nullptr) << "a destroyed idle object is replaced by a new one";
    EXPECT_FALSE(b->IsDestroyed());
}

} // namespace
} // namespace Zembrin::Testing

namespace Zembrin::Testing {
namespace {

TEST_F(ClassicFlowTest, TheAutomationDumpShowsTheRound) {
    nlohmann::ordered_json before;
    AutomationDump::Fill(before);
    EXPECT_TRUE(before["round"].is_null()) << "no round yet";
    StartRound(2);
    CallBall();
    CallBall();
    const int32_t n = Game().ballsCreated[1];
    // The square is daubed directly, whatever number it holds. The dump lists daubs by tag, so 7
    // appears there while its number stands at index 6.
    Card(1).Square(7)->CheckClick(false);
    nlohmann::ordered_json dump;
    AutomationDump::Fill(dump);
    const auto& round = dump["round"];
    EXPECT_EQ(round["variant"], "classic");
    EXPECT_EQ(round["status"], "Playing");
    EXPECT_EQ(round["sceneType"], "ClassicGame");
    EXPECT_EQ(round["ballsCalled"], (std::vector<int32_t>{Game().ballsCreated[0], n}));
    ASSERT_EQ(round["cards"].size(), 2u);
    EXPECT_EQ(round["cards"][1]["numbers"][6], Card(1).CardNum[6]);
    EXPECT_EQ(round["cards"][1]["daubed"], (std::vector<int32_t>{7}));
    EXPECT_TRUE(round["cards"][0]["daubed"].empty());
}

TEST_F(ClassicFlowTest, AFullScreenAdvertHoldsTheBallsAndRingsUntilItCloses) {
    Engine::SandboxAds& ads = runtime->Ads();
    ads.Init({});
    ads.LoadInterstitial();
    Seconds(1.0f);
    ASSERT_TRUE(ads.IsInterstitialReady());
    StartRound(1);
    Seconds(1.1f);
    ASSERT_EQ(panel->balls.size(), 1u);
    ads.ShowInterstitial();
    ASSERT_TRUE(ads.IsShowing());
    // Three more balls, at 6.5, 12 and 17.5 s, would come in this time if the clock ran behind the
    // advert.
    Seconds(20.0f);
    EXPECT_EQ(panel->balls.size(), 1u) << "no ball is called behind the advert";
    ads.Close();
    // The clock stood at 1.1 s, so it reaches 6.6 s and passes only the second ball's time.
    Seconds(5.5f);
    EXPECT_EQ(panel->balls.size(), 2u) << "the round goes on where it stood";
}

} // namespace
} // namespace Zembrin::Testing
