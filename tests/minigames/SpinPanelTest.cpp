// The prize wheel as a player meets it, pressed through hit-testing in the game's frame: a spin spent and its
// prize drawn before the wheel turns, coins and cash with the multiplier offer (every way to pay tried twice and
// in pairs: one payment), fruit and card tickets after a video, a spin that wins nothing, the video refill and
// its daily limit, a late advert notice after the wheel has closed, the interstitial rule, the back key, a
// round paused and resumed, and an owed prize shown again at the next visit (also after the game was killed).
#include <csignal>
#include <sys/wait.h>

#include <sstream>

#include "SpinTestFixture.h"
#include "app/Main.h"
#include "data/SaveText.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "support/ChildProcess.h"

namespace Zembrin::Testing {
namespace {

// Segment numbers as the record keeps them in PendingSpinReward. They have to follow the wheel's
// own table: 11 pays 50 coins, 12 pays 0.5 cash and 6 gives a fruit.
constexpr int32_t COIN_50 = 11;
constexpr int32_t CASH_05 = 12;
constexpr int32_t FRUIT = 6;
constexpr const char* PRIZE_COUNT_PATH = "Top/SpinPanel/node_main/node_spin/node_reward/node_canvas/txt_count";

// The tests press through Tap and read back three things: what the screen shows, what the wallet
// holds and what the save record still owes. OnSpinPage goes by the close button, which is hidden
// while the wheel turns or a prize shows, so it also tells when a prize is settled.
class SpinPanelTest : public SpinTest {
protected:
    // Seeds the next spin onto the 50 coins with a multiplier above 1.
    void NextSpinWinsCoinsWithAMultiplier() {
        // A multiplier of 1 would make the plain and the multiplied prize the same 50 coins, and
        // the tests could not tell the two payments apart.
        ASSERT_TRUE(NextSpinDraws([](const PendingSpinReward& p) { return p.Segment == COIN_50 && p.Multi > 1; }));
    }
    // Read this while the wheel is open and keep the value: without a wheel it gives 0.
    int32_t DrawnMulti() const { return Wheel() ? Wheel()->rewardMulti : 0; }
    bool OnSpinPage() const { return Shown(CLOSE); }
    const PendingSpinReward& Owed() const { return Save().Record().spinReward; }
    // The shown nodes under the wheel that a press would click.
    std::vector<std::string> Pressable() const {
        // Lists names in tree order, a parent before its children. A hidden node ends the walk
        // there, since nothing below it can be shown; with no wheel open the list is empty.
        std::vector<std::string> found;
        std::function<void(const Engine::Node&)> walk = [&](const Engine::Node& node) {
            if (!node.ActiveInHierarchy()) {
                return;
            }
            if (node.Click() && node.Click()->enabled) {
                found.push_back(node.Name());
            }
            for (size_t i = 0; i < node.ChildCount(); ++i) {
                walk(*node.Child(i));
            }
        };
        if (const Engine::Node* root = At("Top/SpinPanel")) {
            walk(*root);
        }
        return found;
    }
};

TEST_F(SpinPanelTest, ASpinIsSpentAndItsPrizeKeptBeforeTheWheelTurnsThenTheMultipliedPrizeIsPaidOnce) {
    WaitForAdverts();
    // Two spins, so that one is left after the prize and the spin button must come back.
    Player().SpinCount = 2;
    ASSERT_NE(OpenWheel(), nullptr);
    EXPECT_EQ(TextOf(SPIN_COUNT), "2/3");
    // Chosen right before the press, because the press makes the draw: another draw in between
    // would use up the chosen one.
    NextSpinWinsCoinsWithAMultiplier();
    Tap(SPIN);
    EXPECT_EQ(Player().SpinCount, 1) << "spent at the press";
    EXPECT_EQ(TextOf(SPIN_COUNT), "1/3");
    // The record must owe the prize before the wheel has turned. If the game ends during the turn,
    // the spin is gone, and this entry is what brings the prize back at the next visit.
    EXPECT_EQ(Owed().Segment, COIN_50) << "the prize is kept with the spin";
    EXPECT_EQ(Owed().Type, ENUM_REWARD::Coin);
    EXPECT_FALSE(Shown(CLOSE)) << "no way out while the wheel turns";
    EXPECT_FALSE(Shown(SPIN));
    ASSERT_TRUE(PumpUntil([this] { return !Wheel()->wheel->IsSpinning(); }, 6.0f));
    EXPECT_EQ(Wheel()->wheel->SegmentAtPointer(), COIN_50);
    Seconds(0.6f);
    const int32_t multi = DrawnMulti();
    EXPECT_EQ(TextOf(PRIZE_COUNT), "+50");
    EXPECT_TRUE(Shown("Top/SpinPanel/node_main/node_multi"));
    EXPECT_FALSE(Shown("Top/SpinPanel/node_main/node_count"));
    EXPECT_TRUE(Shown(COLLECT));

    Tap(VIDEO);
    WatchShortAdvert();
    EXPECT_FALSE(Shown(VIDEO)) << "the offer goes while the reel spins";
    EXPECT_FALSE(Shown(COLLECT));
    EXPECT_TRUE(Owed().MultiWatched) << "from now on the record owes the multiplied prize";
    ASSERT_TRUE(PumpUntil([this] { return Wheel()->isCollectReward; }, 8.0f));
    // The multiplier was drawn together with the prize, and the reel merely reveals it: where it
    // stops and what is paid must both match multi.
    EXPECT_EQ(Wheel()->multiCtrl->StoppedValue(), multi) << "the reel lands on the drawn multiplier";
    EXPECT_EQ(TextOf(PRIZE_COUNT), "+" + std::to_string(50 * multi));
    // Wallet and record change together, before the two seconds of the flight, so the flight is
    // just a picture of a payment already made.
    EXPECT_EQ(Player().Coin, 50 * multi);
    EXPECT_FALSE(Owed().IsOwed());
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].icon, "icon_coin");
    EXPECT_FLOAT_EQ(flights[0].amount, 50.0f * multi);
    Seconds(1.9f);
    EXPECT_FALSE(OnSpinPage()) << "the flight has two seconds";
    Seconds(0.2f);
    EXPECT_TRUE(OnSpinPage());
    EXPECT_TRUE(Shown(SPIN)) << "the next spin";
    EXPECT_EQ(Player().Coin, 50 * multi);
}

