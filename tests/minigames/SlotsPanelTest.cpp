// The slot machine's panel: what each result pays and when it closes, the multiplier offer, every way to pay
// tried twice and in pairs (one payment only), the video spin after a loss (a fresh draw, once a round), and a
// classic round whose bingos open the machine spin by spin and resume after the last.
#include "SlotsTestFixture.h"
#include "engine/core/Random.h"
#include "support/PrefsOnDisk.h"

namespace Zembrin::Testing {
namespace {

using Result = SlotsPanel::Result;

// Both readers give an empty string for a missing node, so a label that is not there fails its
// comparison with the expected text instead of crashing the run. CountShown looks txt_count up
// afresh at each call, so it can be polled from frame to frame.
class SlotsPanelTest : public SlotsTest {
protected:
    PlayerData& Player() { return Save().PlayerData(); }
    static std::string TextOf(const Engine::NodeHandle& node) { return node ? node->GetText() : ""; }
    static std::string CountShown(SlotsPanel& machine) {
        Engine::Node* count = machine.rewardNode ? machine.rewardNode->Find("txt_count") : nullptr;
        return count ? count->GetText() : "";
    }
};

TEST_F(SlotsPanelTest, AMultipliedPrizeCountsUpToTheProductThenPaysItOnceAndCloses) {
    UseAdverts();
    // The four values of a Result are the prize, its amount, the multiplier and the fruit index:
    // here 150 coins with a multiplier of 3, so 150 if collected plain and 450 after the video.
    auto machine = OpenOn({ENUM_REWARD::Coin, 150.0f, 3, 0});
    EXPECT_EQ(machine->step, 1);
    EXPECT_TRUE(Shown(machine->adsBtn));
    EXPECT_TRUE(Shown(machine->closeBtn));
    EXPECT_TRUE(Shown(machine->multiTrans));
    EXPECT_EQ(TextOf(machine->adsBtnContent), "Extra prizes");
    EXPECT_EQ(TextOf(machine->closeBtnContent), "Collect");
    EXPECT_EQ(CountShown(*machine), "+150");

    machine->OnAdsClick();
    WatchAdvert();
    EXPECT_FALSE(Shown(machine->adsBtn)) << "both buttons hide while the multiplier spins";
    // A value is added when it differs from the one before, because many frames may show the same
    // amount. The length check skips an empty label, and substr(1) drops the plus sign before the
    // number is read.
    std::vector<int> shown;
    ASSERT_TRUE(PumpUntil([&] {
        const std::string text = CountShown(*machine);
        if (text.size() > 1) {
            const int value = std::stoi(text.substr(1));
            if (shown.empty() || shown.back() != value) {
                shown.push_back(value);
            }
        }
        return machine->isPaid;
    }));
    ASSERT_GE(shown.size(), 3u) << "the amount counts up";
    // The second value must lie strictly between 150 and 450, which a label that jumps straight to
    // the product would fail. The size is asserted first because shown[1] has to exist.
    EXPECT_GT(shown[1], 150);
    EXPECT_LT(shown[1], 450);
    EXPECT_EQ(shown.back(), 450);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(Player().Coin, 450);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].icon, "icon_coin");
    EXPECT_FLOAT_EQ(flights[0].amount, 450.0f);
    // 1.9 s and then 0.2 s put the close between 1.9 and 2.1 s. The coins are read again after it,
    // as a second payment could come with the close.
    PumpSeconds(1.9f);
    EXPECT_FALSE(machine->IsClosed()) << "the flight has two seconds";
    PumpSeconds(0.2f);
    EXPECT_TRUE(machine->IsClosed());
    EXPECT_EQ(Player().Coin, 450);
}