// At the frame rates a phone has, the wheel lands on the drawn prize after ten turns and pays it once; a spin
// that wins nothing comes back after 1.33 s.
TEST_F(SpinPanelTest, AtTenToAHundredAndTwentyFramesASecondTheWheelLandsOnItsPrizeAndPaysOnce) {
    // Frames of 0.1, about 0.042 and about 0.008 s. Long frames could carry the wheel past its
    // stop and short ones could leave it just before it, so the segment under the pointer is
    // checked at each rate.
    for (const float fps : {10.0f, 24.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        TearDown();
        SetUp();
        Player().SpinCount = 2;
        ASSERT_NE(OpenWheel(), nullptr);
        NextSpinWinsCoinsWithAMultiplier();
        Tap(SPIN);
        ASSERT_TRUE(RunFramesOf(1.0f / fps, 6.0f, [this] { return !Wheel()->wheel->IsSpinning(); }));
        EXPECT_EQ(Wheel()->wheel->SegmentAtPointer(), COIN_50);
        EXPECT_GE(Wheel()->wheel->TurnedDegrees(), SpinWheel::MIN_TURN_DEGREES);
        RunFramesOf(1.0f / fps, 0.6f, [] { return false; });
        Tap(COLLECT);
        EXPECT_TRUE(RunFramesOf(1.0f / fps, 3.0f, [this] { return OnSpinPage(); }));
        EXPECT_EQ(Player().Coin, 50);
        EXPECT_EQ(flights.size(), 1u);

        ASSERT_TRUE(NextSpinDrawsSegment(MyConfigManager::SPIN_NONE_SEGMENT));
        Tap(SPIN);
        ASSERT_TRUE(RunFramesOf(1.0f / fps, 6.0f, [this] { return !Wheel()->wheel->IsSpinning(); }));
        float back = 0.0f;
        ASSERT_TRUE(RunFramesOf(1.0f / fps, 3.0f, [&] {
            back += 1.0f / fps;
            return OnSpinPage();
        }));
        // The page can come back only on a whole frame, so the tolerance grows with the frame
        // length: 1.32 to 1.54 s at 10 frames a second, 1.32 to about 1.36 s at 120.
        EXPECT_NEAR(back, 1.33f + 1.0f / fps, 1.0f / fps + 0.01f);
        EXPECT_EQ(Player().Coin, 50);
    }
}

// Every way to pay coins, alone, twice, and followed by each other one: one payment, by the first.
TEST_F(SpinPanelTest, EveryWayToPayTriedTwiceOrFollowedByAnotherPaysOnlyOnce) {
    enum Path { Collect, Video, NoVideo };
    const char* names[] = {"collect", "video", "no video"};
    for (Path first : {Collect, Video, NoVideo}) {
        for (Path second : {Collect, Video, NoVideo}) {
            SCOPED_TRACE(std::string(names[first]) + " then " + names[second]);
            TearDown();
            SetUp();
            // Adverts are loaded for a first Collect as well as a first Video. After a Collect the
            // video could thus really play, so it is the missing button that stops a second
            // payment.
            if (first == NoVideo) {
                NoAdverts();
            } else {
                WaitForAdverts();
            }
            Player().SpinCount = 1;
            ASSERT_NE(OpenWheel(), nullptr);
            NextSpinWinsCoinsWithAMultiplier();
            SpinAndLand();
            const int32_t multi = DrawnMulti();
            // A press counts only when its button shows, as for a player, so presses tells how
            // many chances to be paid the screen gave. One is right for each pair, though three
            // presses are tried.
            int presses = 0;
            const auto press = [&](Path path) {
                switch (path) {
                case Collect:
                    if (Shown(COLLECT)) {
                        Tap(COLLECT);
                        ++presses;
                    }
                    break;
                case Video:
                    if (Shown(VIDEO)) {
                        Tap(VIDEO);
                        ++presses;
                        if (PumpUntil([this] { return runtime->Ads().IsShowing(); }, 0.5f)) {
                            WatchShortAdvert();
                        }
                    }
                    break;
                case NoVideo:
                    if (Shown(VIDEO)) {
                        Tap(VIDEO);
                        ++presses;
                        if (PumpUntil([this] { return Shown(MESSAGE_OK); }, 1.0f)) {
                            Seconds(0.5f);
                            Tap(MESSAGE_OK);
                        }
                    }
                    break;
                }
            };
            press(first);
            // After a first Video this falls while the multiplier reel is still spinning, before
            // anything is paid. A Collect accepted here would pay the plain 50 in place of the
            // product.
            press(second);
            Seconds(0.2f);
            press(second);
            EXPECT_EQ(presses, 1) << "once paid, nothing is offered";
            EXPECT_TRUE(PumpUntil([this] { return OnSpinPage(); }, 10.0f));
            // With a drawn multiplier of 3, for example, the pairs that start with the video end
            // at 150 coins and the others at 50.
            EXPECT_EQ(Player().Coin, first == Video ? 50 * multi : 50);
            EXPECT_EQ(flights.size(), 1u);
            EXPECT_FALSE(Owed().IsOwed());
        }
    }
}

TEST_F(SpinPanelTest, CashIsCollectedPlainAndAReportedVideoFailureLeavesTheOffer) {
    WaitForAdverts();
    Player().SpinCount = 1;
    ASSERT_NE(OpenWheel(), nullptr);
    ASSERT_TRUE(NextSpinDrawsSegment(CASH_05));
    SpinAndLand();
    EXPECT_EQ(TextOf(PRIZE_COUNT), "+0.5");
    runtime->GetSettings().Set("ads.show_fail", "true");
    Tap(VIDEO);
    Frame(3);
    EXPECT_TRUE(Shown(VIDEO)) << "the offer stays for another try";
    EXPECT_TRUE(Shown(COLLECT));
    EXPECT_FLOAT_EQ(Player().Cash, 0.0f);
    Tap(COLLECT);
    EXPECT_FLOAT_EQ(Player().Cash, 0.5f);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].icon, "icon_cash");
    EXPECT_FALSE(Owed().IsOwed());
}