// Every way to pay a multipliable prize, alone, twice, and followed by each other one: one payment, by the first.
TEST_F(SlotsPanelTest, EveryWayToPayTriedTwiceOrFollowedByAnotherPaysOnlyOnce) {
    enum Path { Collect, Video, NoVideo };
    const char* names[] = {"collect", "video", "no video"};
    for (Path first : {Collect, Video, NoVideo}) {
        for (Path second : {Collect, Video, NoVideo}) {
            SCOPED_TRACE(std::string(names[first]) + " then " + names[second]);
            // gtest sets the fixture up once for the whole test, so each of the nine pairs
            // rebuilds it by hand. SetUp clears flights, messages and lastMessage, and the counts
            // below then belong to one pair.
            TearDown();
            SetUp();
            if (first == Video) {
                UseAdverts();
            }
            auto machine = OpenOn({ENUM_REWARD::Coin, 150.0f, 3, 0});
            ASSERT_EQ(machine->step, 1);
            // The handlers are called directly, without hit-testing, so a press reaches them even
            // when the buttons are hidden. Paying once must therefore hold inside the handlers.
            const auto press = [&](Path path) {
                switch (path) {
                case Collect:
                    machine->OnCloseClick();
                    break;
                case Video:
                    machine->OnAdsClick();
                    if (runtime->Ads().IsShowing()) {
                        WatchAdvert();
                    }
                    break;
                case NoVideo:
                    machine->OnAdsClick();
                    // lastMessage keeps its callback after a call, so a second press runs the same
                    // callback again, as a double tap on the message would. In pairs that raise no
                    // message it is still null.
                    if (lastMessage) {
                        lastMessage(); // the message's button, pressed again if it is still on screen
                    }
                    break;
                }
            };
            press(first);
            // This press follows the first at once, and the next one comes 0.2 s later. After a
            // video the multiplier is still at work here, so a Collect now must not pay the plain
            // 150.
            press(second);
            PumpSeconds(0.2f);
            press(second);
            PumpUntil([&] { return machine->IsClosed(); }, 10.0f);
            EXPECT_TRUE(machine->IsClosed());
            const int32_t expected = first == Video ? 450 : 150;
            EXPECT_EQ(Player().Coin, expected);
            EXPECT_EQ(flights.size(), 1u);
            EXPECT_EQ(messages, first == NoVideo ? 1 : 0) << "once paid, the video button asks for nothing";
        }
    }
}

TEST_F(SlotsPanelTest, CashAndCardTicketsPayTheirKindAndAReportedVideoFailureLeavesTheOffer) {
    UseAdverts();
    auto cash = OpenOn({ENUM_REWARD::Cash, 0.5f, 3, 0});
    // Set after the machine has opened and an advert has loaded, so the advert is there but fails
    // when it is shown.
    runtime->GetSettings().Set("ads.show_fail", "true");
    cash->OnAdsClick();
    Pump(3);
    EXPECT_FALSE(cash->isPaid);
    EXPECT_TRUE(Shown(cash->adsBtn)) << "the buttons stay for another try";
    EXPECT_TRUE(Shown(cash->closeBtn));
    // Collecting after the failed video pays the plain 0.5; with the multiplier of 3 it would be
    // 1.5.
    cash->OnCloseClick();
    EXPECT_FLOAT_EQ(Player().Cash, 0.5f);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].icon, "icon_cash");
    PumpUntil([&] { return cash->IsClosed(); });

    const int32_t tickets = Player().CardTickets;
    auto card = OpenOn({ENUM_REWARD::ClassicCardTicket, 1.0f, 4, 0});
    card->OnCloseClick();
    EXPECT_EQ(Player().CardTickets, tickets + 1) << "collected plain, without the multiplier";
    EXPECT_EQ(card->rewardMulti, 1);
    PumpSeconds(1.4f);
    EXPECT_FALSE(card->IsClosed());
    PumpSeconds(0.2f);
    EXPECT_TRUE(card->IsClosed());
}