// Fruit and card tickets are paid only after the video of the reward dialog; declining pays nothing and owes
// nothing more.
TEST_F(SpinPanelTest, FruitAndCardTicketsArePaidAfterTheDialogsVideoAndDecliningPaysNothing) {
    struct Case {
        const char* name;
        bool cards;
        bool watch;
    };
    for (const Case& c : {Case{"fruit watched", false, true}, Case{"fruit declined", false, false},
                          Case{"two card tickets watched", true, true}, Case{"card tickets declined", true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WaitForAdverts();
        Player().SpinCount = 1;
        if (c.cards) {
            // Done before the copy of the player data is taken, so whatever it changes belongs to
            // the starting point and not to the prize.
            PuzzlesNearlyDone();
        }
        const PlayerData before = Player();
        ASSERT_NE(OpenWheel(), nullptr);
        if (c.cards) {
            // The count is part of the condition, so that the dialog's +2 and the two tickets paid
            // can be told from a single ticket.
            ASSERT_TRUE(NextSpinDraws([](const PendingSpinReward& p) {
                return p.Type == ENUM_REWARD::ClassicCardTicket && p.Count == 2.0f;
            }));
        } else {
            ASSERT_TRUE(NextSpinDrawsSegment(FRUIT));
        }
        SpinAndLand();
        ASSERT_TRUE(PumpUntil([this] { return Shown(DIALOG_VIDEO); }, 2.0f)) << "the reward dialog opens";
        const int32_t fruit = Wheel()->fruitIndex;
        if (c.cards) {
            EXPECT_EQ(Wheel()->puzzleName, "card2");
            EXPECT_EQ(TextOf("Top/RewardPanel/node_main/txt_count"), "+2") << "two card tickets on offer";
            EXPECT_EQ(At("Top/RewardPanel/node_main/img_icon")->Image()->sprite, "Common/icon_cardTickets");
        } else {
            // Fruit sprites are numbered from 1 and the index from 0, so index 4 shows Fruits/5.
            EXPECT_EQ(At("Top/RewardPanel/node_main/img_icon")->Image()->sprite, "Fruits/" + std::to_string(fruit + 1));
        }
        EXPECT_EQ(Owed().Type, c.cards ? ENUM_REWARD::ClassicCardTicket : ENUM_REWARD::Fruit);
        Seconds(0.5f);
        if (c.watch) {
            Tap(DIALOG_VIDEO);
            WatchShortAdvert();
            EXPECT_TRUE(Ui().IsPanelExist("RewardPanel2")) << "the received notice";
        } else {
            Tap(DIALOG_NO);
        }
        EXPECT_TRUE(PumpUntil([this] { return OnSpinPage(); }, 3.0f));
        EXPECT_EQ(Player().CardTickets, before.CardTickets + (c.cards && c.watch ? 2 : 0));
        EXPECT_EQ(Player().FruitCount[static_cast<size_t>(fruit)],
                  before.FruitCount[static_cast<size_t>(fruit)] + (!c.cards && c.watch ? 1 : 0));
        EXPECT_EQ(Player().Coin, before.Coin);
        // Declining clears the record as well; otherwise the next visit would offer the same prize
        // again.
        EXPECT_FALSE(Owed().IsOwed());
    }
}

TEST_F(SpinPanelTest, ASpinThatWinsNothingReturnsToTheSpinPageAfterOneAndAThirdSeconds) {
    Player().SpinCount = 2;
    ASSERT_NE(OpenWheel(), nullptr);
    ASSERT_TRUE(NextSpinDrawsSegment(MyConfigManager::SPIN_NONE_SEGMENT));
    const PlayerData before = Player();
    Tap(SPIN);
    EXPECT_FALSE(Owed().IsOwed()) << "nothing to owe";
    ASSERT_TRUE(PumpUntil([this] { return !Wheel()->wheel->IsSpinning(); }));
    EXPECT_EQ(Wheel()->wheel->SegmentAtPointer(), MyConfigManager::SPIN_NONE_SEGMENT);
    EXPECT_FLOAT_EQ(At("Top/SpinPanel/node_main/node_spin/img_mask")->alpha, 1.0f) << "the wheel dimmed";
    EXPECT_FALSE(Shown("Top/SpinPanel/node_main/node_spin/node_reward"));
    // 1.25 s and then 0.15 s put the return between 1.25 and 1.40 s, around the 1.33 s of a spin
    // without a prize.
    Seconds(1.25f);
    EXPECT_FALSE(OnSpinPage());
    Seconds(0.15f);
    EXPECT_TRUE(OnSpinPage());
    EXPECT_FLOAT_EQ(At("Top/SpinPanel/node_main/node_spin/img_mask")->alpha, 0.0f);
    EXPECT_TRUE(Shown(SPIN));
    EXPECT_EQ(Player().SpinCount, 1);
    EXPECT_EQ(Player().Coin, before.Coin);
    EXPECT_EQ(Player().Cash, before.Cash);
    EXPECT_TRUE(flights.empty());
}

TEST_F(SpinPanelTest, WithNoSpinAndEveryRefillOfTheDayUsedOnlyTheCloseButtonIsLeft) {
    Player().SpinCount = 0;
    // With an argument GetSpinByAdsTimes sets the number of refills used today; without one it
    // reads it.
    Save().GetSpinByAdsTimes(SpinPanel::MAX_SPIN_ADS_PER_DAY);
    ASSERT_NE(OpenWheel(), nullptr);
    // The whole list is compared, so a spin, collect or video button left pressable by mistake
    // would show up here.
    EXPECT_EQ(Pressable(), std::vector<std::string>{"btn_close"});
    EXPECT_EQ(TextOf("Top/SpinPanel/node_main/txt_tips"), "No spins left today. Win more on your bingo cards!");
    EXPECT_EQ(TextOf(SPIN_COUNT), "0/3");
}

TEST_F(SpinPanelTest, WithNoSpinAVideoRefillsThreeAndAFailedOrMissingVideoGrantsNothing) {
    WaitForAdverts();
    Player().SpinCount = 0;
    // One below the limit, so this refill is the last of the day and must still be granted.
    Save().GetSpinByAdsTimes(SpinPanel::MAX_SPIN_ADS_PER_DAY - 1);
    ASSERT_NE(OpenWheel(), nullptr);
    EXPECT_TRUE(Shown("Top/SpinPanel/node_main/btn_spin/img_icon")) << "the video badge";
    EXPECT_TRUE(Shown("Top/SpinPanel/node_main/txt_tips"));
    Tap(SPIN);
    WatchShortAdvert();
    EXPECT_EQ(Player().SpinCount, SpinPanel::MAX_SPINS);
    EXPECT_EQ(Save().GetSpinByAdsTimes(), SpinPanel::MAX_SPIN_ADS_PER_DAY);
    // Refilling and spinning use the same button, so the test makes sure that the end of the video
    // does not also start a spin.
    EXPECT_FALSE(Wheel()->isSpin) << "a refill spins nothing";
    EXPECT_EQ(TextOf(SPIN_COUNT), "3/3");
    EXPECT_FALSE(Shown("Top/SpinPanel/node_main/btn_spin/img_icon"));
    EXPECT_FALSE(Shown("Top/SpinPanel/node_main/txt_tips"));

    // A failed video, then none at all: nothing is granted, the message's button only closes it.
    Player().SpinCount = 0;
    // The day's refills go back to 0, as the limit reached above would take the refill away before
    // a video is tried.
    Save().GetSpinByAdsTimes(0);
    Save().SavePlayerData(false);
    WaitForAdverts();
    // An advert is loaded but fails when shown. Neither the spins nor the day's count may change,
    // so a failure costs the player no refill.
    runtime->GetSettings().Set("ads.show_fail", "true");
    Tap(SPIN);
    Frame(3);
    EXPECT_EQ(Player().SpinCount, 0);
    EXPECT_EQ(Save().GetSpinByAdsTimes(), 0);
    // Switched off again before the adverts are taken away, so that the message comes from the
    // missing advert and not from the failure.
    runtime->GetSettings().Set("ads.show_fail", "false");
    NoAdverts();
    Tap(SPIN);
    ASSERT_TRUE(PumpUntil([this] { return Shown(MESSAGE_OK); }, 1.0f));
    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/txt_content"),
              "No video is available right now. Please try again later.");
    Seconds(0.5f);
    Tap(MESSAGE_OK);
    Seconds(0.5f);
    EXPECT_FALSE(Ui().IsPanelExist("TipsPanel"));
    EXPECT_TRUE(WheelOpen());
    EXPECT_EQ(Player().SpinCount, 0);
    EXPECT_EQ(Save().GetSpinByAdsTimes(), 0);
}

// A video that ends after the wheel was closed under it pays what it was promised, once, and touches nothing
// else: no wheel, no prize, no other screen.
TEST_F(SpinPanelTest, ALateVideoAfterTheWheelClosedPaysOnlyWhatItPromisedOnce) {
    WaitForAdverts();
    Player().SpinCount = 0;
    SpinPanel* wheel = OpenWheel();
    ASSERT_NE(wheel, nullptr);
    Tap(SPIN);
    ASSERT_TRUE(runtime->Ads().IsShowing());
    // The wheel goes while the advert is still on screen, so the reward comes back to a panel that
    // is closed. The spins and the day's count belong to the save and must still change.
    wheel->Close();
    wheel->Close(); // closing is idempotent
    Frame(2);
    WatchShortAdvert();
    Seconds(1.0f);
    EXPECT_EQ(Player().SpinCount, SpinPanel::MAX_SPINS);
    EXPECT_EQ(Save().GetSpinByAdsTimes(), 1);
    EXPECT_FALSE(Owed().IsOwed());
    EXPECT_FALSE(WheelOpen());
    EXPECT_TRUE(Ui().openedPanel.empty()) << "nothing opened";

    // The multiplier's video: the record owes the multiplied prize, paid once at the next visit.
    ASSERT_NE(OpenWheel(), nullptr);
    NextSpinWinsCoinsWithAMultiplier();
    // The prize was chosen a line earlier, so the frames that pass while adverts load must not
    // draw from the same generator.
    WaitForAdverts();
    SpinAndLand();
    // Copied here, because DrawnMulti has no wheel to ask once it is closed.
    const int32_t multi = DrawnMulti();
    Tap(VIDEO);
    ASSERT_TRUE(runtime->Ads().IsShowing());
    Wheel()->Close();
    Frame(2);
    WatchShortAdvert();
    Seconds(3.0f);
    EXPECT_EQ(Player().Coin, 0) << "nothing is paid to a closed wheel";
    EXPECT_TRUE(Owed().MultiWatched);
    ASSERT_NE(OpenWheel(), nullptr);
    Seconds(0.6f);
    // The prize now opens at the product at once: with a multiplier of 3 the label reads +150,
    // with no reel to wait for.
    EXPECT_EQ(TextOf(PRIZE_COUNT), "+" + std::to_string(50 * multi));
    EXPECT_FALSE(Shown(VIDEO)) << "the video is watched already";
    EXPECT_FALSE(Shown(CLOSE));
    // This time Collect pays the product and not the plain 50, since MultiWatched is set in the
    // record.
    Tap(COLLECT);
    EXPECT_EQ(Player().Coin, 50 * multi);
    EXPECT_FALSE(Owed().IsOwed());
    EXPECT_TRUE(PumpUntil([this] { return OnSpinPage(); }, 3.0f));
    EXPECT_EQ(Player().Coin, 50 * multi);
}

// An interstitial follows the close button when no video was watched during the visit; never the back key.
TEST_F(SpinPanelTest, TheCloseButtonShowsAnInterstitialUnlessAVideoWasWatchedAndTheBackKeyNever) {
    struct Case {
        const char* name;
        bool watchRefill;
        bool backKey;
        bool interstitial;
    };
    for (const Case& c : {Case{"closed", false, false, true}, Case{"closed after a refill", true, false, false},
                          Case{"back key", false, true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WaitForAdverts();
        // Needed for the two cases that expect none: if no interstitial were ready, they would
        // pass without testing the rule.
        ASSERT_TRUE(runtime->Ads().IsInterstitialReady());
        Player().SpinCount = 0;
        ASSERT_NE(OpenWheel(), nullptr);
        if (c.watchRefill) {
            Tap(SPIN);
            WatchShortAdvert();
            ASSERT_EQ(Player().SpinCount, 3);
        }
        // Taken after the refill, so that an advert shown for the refill is not mistaken for the
        // interstitial.
        const int shown = runtime->Ads().ShownCount();
        if (c.backKey) {
            BackKey();
        } else {
            Tap(CLOSE);
        }
        Frame(2);
        EXPECT_FALSE(WheelOpen());
        EXPECT_EQ(runtime->Ads().ShownCount() - shown, c.interstitial ? 1 : 0);
        EXPECT_EQ(runtime->Ads().IsShowing(), c.interstitial);
    }
}

// In a round: the wheel pauses it and the round resumes when it closes; the back key does nothing while the
// wheel turns or a prize shows, and closes it from the spin page.
TEST_F(SpinPanelTest, InARoundTheWheelPausesItAndTheBackKeyClosesItOnlyFromTheSpinPage) {
    Open(1);
    Decline();
    WaitForPlay();
    Player().SpinCount = 1;
    ASSERT_NE(OpenWheel(), nullptr);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    // Kept to show that the round calls no ball during the whole visit, with the spin, the prize
    // and the payment included.
    const size_t balls = Game().ballsCreated.size();
    NextSpinWinsCoinsWithAMultiplier();
    Tap(SPIN);
    Seconds(1.0f);
    BackKey();
    EXPECT_TRUE(WheelOpen()) << "not while the wheel turns";
    ASSERT_TRUE(PumpUntil([this] { return !Wheel()->wheel->IsSpinning(); }));
    Seconds(0.6f);
    BackKey();
    EXPECT_TRUE(WheelOpen()) << "not while the prize shows";
    Tap(COLLECT);
    ASSERT_TRUE(PumpUntil([this] { return OnSpinPage(); }, 3.0f));
    EXPECT_EQ(Game().ballsCreated.size(), balls) << "no ball is called while the wheel is open";
    // Paying the prize ends the spin, not the visit, so the round stays paused until the wheel
    // closes.
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    // One back key closes the wheel and must not also open the round's pause panel.
    BackKey();
    EXPECT_FALSE(WheelOpen());
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing) << "the round resumes";
    EXPECT_FALSE(Ui().IsPanelExist("GamePausePanel"));
    EXPECT_EQ(Player().Coin, 50) << "collected plain";
}

// A prize the record still owes (the game ended while the wheel turned) is shown again at the next visit, with
// the spin already spent; a record that owes something the wheel does not have owes nothing.
TEST_F(SpinPanelTest, AnOwedPrizeIsShownAgainAtTheNextVisitAndAnUnfittingOneIsDropped) {
    WaitForAdverts();
    Player().SpinCount = 1;
    ASSERT_NE(OpenWheel(), nullptr);
    ASSERT_TRUE(NextSpinDrawsSegment(FRUIT));
    // The press spends the spin and writes the owed prize into the record; the text saved a second
    // later, in mid-turn, holds both.
    Tap(SPIN);
    Seconds(1.0f);
    // The game ends while the wheel turns; the next start reads the record it wrote.
    const std::string saved = SaveText::Write(Save().Record());
    // The restart drops what was held in memory, so what the second half knows of the spin comes
    // from the saved text alone.
    Restart();
    WaitForAdverts();
    Save().LoadFromJson(saved);
    EXPECT_EQ(Player().SpinCount, 0);
    ASSERT_TRUE(Owed().IsOwed());
    const int32_t fruit = Owed().FruitID;
    ASSERT_NE(OpenWheel(), nullptr);
    EXPECT_EQ(Wheel()->wheel->SegmentAtPointer(), FRUIT) << "the wheel stands on the prize's segment";
    ASSERT_TRUE(PumpUntil([this] { return Shown(DIALOG_VIDEO); }, 2.0f)) << "the prize is offered again";
    EXPECT_FALSE(Shown(CLOSE));
    Seconds(0.5f);
    Tap(DIALOG_VIDEO);
    WatchShortAdvert();
    EXPECT_EQ(Player().FruitCount[static_cast<size_t>(fruit)], 1);
    EXPECT_FALSE(Owed().IsOwed());
    ASSERT_TRUE(PumpUntil([this] { return OnSpinPage(); }, 3.0f));
    Tap(CLOSE);
    Seconds(0.5f);

    // The fields are segment, type, count, multiplier, fruit, puzzle name and whether the video
    // was watched. The entries name a segment 99, a fruit on segment 3, a puzzle piece on segment
    // 1, and last a prize that fits segment 11 except for its multiplier of 9.
    const std::vector<PendingSpinReward> unfitting = {{99, ENUM_REWARD::Coin, 50.0f, 1, 0, "", false},
                                                      {3, ENUM_REWARD::Fruit, 1.0f, 1, 2, "", false},
                                                      {1, ENUM_REWARD::CommonPuzzle, 1.0f, 1, 0, "camera", false},
                                                      {11, ENUM_REWARD::Coin, 50.0f, 9, 0, "", false}};
    for (const PendingSpinReward& owed : unfitting) {
        SCOPED_TRACE(owed.Segment);
        Save().SpinReward() = owed;
        logs.clear();
        ASSERT_NE(OpenWheel(), nullptr);
        // The prize view has no close button, so an entry that does not fit the wheel has to be
        // dropped on opening, and the player gets the spin page.
        EXPECT_TRUE(OnSpinPage());
        EXPECT_FALSE(Owed().IsOwed());
        EXPECT_TRUE(Logged("which the wheel does not have"));
        Tap(CLOSE);
        Seconds(0.5f);
    }
}

// The game killed while the wheel turns, or while its prize shows: the next start shows the prize again, and
// collecting it pays it once.
TEST(SpinPanelKillTest, AGameKilledWhileTheWheelTurnsOrItsPrizeShowsShowsThePrizeAtTheNextStart) {
    // The game runs in a process of its own, so that it can be killed without a chance to save or
    // clean up; what the next start finds is what had been written by then.
    const std::string program = HelperProgram("spin_player");
    ASSERT_TRUE(std::filesystem::exists(program));
    for (const char* moment : {"turning", "shown"}) {
        SCOPED_TRACE(moment);
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("zembrin-spin-kill-" + std::to_string(::getpid()) + moment);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        int output = -1;
        const pid_t pid = StartChild(program, {data.string(), moment}, output);
        ASSERT_GT(pid, 0);
        std::string printed;
        // Waits for the first line the game prints, its sign that the wanted moment is reached;
        // the kill must not come before it.
        const bool ready = ReadFirstLine(output, printed);
        ::kill(pid, SIGKILL);
        // The child is killed, waited for and its pipe closed before ready is checked, so a failed
        // start leaves no process behind.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(output);
        ASSERT_TRUE(ready) << "the game never reached the spin";
        // The status must show death by SIGKILL. A game that had quit by itself could have saved
        // on its way out, and the test would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::istringstream words(printed);
        std::string word;
        int segment = -1, multi = 0, coin = -1, spins = -1;
        // The line holds the word, segment, multiplier, coins and spins, as in "ready 11 3 0 0".
        // If it is cut short, spins stays at -1 and fails its check.
        words >> word >> segment >> multi >> coin >> spins;
        ASSERT_EQ(word, "ready");
        ASSERT_EQ(segment, COIN_50);
        ASSERT_EQ(spins, 0);

        // The next start, on the same data folder.
        TestReset();
        Engine::RuntimeOptions options;
        options.dataDir = data;
        options.seed = 7;
        options.loadSettingsFromEnvironment = false;
        Engine::Runtime runtime(options);
        runtime.MakeCurrent();
        Main game;
        Engine::HeadlessOptions headless;
        headless.startUtcMillis = 1709812800000 + 60000;
        Engine::HeadlessHost host(runtime, game, headless);
        host.Boot();
        MyUIManager& ui = Singleton<MyUIManager>::Instance();
        // Steps single frames until the condition holds or the frames run out, and asks once more
        // at the end, so a condition met by the last frame still counts.
        const auto until = [&](const std::function<bool()>& done, int frames) {
            for (int i = 0; i < frames && !done(); ++i) {
                host.StepFrames(1);
            }
            return done();
        };
        ASSERT_TRUE(until([&] { return ui.IsPanelExist("LobbyPanel"); }, 60 * 30));
        MySaveManager& save = Singleton<MySaveManager>::Instance();
        EXPECT_EQ(save.PlayerData().SpinCount, 0) << "the spin stays spent";
        // The coins still equal what the game printed before the kill, so the prize was owed and
        // not already paid.
        EXPECT_EQ(save.PlayerData().Coin, coin);
        ASSERT_EQ(save.Record().spinReward.Segment, COIN_50) << "the record owes the prize";
        SpinPanel::NewPanel();
        ASSERT_TRUE(until([&] { return ui.IsPanelExist("SpinPanel"); }, 60 * 5));
        host.StepFrames(60);
        const Engine::Node* count = runtime.Canvas().Find(PRIZE_COUNT_PATH);
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(count->ActiveInHierarchy()) << "the prize shows again";
        EXPECT_EQ(count->GetText(), "+50");
        const auto run = [&](const std::string& line) {
            const Engine::ScriptParseResult parsed = Engine::ParseScript(line, "kill test");
            ASSERT_TRUE(parsed.Ok()) << parsed.error;
            EXPECT_TRUE(host.Execute(parsed.commands.front())) << host.LastError();
        };
        // Collects without the video, so the amount to expect is the plain 50 and the drawn
        // multiplier plays no part.
        run("tap Top/SpinPanel/node_main/node_ads/btn_no");
        host.StepFrames(150);
        EXPECT_EQ(save.PlayerData().Coin, coin + 50);
        EXPECT_FALSE(save.Record().spinReward.IsOwed());
        run("tap Top/SpinPanel/node_main/btn_close");
        host.StepFrames(60);
        // The host is shut down and the singletons reset before the folder is removed, as the game
        // must be done with its files by then; the reset also gives the next pass a fresh start.
        host.Shutdown();
        TestReset();
        std::filesystem::remove_all(data, ec);
    }
}

} // namespace
} // namespace Zembrin::Testing