TEST_F(SlotsPanelTest, PuzzlePiecesAndFruitArePaidAtOnceAndBoostsChangeTheCardsNotTheWallet) {
    // Starting from two pieces tells adding from setting: the count must go to 3, not to 1.
    Player().PuzzleCount.push_back({"phone", 2});
    auto phone = OpenOn({ENUM_REWARD::PhonePuzzle, 1.0f, 1, 0});
    EXPECT_TRUE(phone->isPaid);
    EXPECT_FALSE(Shown(phone->adsBtn));
    EXPECT_EQ(Save().GetPuzzleData("phone"), 3);
    EXPECT_EQ(Game().AddPhonePuzzleBySlots, 1);
    PumpUntil([&] { return phone->IsClosed(); });

    auto fruit = OpenOn({ENUM_REWARD::Fruit, 1.0f, 1, 7});
    EXPECT_EQ(Player().FruitCount[7], 1);
    EXPECT_EQ(Game().AddFruitBySlots, 0) << "the fruit weight keeps its value for the whole round";
    PumpUntil([&] { return fruit->IsClosed(); });

    StartRound(1);
    const auto cashSquares = [&] {
        int n = 0;
        for (const auto& square : Card(0).allCardNums) {
            n += square->RewardType == ENUM_REWARD::Cash ? 1 : 0;
        }
        return n;
    };
    const int before = cashSquares();
    const PlayerData wallet = Player();
    sounds.clear();
    auto boost = OpenOn({ENUM_REWARD::Add5Cash, 1.0f, 1, 0});
    // The count must rise by exactly five, so a boost put on a square that held cash already would
    // leave it short.
    EXPECT_EQ(cashSquares(), before + 5);
    EXPECT_EQ(Player().Coin, wallet.Coin);
    EXPECT_EQ(Player().Cash, wallet.Cash);
    EXPECT_EQ(Player().CardTickets, wallet.CardTickets);
    EXPECT_EQ(Count(sounds, "slots_reward"), 1);
    PumpSeconds(1.6f);
    EXPECT_TRUE(boost->IsClosed());
    // flights is cleared in SetUp and not since, so this covers the phone piece and the fruit as
    // well as the boost.
    EXPECT_TRUE(flights.empty());
}

TEST_F(SlotsPanelTest, AfterALossTheVideoSpinDrawsAFreshResultOnceARound) {
    UseAdverts();
    auto machine = OpenMachine();
    EXPECT_EQ(SlotsCountPref(), 1);
    // An empty Result is a loss, so the middle row must not land on three alike.
    machine->SpinFor({});
    ASSERT_TRUE(PumpUntil([&] { return Shown(machine->adsBtn); }));
    EXPECT_EQ(TextOf(machine->adsBtnContent), "Spin");
    const auto middle = machine->slotsNode->MiddleRow();
    EXPECT_FALSE(middle[0] == middle[1] && middle[1] == middle[2]);

    // What the same draw gives from here on.
    Engine::RandomGenerator copy = runtime->GameRandom();
    float count = 0.0f;
    int32_t multi = 1;
    // The draw runs on a copy of the game's generator, so the game's own state does not move and
    // the video spin must come to the same result. Nothing may draw from GameRandom between the
    // copy and that spin, and the two counters must be the ones the panel will pass.
    const ENUM_REWARD expected = Singleton<MyConfigManager>::Instance().GetSlotsReward(
        Game().AddPhonePuzzleBySlots, Game().AddFruitBySlots, count, multi, DrawSource(copy));

    machine->OnAdsClick();
    EXPECT_EQ(Game().AddSlotsByAds, 1) << "spent by asking";
    WatchAdvert();
    EXPECT_TRUE(machine->isVideoSpin);
    EXPECT_TRUE(machine->slotsNode->IsRunning());
    EXPECT_EQ(machine->rewardType, expected);
    EXPECT_FLOAT_EQ(machine->rewardCount, count);
    EXPECT_EQ(SlotsCountPref(), 1) << "the video spin is no new opening";
    ASSERT_TRUE(PumpUntil([&] { return !machine->slotsNode->IsRunning(); }));
    const auto landed = machine->slotsNode->MiddleRow();
    // The outcome depends on the generator's state, so both a second loss and a prize are
    // accepted; what is tested is that the reels agree with the predicted result.
    if (expected == ENUM_REWARD::None) {
        PumpSeconds(SlotsPanel::NOTICE_CLOSE_DELAY + 0.1f);
        EXPECT_TRUE(machine->IsClosed()) << "a second loss closes the machine";
    } else {
        EXPECT_EQ(landed[0], expected);
        EXPECT_EQ(landed[2], expected);
    }
    PumpUntil([&] { return machine->IsClosed(); }, 5.0f);
    machine->OnCloseClick();

    // The next loss of the same round offers nothing: it says so for a moment and the machine closes.
    auto next = OpenOn({});
    EXPECT_FALSE(Shown(next->adsBtn));
    EXPECT_EQ(TextOf(next->statusTxt), "No luck this time");
    EXPECT_FALSE(Shown(next->offerTxt));
    PumpSeconds(SlotsPanel::NOTICE_CLOSE_DELAY + 0.1f);
    EXPECT_TRUE(next->IsClosed());
    EXPECT_EQ(Game().AddSlotsByAds, 1);
}

TEST_F(SlotsPanelTest, ALossWithoutAVideoOrWithAFailedOneCloses) {
    // UseAdverts has not run yet, so no advert is loaded and the click raises the message. The
    // machine stays open until the message's button runs the callback.
    auto noVideo = OpenOn({});
    noVideo->OnAdsClick();
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(noVideo->IsClosed());
    lastMessage();
    EXPECT_TRUE(noVideo->IsClosed());
    EXPECT_EQ(Game().AddSlotsByAds, 1);

    // Without this reset the second loss would have no video to offer, and the failure could not
    // be reached.
    Game().AddSlotsByAds = 0;
    UseAdverts();
    runtime->GetSettings().Set("ads.show_fail", "true");
    auto failed = OpenOn({});
    failed->OnAdsClick();
    Pump(3);
    EXPECT_TRUE(failed->IsClosed());
    EXPECT_FALSE(failed->isVideoSpin);
}

// What the machine says: its title, "Spinning…" while the reels run, then the result where it has room (over
// the prize while the tray under the reels holds the multiplier, in the tray otherwise) and the offer that goes
// with it.
TEST_F(SlotsPanelTest, TheMachineSaysWhatItDoesAndWhatCameOut) {
    struct Case {
        SlotsPanel::Result result;
        const char* status;  // the tray's line once landed ("" hidden)
        const char* result_; // over the prize ("" hidden)
        const char* offer;   // under the tray's line ("" hidden)
    };
    // The 3 in these lines is not the multiplier: the tickets have an amount of 2 and a multiplier
    // of 2 and still read 3.
    const std::vector<Case> cases = {
        {{ENUM_REWARD::Coin, 150.0f, 3, 0}, "", "3 x Coins!", ""},
        {{ENUM_REWARD::ClassicCardTicket, 2.0f, 2, 0}, "", "3 x Card Tickets!", ""},
        {{}, "No luck this time", "", "Watch a video to spin again!"},
        {{ENUM_REWARD::DoubleCoin, 1.0f, 1, 0}, "x2 Coins on your cards!", "", ""},
        {{ENUM_REWARD::Add5Cash, 1.0f, 1, 0}, "+5 Cash on your cards!", "", ""},
        {{ENUM_REWARD::Fruit, 1.0f, 1, 2}, "3 x Fruit!", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + std::string("|") + c.result_);
        Game().AddSlotsByAds = 0;
        auto machine = OpenMachine();
        EXPECT_EQ(TextOf(machine->titleTxt), "Lucky Slots");
        machine->SpinFor(c.result);
        PumpSeconds(1.0f);
        ASSERT_TRUE(machine->slotsNode->IsRunning());
        EXPECT_TRUE(Shown(machine->statusTxt));
        EXPECT_EQ(TextOf(machine->statusTxt), "Spinning…");
        EXPECT_FALSE(Shown(machine->offerTxt));
        ASSERT_TRUE(PumpUntil([&] { return !machine->slotsNode->IsRunning(); }));
        // The texts are read once the prize has had its delay and its growing time, both taken
        // from the panel's constants, so a change of timing needs no change here.
        PumpSeconds(SlotsPanel::REWARD_DELAY + SlotsPanel::REWARD_GROW_SECONDS);
        EXPECT_EQ(Shown(machine->statusTxt), *c.status != '\0');
        if (*c.status) {
            EXPECT_EQ(TextOf(machine->statusTxt), c.status);
        }
        EXPECT_EQ(Shown(machine->resultTxt), *c.result_ != '\0');
        if (*c.result_) {
            EXPECT_EQ(TextOf(machine->resultTxt), c.result_);
            EXPECT_TRUE(Shown(machine->multiTrans)) << "the multiplier is offered";
            EXPECT_EQ(machine->rewardNode->Find("txt_content")->GetText(), "Watch a video to multiply your prize!");
        }
        EXPECT_EQ(Shown(machine->offerTxt), *c.offer != '\0');
        if (*c.offer) {
            EXPECT_EQ(TextOf(machine->offerTxt), c.offer);
        }
        if (Shown(machine->closeBtn)) {
            machine->OnCloseClick();
        }
        PumpUntil([&] { return machine->IsClosed(); }, 5.0f);
        Pump();
    }
}

TEST_F(SlotsPanelTest, CountTextsShowWholeCoinsAndCashToThreeDecimals) {
    struct Case {
        ENUM_REWARD type;
        float value;
        const char* text;
    };
    // 299.6 gives +299, so coins are cut and not rounded, and a running count does not show an
    // amount before it is reached. Cash keeps at most three decimals: 0.33333 gives +0.333, and
    // 1.5 stays +1.5.
    for (const Case& c :
         {Case{ENUM_REWARD::Coin, 150.0f, "+150"}, Case{ENUM_REWARD::Coin, 299.6f, "+299"},
          Case{ENUM_REWARD::Coin, 0.0f, "+0"}, Case{ENUM_REWARD::Cash, 1.5f, "+1.5"},
          Case{ENUM_REWARD::Cash, 0.33333f, "+0.333"}, Case{ENUM_REWARD::ClassicCardTicket, 3.0f, "+3"}}) {
        EXPECT_EQ(SlotsPanel::CountText(c.type, c.value), c.text);
    }
}

// A round on screen: two bingos at once owe two spins; each opens its own machine, every machine is played to
// its end, and the round resumes after the last.
TEST_F(SlotsPanelTest, EveryBingoOpensTheMachineAndTheRoundResumesAfterTheLast) {
    StartRound(1);
    // Squares are numbered row by row, five to a row. These eight are row 1 (1 to 5) and column 1
    // (1, 6, 11, 16, 21) without square 1, which they share, so one click completes both lines.
    PreMark(0, {2, 3, 4, 5, 6, 11, 16, 21});
    Card(0).Square(1)->CheckClick(false); // column 1 and row 1 at once
    ASSERT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }, 3.0f));
    EXPECT_EQ(Game().slotsCount, 2);
    size_t played = 0;
    // The condition also plays: on each frame it presses the close button wherever one shows. The
    // results are not chosen by the test here, so a machine may instead pay and close by itself.
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const auto& machine : opened) {
                if (!machine->IsClosed() && Shown(machine->closeBtn)) {
                    machine->OnCloseClick(); // collect, or no thanks after a loss
                }
            }
            // The closed machines are counted afresh each frame, so one machine cannot be counted
            // twice. The wait ends when two are closed and the round plays again.
            played = static_cast<size_t>(
                std::count_if(opened.begin(), opened.end(), [](const auto& m) { return m->IsClosed(); }));
            return played == 2 && Game().GameStatus == ENUM_GAME_STATUS::Playing;
        },
        40.0f));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(slotsOpened, 2);
    EXPECT_EQ(Game().slotsCount, 0);
    EXPECT_FALSE(Game().isShowSlots);
    EXPECT_EQ(SlotsCountPref(), 2);
    // The value is read back from the preference file itself, so changes still held in memory must
    // be flushed first.
    runtime->Prefs().Flush();
    EXPECT_EQ(StoredInt(runtime->Prefs().File(), ConstData::PLAYERPREFS_SLOTS_COUNT), 2) << "on disk, not only held";
    Pump();
    EXPECT_FALSE(Singleton<MyUIManager>::Instance().IsPanelExist<SlotsPanel>());
}

} // namespace
} // namespace Zembrin::Testing
