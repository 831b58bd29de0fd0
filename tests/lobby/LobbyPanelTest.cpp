// The lobby on a simulated clock: the free card tickets, the price of a classic round and the card-ticket video
// offer, the gift box, the advert-reward ladder, the balloon, the remembered scene and card count, the arrows, and
// its layout on both canvas shapes.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ConstData.h"
#include "app/TimeTool.h"
#include "engine/core/Input.h"
#include "engine/core/SandboxAds.h"
#include "lobby/LobbyTestFixture.h"
#include "lobby/MoreGamePanel.h"
#include "minigames/PuzzlePanel.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EventTriggerListener.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;

// Gives the suites below one base. The plain tests use it as it is, and each table-driven suite
// adds a parameter to it, so OpenLobby, Ago, Tap and the recorded `calls` mean the same
// throughout.
class LobbyPanelTest : public Testing::LobbyTest {};

// A null button counts as disabled. An EXPECT_TRUE on this therefore also proves that the button
// exists, while an EXPECT_FALSE can't tell a disabled button from a null one.
bool Enabled(Node* button) {
    return button && EventTriggerListener::Get(*button).ClickEnabled();
}

// --- free card tickets ---

struct RefillCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters and digits.
    const char* name;
    int32_t tickets;
    int64_t startAgo; // seconds since the stored start; -1: no start stored
    // Tickets held right after the lobby opened; the refill stops at six.
    int32_t wantTickets;
    int64_t wantStartAgo; // -1: the start is cleared
    // Seconds to the next ticket. It is compared only in rows that expect a start to remain; the
    // rows that clear the start leave it at 0.
    int32_t wantCountdown;
};

class RefillTest : public LobbyPanelTest, public ::testing::WithParamInterface<RefillCase> {};

// Each whole 600 s since the stored start pays one ticket, and the start moves forward by the time
// paid for. With 3 tickets and 1500 s away, two steps make 5 tickets, the start moves on by 1200 s
// and is then 300 s old, and 300 s are left to count.
TEST_P(RefillTest, OpeningPaysTheTicketsEarnedWhileAwayAndCountsOnFromTheMovedStart) {
    const RefillCase& c = GetParam();
    // The tickets and the start have to be in place before OpenLobby, because the payment under
    // test happens while the panel opens.
    Player().CardTickets = c.tickets;
    Save().FreeCardStartTime(c.startAgo < 0 ? "" : Ago(c.startAgo));
    LobbyPanel& lobby = OpenLobby();

    EXPECT_EQ(Player().CardTickets, c.wantTickets);
    EXPECT_EQ(TextOf("node_classic/node_cards/txt_number"), std::to_string(c.wantTickets));
    // At six tickets three things have to agree: no start is stored, the countdown is hidden and
    // the ticker is stopped.
    if (c.wantStartAgo < 0) {
        EXPECT_EQ(Save().FreeCardStartTime(), "");
        EXPECT_FALSE(Shown("node_classic/node_cards/node_countdown"));
        EXPECT_FALSE(lobby.FreeCardTickerRunning());
    } else {
        EXPECT_EQ(Save().FreeCardStartTime(), Ago(c.wantStartAgo));
        EXPECT_TRUE(Shown("node_classic/node_cards/node_countdown"));
        // In the rows that keep a start, its age and the countdown add up to 600 s: a start 240 s
        // old leaves 360 s.
        EXPECT_EQ(lobby.AddCardCountdown(), c.wantCountdown);
        char text[16];
        // The hour can be a fixed 00 because the wait is at most 600 s; 360 s gives "00:06:00".
        std::snprintf(text, sizeof text, "00:%02d:%02d", c.wantCountdown / 60, c.wantCountdown % 60);
        EXPECT_EQ(TextOf("node_classic/node_cards/node_countdown/txt_countdown"), text);
    }
}

// The rows sit on both sides of the six-ticket ceiling. Two days hold 288 steps of 600 s but pay
// six tickets, and 35 minutes pay exactly the three that were lacking. Six tickets with a start 25
// minutes old gain nothing and lose the start.
INSTANTIATE_TEST_SUITE_P(
    Away, RefillTest,
    ::testing::Values(RefillCase{"away25min", 3, 25 * 60, 5, 5 * 60, 5 * 60},
                      RefillCase{"away35min", 3, 35 * 60, 6, -1, 0}, RefillCase{"away2days", 0, 2 * 86400, 6, -1, 0},
                      RefillCase{"away4min", 5, 4 * 60, 5, 4 * 60, 6 * 60}, RefillCase{"noStartYet", 2, -1, 2, 0, 600},
                      RefillCase{"clockMovedBack", 4, -3600, 4, 0, 600}, RefillCase{"sixHeld", 6, 25 * 60, 6, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one whole cycle: no start at six tickets, a new start when a round takes the sixth, and
// the start gone again once the refill has brought it back.
TEST_F(LobbyPanelTest, SixTicketsShowNoCountdownAndSpendingDownToFiveStartsAFreshOne) {
    Player().CardTickets = 6;
    LobbyPanel& lobby = OpenLobby();
    EXPECT_FALSE(Shown("node_classic/node_cards/node_countdown"));
    EXPECT_EQ(Save().FreeCardStartTime(), "");

    // Moves the clock away from the opening, so that Ago(0) below proves the start is the moment
    // the ticket was spent and not the moment the lobby opened.
    Seconds(30.0f);
    lobby.PlayClassicGame(); // one card, one ticket
    EXPECT_EQ(calls.classicGames, 1);
    EXPECT_EQ(Player().CardTickets, 5);
    EXPECT_EQ(Save().FreeCardStartTime(), Ago(0));
    EXPECT_EQ(lobby.AddCardCountdown(), 600);
    EXPECT_TRUE(Shown("node_classic/node_cards/node_countdown"));

    // Ten minutes on, the sixth ticket arrives and the countdown ends.
    Seconds(599.0f);
    // One second short of the 600 s, so nothing may have been paid yet.
    EXPECT_EQ(Player().CardTickets, 5);
    // The ticket is due about one second from here; the two-second window leaves room for the
    // frame in which the ticker pays it.
    EXPECT_TRUE(Until([] { return Player().CardTickets == 6; }, 2.0f));
    // One more frame passes before the countdown is looked at, so the check doesn't depend on the
    // view changing in the same frame as the ticket count.
    Frame();
    EXPECT_FALSE(Shown("node_classic/node_cards/node_countdown"));
    EXPECT_EQ(Save().FreeCardStartTime(), "");
    EXPECT_FALSE(lobby.FreeCardTickerRunning());
}

TEST_F(LobbyPanelTest, TheClockTamperFlagStopsTheRefill) {
    Player().CardTickets = 2;
    LobbyPanel& lobby = OpenLobby();
    // Without a ticker running beforehand, the check that the flag stops it would pass for
    // nothing.
    ASSERT_TRUE(lobby.FreeCardTickerRunning());
    Save().IsCheat = true;
    // No frame is stepped between this save and the next check, so the ticker has to be off by the
    // time the call returns.
    Save().SavePlayerData(true);
    EXPECT_FALSE(lobby.FreeCardTickerRunning());
    // Longer than one 600 s step, so a refill still at work would show as a third ticket.
    Seconds(700.0f);
    EXPECT_EQ(Player().CardTickets, 2);
}

// --- the price of a round and the card-ticket videos ---

struct PriceCase {
    const char* name;
    int cardIndex; // 0, 1, 2: one, two, four cards
    int32_t tickets;
    // Card-ticket videos already counted today; at 20 the offer gives way to the message.
    int32_t adsToday;
    // Exactly one of `starts`, `offer` and `message` is true in each row, as a press on Play has
    // one outcome.
    bool starts;
    bool offer; // the video offer opens
    bool message;
};

class PriceTest : public LobbyPanelTest, public ::testing::WithParamInterface<PriceCase> {};

// Play first compares the tickets with the price. If they cover it, the round starts and they are
// taken; if not, the video offer opens while fewer than 20 videos were counted today, and after
// that the message shows. Four cards with three tickets give the offer at 19 videos and the
// message at 20.
TEST_P(PriceTest, ARoundStartsOnlyWhenTheTicketsPayForEveryCard) {
    const PriceCase& c = GetParam();
    // The lobby takes the remembered scene and card choice from the preferences, so they are
    // stored before it opens.
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, c.cardIndex);
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX, 2);
    Player().CardTickets = c.tickets;
    Save().GetCardByAdsTimes(c.adsToday);
    OpenLobby();
    Tap(Find("node_classic/btn_play"));

    // The choice is an index and not a number of cards: 0, 1 and 2 cost 1, 2 and 4 tickets.
    const int32_t price = std::array<int32_t, 3>{1, 2, 4}[static_cast<size_t>(c.cardIndex)];
    EXPECT_EQ(calls.classicGames, c.starts ? 1 : 0);
    // A refused round takes nothing, not even part of the price; a paid one with four tickets and
    // four cards leaves 0.
    EXPECT_EQ(Player().CardTickets, c.starts ? c.tickets - price : c.tickets);
    EXPECT_EQ(calls.cardByAds.size(), c.offer ? 1u : 0u);
    // An ASSERT, because the message's fields are read from the first entry below.
    ASSERT_EQ(calls.tips.size(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(calls.tips[0].title, "Info");
        EXPECT_EQ(calls.tips[0].content, "Not enough cards");
        EXPECT_EQ(calls.tips[0].rightBtn, "OK");
        EXPECT_TRUE(calls.tips[0].isSingle);
    }
    // A started round hands the scene and the card choice on through Game(). ClassicTicketsType
    // holds the index, so four cards arrive there as 2.
    if (c.starts) {
        EXPECT_EQ(Game().CurrentSceneId, 2);
        EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::ClassicGame);
        EXPECT_EQ(Game().ClassicTicketsType, c.cardIndex);
    } else {
        EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    }
}

// The rows with 19 and 20 videos differ in nothing else and so pin the daily limit. The row with
// four tickets after 20 videos shows that the limit doesn't matter to a player who can pay.
INSTANTIATE_TEST_SUITE_P(
    Cards, PriceTest,
    ::testing::Values(PriceCase{"fourCardsThreeTickets", 2, 3, 0, false, true, false},
                      PriceCase{"fourCardsThreeTicketsAfter19Videos", 2, 3, 19, false, true, false},
                      PriceCase{"fourCardsThreeTicketsAfter20Videos", 2, 3, 20, false, false, true},
                      PriceCase{"fourCardsFourTickets", 2, 4, 20, true, false, false},
                      PriceCase{"twoCardsOneTicket", 1, 1, 5, false, true, false},
                      PriceCase{"oneCardNoTicket", 0, 0, 20, false, false, true},
                      PriceCase{"oneCardOneTicket", 0, 1, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the day's 20 videos one by one and then asks once more, from Play and from the
// button's own handler.
TEST_F(LobbyPanelTest, TwentyWatchedCardVideosGiveThreeTicketsEachThenOnlyTheMessage) {
    Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, 2);
    LobbyPanel& lobby = OpenLobby();
    for (int watched = 0; watched < 20; ++watched) {
        // Set back in each pass, since the reward of the pass before left six tickets and a
        // four-card round would then simply start.
        Player().CardTickets = 3;
        lobby.PlayClassicGame();
        ASSERT_EQ(calls.cardByAds.size(), static_cast<size_t>(watched + 1));
        // Checked before each reward is paid, so the button still has to work ahead of the
        // twentieth video.
        EXPECT_TRUE(Enabled(Find("node_classic/btn_addCard")));
        // Runs the callback the lobby handed to the offer, which pays the reward: 3 + 3 = 6
        // tickets, and one more video counted.
        calls.cardByAds.back()(); // the video was watched
        EXPECT_EQ(Player().CardTickets, 6);
        EXPECT_EQ(Save().GetCardByAdsTimes(), watched + 1);
    }
    // A watched video brings the tickets but doesn't start the round the player asked for.
    EXPECT_EQ(calls.classicGames, 0);
    EXPECT_FALSE(Enabled(Find("node_classic/btn_addCard")));
    Player().CardTickets = 3;
    lobby.PlayClassicGame();
    // Calls the handler past its disabled button. The single message below is the one Play gives,
    // so this call has to add neither an offer nor a second message.
    lobby.OnAddCardByAds();
    EXPECT_EQ(calls.cardByAds.size(), 20u);
    ASSERT_EQ(calls.tips.size(), 1u);
    EXPECT_EQ(calls.tips[0].content, "Not enough cards");
}

// --- gift box ---

struct GiftCase {
    const char* name;
    // Seconds since the last opening; a negative value puts the opening in the future, as after
    // the clock was moved back.
    int64_t openedAgo;
    // Seconds left when the lobby opens; 0 means the box is ready and reads "Collect".
    int32_t wantRemaining;
};

class GiftTest : public LobbyPanelTest, public ::testing::WithParamInterface<GiftCase> {};

// The wait is 600 s less the age of the last opening, held between 0 and 600. An age of 599 s
// leaves 1 s and a day leaves 0. An opening an hour ahead would come to 4200 s and is cut to 600.
TEST_P(GiftTest, TheWaitAtOpeningFollowsTheLastOpeningAndNeverExceedsTenMinutes) {
    Save().OpenBoxTime(Ago(GetParam().openedAgo));
    LobbyPanel& lobby = OpenLobby();
    EXPECT_EQ(lobby.BoxRemaining(), GetParam().wantRemaining);
    const int32_t r = GetParam().wantRemaining;
    char text[16];
    // The box shows hours as well, so 600 s reads "00:10:00", unlike the minutes and seconds in
    // the hint of an early tap.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", r / 3600, r / 60 % 60, r % 60);
    EXPECT_EQ(TextOf("node_bottom/node_gift/txt_countdown"), r > 0 ? text : "Collect");
}

// The rows meet both ends of the range: 599 and 600 s at the moment the box gets ready, and two
// openings in the future at the upper limit.
INSTANTIATE_TEST_SUITE_P(Box, GiftTest,
                         ::testing::Values(GiftCase{"justOpened", 0, 600}, GiftCase{"oneSecondLeft", 599, 1},
                                           GiftCase{"tenMinutes", 600, 0}, GiftCase{"longAgo", 86400, 0},
                                           GiftCase{"clockMovedBackAnHour", -3600, 600},
                                           GiftCase{"clockMovedBackADay", -86400, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyPanelTest, TheGiftPaysAHundredCoinsAnyNumberOfTimesADayTenMinutesApart) {
    // An hour is well past the ten minutes, so the first tap finds the box ready.
    Save().OpenBoxTime(Ago(3600));
    Save().BalloonAppearTimes(21); // no balloon floats over the box while the test taps it
    Player().Coin = 50;
    OpenLobby();
    // Made once before the loop, so the three rounds have to fall on one day of the simulated
    // clock; about twenty minutes pass between the first gift and the third.
    const std::string dayKey = TimeTool::CreateDayTimeUniqueId("dailyGift", Game().CurrentDateTime.UnixSeconds);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Tap(Find("node_bottom/node_gift"));
        EXPECT_EQ(Player().Coin, 50 + 100 * round);
        // The day's counter goes up with each gift but doesn't bar the next one; the ten-minute
        // wait alone spaces them.
        EXPECT_EQ(Prefs().GetInt(dayKey, 0), round);
        EXPECT_EQ(Save().OpenBoxTime(), Ago(0));
        EXPECT_EQ(lobby->BoxRemaining(), 600);
        // Not again before ten minutes are over.
        Seconds(598.0f);
        // About two seconds early, so this tap must leave the coins as they are.
        Tap(Find("node_bottom/node_gift"));
        EXPECT_EQ(Player().Coin, 50 + 100 * round);
        // Stepping until the wait reaches 0 puts the next round's tap right when the box is ready,
        // whatever the rounding of the frame times.
        EXPECT_TRUE(Until([this] { return lobby->BoxRemaining() == 0; }, 3.0f));
        EXPECT_EQ(TextOf("node_bottom/node_gift/txt_countdown"), "Collect");
    }
}

// A tap on the gift box before its time says how long is left, counting down, and goes by itself; it pays nothing.
TEST_F(LobbyPanelTest, TheGiftTappedTooEarlySaysWhenTheNextOneComes) {
    // One second of the 600 is already over, so the first hint below reads 599 s, which is
    // "09:59".
    Save().OpenBoxTime(Ago(1));
    Save().BalloonAppearTimes(21);
    OpenLobby();
    EXPECT_EQ(TextOf("node_bottom/node_gift/txt_label"), "Free gift");
    EXPECT_EQ(TextOf("node_bottom/node_advertise/txt_label"), "Free tickets");
    EXPECT_FALSE(Shown("node_bottom/node_gift/node_tips"));
    Tap(Find("node_bottom/node_gift"));
    EXPECT_TRUE(Shown("node_bottom/node_gift/node_tips"));
    EXPECT_EQ(TextOf("node_bottom/node_gift/node_tips/txt_content"), "Next gift in 09:59");
    Seconds(1.0f);
    EXPECT_EQ(TextOf("node_bottom/node_gift/node_tips/txt_content"), "Next gift in 09:58");
    // With the second before it this makes 2.5 s since the tap, past the hint's two seconds.
    Seconds(1.5f);
    EXPECT_FALSE(Shown("node_bottom/node_gift/node_tips")) << "it goes after two seconds";
    EXPECT_EQ(Player().Coin, 0);
    EXPECT_TRUE(Shown("node_bottom/node_gift/txt_label")) << "the label is back";
    // Tapped again in the last second, it goes when the gift is ready.
    ASSERT_TRUE(Until([this] { return lobby->BoxRemaining() == 1; }, 600.0f));
    // The hint would last two seconds, but one second of waiting is left, so the gift's readiness
    // has to end it sooner.
    Tap(Find("node_bottom/node_gift"));
    EXPECT_FALSE(Shown("node_bottom/node_gift/txt_label")) << "the wait shows in the label's place";
    EXPECT_EQ(TextOf("node_bottom/node_gift/node_tips/txt_content"), "Next gift in 00:01");
    // The window is shorter than the hint's own two seconds, so a hint that merely ran out its
    // time would fail here.
    EXPECT_TRUE(Until([this] { return !Shown("node_bottom/node_gift/node_tips"); }, 1.5f));
    EXPECT_EQ(TextOf("node_bottom/node_gift/txt_countdown"), "Collect");
    EXPECT_TRUE(Shown("node_bottom/node_gift/txt_label"));
    EXPECT_EQ(Player().Coin, 0);
}

TEST_F(LobbyPanelTest, TheClockTamperFlagKeepsTheGiftAndTheVideoRewardShut) {
    // Both waits are long over, so nothing but the flag can hold the two rewards back.
    Save().OpenBoxTime(Ago(3600));
    Save().WatchAdsTime(Ago(3600));
    OpenLobby();
    // Set with the lobby already open and with no save after it, so the taps are refused on the
    // flag's present value.
    Save().IsCheat = true;
    // Read before the taps, because the test doesn't take the starting number of these tickets for
    // granted.
    const int32_t tickets = Player().UKTickets;
    Tap(Find("node_bottom/node_gift"));
    Tap(Find("node_bottom/node_advertise"));
    EXPECT_EQ(Player().Coin, 0);
    EXPECT_EQ(Player().UKTickets, tickets);
    // The refusal is silent: neither button opens a message.
    EXPECT_TRUE(calls.tips.empty());
}

// --- the advert-reward ladder ---

struct LadderCase {
    // How many steps of the ladder are behind the player; it picks the cooldown that runs now.
    int32_t watched; // GetAdsRewardCountInLobby
    // The step's full cooldown in seconds, before the time already waited is taken off.
    int32_t wantCooldown;
};

class LadderTest : public LobbyPanelTest, public ::testing::WithParamInterface<LadderCase> {};

// The last video lies 10 s back, so the result shows both the step's length and that elapsed time
// counts: the first step has 60 - 10 = 50 s left.
TEST_P(LadderTest, EachStepWaitsItsCooldownAndTheFifthAndLaterWait1200Seconds) {
    Save().GetAdsRewardCountInLobby(GetParam().watched);
    Save().WatchAdsTime(Ago(10));
    EXPECT_EQ(OpenLobby().AdsRemaining(), GetParam().wantCooldown - 10);
}

// Counts of 3, 4 and 9 all wait 1200 s; the last of them shows that a count past the end of the
// ladder still gets the longest wait.
INSTANTIATE_TEST_SUITE_P(Steps, LadderTest,
                         ::testing::Values(LadderCase{0, 60}, LadderCase{1, 180}, LadderCase{2, 600},
                                           LadderCase{3, 1200}, LadderCase{4, 1200}, LadderCase{9, 1200}));

TEST_F(LobbyPanelTest, AWatchedVideoPaysTheStepsTicketsAndEveryLaterOneWaits1200Seconds) {
    // A video can show only with the advert service started, and it gets a second to become ready
    // before the lobby asks for one.
    Singleton<MyAdManager>::Instance().Init();
    Seconds(1.0f);
    // Starts one step before the last, so the three videos cover the move onto the last step and
    // two repeats of it.
    Save().GetAdsRewardCountInLobby(3);
    Save().WatchAdsTime(Ago(5000));
    Save().BalloonAppearTimes(21);
    OpenLobby();
    const auto& ladder = Singleton<MyConfigManager>::Instance().AdsRewardInfos;
    for (int video = 0; video < 3; ++video) {
        SCOPED_TRACE(video);
        ASSERT_EQ(lobby->AdsRemaining(), 0);
        const int32_t before = Player().UKTickets;
        // The index of the step being paid: 3 for the first video, then 4 for the second and the
        // third.
        const int32_t step = std::min(3 + video, 4);
        Tap(Find("node_bottom/node_advertise"));
        // Lets the video play before it is closed; the reward is awaited after the closing.
        Seconds(6.0f);
        runtime->Ads().Close();
        ASSERT_TRUE(Until([&] { return Player().UKTickets != before; }));
        EXPECT_EQ(Player().UKTickets, before + ladder[static_cast<size_t>(step)].Reward);
        // The count goes from 3 to 4 with the first video and stays at 4, which keeps later videos
        // on the last step.
        EXPECT_EQ(Save().GetAdsRewardCountInLobby(), 4);
        // The reward arrives a frame or two after the advert closed.
        EXPECT_GE(lobby->AdsRemaining(), 1199);
        EXPECT_TRUE(Save().WatchAdsTime() == Ago(0) || Save().WatchAdsTime() == Ago(1)) << Save().WatchAdsTime();
        // Not ready a moment early.
        Seconds(1195.0f);
        // At least 1199 s were left before the 1195 s wait, so a few seconds have to remain here.
        EXPECT_GT(lobby->AdsRemaining(), 0);
        ASSERT_TRUE(Until([this] { return lobby->AdsRemaining() == 0; }));
    }
}

// A video that can't be shown is no attempt: the player gets the message, and the count and the
// cooldown stay as they were.
TEST_F(LobbyPanelTest, WithoutAVideoTheMessageShowsAndNothingIsCounted) {
    Save().WatchAdsTime(Ago(5000));
    OpenLobby(); // no advert service started: no video can show
    Tap(Find("node_bottom/node_advertise"));
    ASSERT_EQ(calls.tips.size(), 1u);
    auto& text = Singleton<Localization>::Instance();
    // Compared with the text table and not with fixed words, so a change of wording doesn't break
    // the test.
    EXPECT_EQ(calls.tips[0].content, text.GetText(ConstData::VIDEO_NOT_PREPARED));
    EXPECT_EQ(calls.tips[0].title, text.GetText(ConstData::MSGBOX_DEFAULT_TITLE));
    EXPECT_TRUE(calls.tips[0].isSingle);
    EXPECT_EQ(Save().GetAdsRewardCountInLobby(), 0);
    // Still 0, so the player can try again at once.
    EXPECT_EQ(lobby->AdsRemaining(), 0);
}

// The last video lies a day in the future. Uncut, the wait would be 86400 + 1200 s; it has to be
// held to the step's own 1200 s.
TEST_F(LobbyPanelTest, AVideoRewardAfterTheClockMovedBackWaitsOneCooldownNotTheTimeMovedBack) {
    Save().GetAdsRewardCountInLobby(4);
    Save().WatchAdsTime(Ago(-86400));
    EXPECT_EQ(OpenLobby().AdsRemaining(), 1200);
}

// --- balloon ---

struct BalloonCase {
    const char* name;
    // Whether a side game's panel is open for the whole run.
    bool sideGameOpen;
    float touchEvery; // seconds between touches; 0: none
    // Balloons already counted for the day; 21 is the most.
    int32_t appearedToday;
    float seconds;
    // Counts appearances and not frames: a balloon in flight stays one balloon.
    int wantBalloons;
};

class BalloonTest : public LobbyPanelTest, public ::testing::WithParamInterface<BalloonCase> {};

// Steps the clock frame by frame and counts the moments at which a balloon becomes clickable. Each
// of them must also raise the stored count for the day.
TEST_P(BalloonTest, TheBalloonComesOnlyAfterTwentyIdleSecondsWithNoSideGameAndAtMost21TimesADay) {
    const BalloonCase& c = GetParam();
    Save().BalloonAppearTimes(c.appearedToday);
    LobbyPanel& lobby = OpenLobby();
    if (c.sideGameOpen) {
        // The panel's class is what makes it a side game; it opens on a sample dialog's template,
        // and the ASSERT below makes sure the manager counts it before the idle time runs.
        Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Normal, "Panels/Dialog/SampleDialog",
                                                    std::make_shared<PuzzlePanel>());
        ASSERT_TRUE(Until([] { return Singleton<MyUIManager>::Instance().IsPeripheralsOpen(); }));
    }
    int balloons = 0;
    bool wasFlying = false;
    float sinceTouch = 0.0f;
    for (int frame = 0; frame < static_cast<int>(c.seconds * 60.0f); ++frame) {
        sinceTouch += 1.0f / 60.0f;
        if (c.touchEvery > 0.0f && sinceTouch >= c.touchEvery) {
            sinceTouch = 0.0f;
            // Press and release are queued ahead of the frame that reads them, so the touch counts
            // within that frame.
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, {0.0f, 0.0f}});
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, {0.0f, 0.0f}});
        }
        Frame();
        // A balloon is clickable for many frames on end, so it is counted at the change from not
        // clickable to clickable.
        if (lobby.BalloonCanClick() && !wasFlying) {
            ++balloons;
        }
        wasFlying = lobby.BalloonCanClick();
    }
    EXPECT_EQ(balloons, c.wantBalloons);
    EXPECT_EQ(Save().BalloonAppearTimes(), c.appearedToday + c.wantBalloons);
}

// 19 and 21 s lie on both sides of the 20 idle seconds. In 200 untouched seconds balloons come at
// about 20, 92 and 164 s, as each flies 12 s and 60 s of rest follow; the fourth would come at 236
// s. A touch each 15 s keeps the idle time from reaching 20.
INSTANTIATE_TEST_SUITE_P(Idle, BalloonTest,
                         ::testing::Values(BalloonCase{"idle21s", false, 0.0f, 0, 21.0f, 1},
                                           BalloonCase{"idle19s", false, 0.0f, 0, 19.0f, 0},
                                           BalloonCase{"sideGameOpen", true, 0.0f, 0, 200.0f, 0},
                                           BalloonCase{"touchedEvery15s", false, 15.0f, 0, 200.0f, 0},
                                           BalloonCase{"oneMinuteApart", false, 0.0f, 0, 200.0f, 3},
                                           BalloonCase{"twentyToday", false, 0.0f, 20, 200.0f, 1},
                                           BalloonCase{"twentyOneToday", false, 0.0f, 21, 200.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyPanelTest, TheBalloonClimbsTheScreenInTwelveSecondsOnItsOwnLayer) {
    LobbyPanel& lobby = OpenLobby();
    // Called directly, so the flight is timed from here without the 20 idle seconds.
    lobby.ShowBalloon();
    Node* balloon = runtime->Canvas().Find("Balloon/node_balloon");
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->ActiveSelf());
    const float startY = balloon->LocalPosition().y;
    // The origin is the middle of the canvas, so -640 is the lower edge at a height of 1280, and
    // the balloon starts out of sight below it.
    EXPECT_LT(startY, -640.0f);
    Seconds(6.0f);
    EXPECT_TRUE(lobby.BalloonCanClick());
    // Half of the twelve seconds brings it to about the middle of its climb.
    EXPECT_NEAR(balloon->LocalPosition().y, 0.0f, 20.0f);
    EXPECT_LE(std::abs(balloon->LocalPosition().x), 360.0f);
    // Makes 12.2 s in all, just past the end of the flight.
    Seconds(6.2f);
    EXPECT_FALSE(lobby.BalloonCanClick());
    // The rest starts when the flight ends, so about 59.8 of the 60 s are left; counted from the
    // start of the flight it would be under 48.
    EXPECT_NEAR(lobby.BalloonCooldown(), 60.0f, 0.5f);
}

// A balloon leads to its prize in two ways. With few puzzle pieces the reward dialog comes first
// and asks for the video itself; with 16 pieces an offer comes first, and the reward dialog that
// follows asks for no further video. In both, the prize is paid by the dialog's success callback.
TEST_F(LobbyPanelTest, ABalloonPrizeIsPaidOnlyThroughTheVideoAndOnlyOnce) {
    LobbyPanel& lobby = OpenLobby();
    // The second pass writes to the first entry, so there has to be one.
    ASSERT_FALSE(Player().PuzzleCount.empty());
    for (const bool manyPieces : {false, true}) {
        SCOPED_TRACE(manyPieces);
        // Empties the records, so the counts of the second pass don't include the first.
        calls = {};
        if (manyPieces) {
            Player().PuzzleCount.at(0).Count = 16;
        }
        lobby.ShowBalloon();
        lobby.OnBalloonClick();
        lobby.OnBalloonClick(); // a second click on a balloon already clicked does nothing
        EXPECT_FALSE(lobby.BalloonCanClick());
        EXPECT_FALSE(runtime->Canvas().Find("Balloon/node_balloon/img_bg")->ActiveSelf());
        if (manyPieces) {
            ASSERT_EQ(calls.offers.size(), 1u);
            EXPECT_TRUE(calls.rewards.empty());
            // Accepts the offer; until then no reward dialog may have been asked for.
            calls.offers[0]();
        }
        ASSERT_EQ(calls.rewards.size(), 1u);
        const auto reward = calls.rewards[0];
        // The video belongs to the reward dialog only where no offer came before it.
        EXPECT_EQ(reward.ads, !manyPieces);
        EXPECT_FALSE(reward.multiAds);
        EXPECT_EQ(reward.multi, 1);
        EXPECT_FALSE(reward.hasClose);
        EXPECT_TRUE(calls.received.empty()); // nothing paid before the video or the close button
        // Taken after the click and before the callback, so any change below is the work of the
        // callback.
        const int32_t tickets = Player().CardTickets;
        // A ticket prize names no puzzle, so there is no piece count to read for it.
        const int32_t pieces = reward.puzzle.empty() ? 0 : Save().GetPuzzleData(reward.puzzle);
        reward.success();
        ASSERT_EQ(calls.received.size(), 1u);
        EXPECT_EQ(calls.received[0].type, reward.type);
        // The kind of prize isn't fixed by the test, so it accepts either and checks the balance
        // that belongs to it.
        if (reward.type == ENUM_REWARD::ClassicCardTicket) {
            EXPECT_EQ(Player().CardTickets, tickets + static_cast<int32_t>(reward.count));
        } else {
            ASSERT_EQ(reward.type, ENUM_REWARD::CommonPuzzle);
            EXPECT_EQ(Save().GetPuzzleData(reward.puzzle), pieces + 1);
            EXPECT_EQ(calls.received[0].puzzle, reward.puzzle);
        }
    }
}

TEST_F(LobbyPanelTest, ATappedBalloonLeavesHitTestingSoItsDialogTakesThePressesUnderIt) {
    LobbyPanel& lobby = OpenLobby();
    // Replaces the fixture's recorders; a recorded call would put nothing on the screen to take
    // the presses.
    lobby.dialogs = LobbyPanel::Dialogs::Screens(); // the real dialogs, to press on
    ASSERT_TRUE(Until([&] { return lobby.BalloonCanClick(); }, 25.0f)) << "the balloon comes after 20 s at rest";
    Seconds(5.0f); // well up the screen
    Node* balloon = runtime->Canvas().Find("Balloon/node_balloon");
    ASSERT_NE(balloon, nullptr);
    // The hit can be the balloon's node or a part of it, and both count as the balloon.
    const auto onBalloon = [balloon](Node* hit) { return hit && (hit == balloon || hit->IsUnder(balloon)); };
    // Kept from before the tap, so the same point is tested with the balloon flying and spent.
    const Vec2 at = balloon->WorldCenter();
    // Shows that the balloon does take presses here; without this, its absence after the tap would
    // prove nothing.
    ASSERT_TRUE(onBalloon(runtime->Events().HitTest(at)));
    Tap(balloon);
    EXPECT_FALSE(lobby.BalloonCanClick());
    ASSERT_TRUE(Until([] { return Singleton<MyUIManager>::Instance().IsPanelExist("RewardPanel"); }));
    // Gives the dialog time to finish opening before presses are tested on it.
    Seconds(0.5f);
    // Across the box where the balloon was, presses reach the dialog, never the spent balloon.
    const Rect box = WorldBox(*balloon);
    // The middle and two opposite corners, 5 units inside the edges, so the whole box is sampled
    // and not just the tapped point.
    for (const Vec2 p : {at, Vec2{box.x + 5.0f, box.y + 5.0f}, Vec2{box.x + box.w - 5.0f, box.y + box.h - 5.0f}}) {
        EXPECT_FALSE(onBalloon(runtime->Events().HitTest(p))) << p.x << "," << p.y;
    }
    Node* watch = runtime->Canvas().Find("Top/RewardPanel/node_main/btn_ads");
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->ActiveInHierarchy());
    Node* hit = runtime->Events().HitTest(watch->WorldCenter());
    // A press may land on a part inside the button, which still counts as the button's.
    EXPECT_TRUE(hit == watch || (hit && hit->IsUnder(watch))) << "the dialog's own button takes its press";
}

// --- scene and card count ---

TEST_F(LobbyPanelTest, TheSceneAndCardCountAreRememberedAcrossARestart) {
    LobbyPanel& lobby = OpenLobby();
    EXPECT_EQ(lobby.ClassicSceneIndex(), 1);
    EXPECT_EQ(TextOf("node_classic/item_scene/node_buycard/txt_number"), "1");
    // The counter and the stepper say what they are; the Play button says what a round costs.
    EXPECT_EQ(TextOf("node_classic/node_cards/txt_label"), "Card tickets");
    EXPECT_EQ(TextOf("node_classic/item_scene/txt_cards_label"), "Cards to play");
    EXPECT_EQ(TextOf("node_classic/btn_play/txt_cost"), "1 card ticket");
    Tap(Find("node_classic/item_scene/node_buycard/btn_add"));
    // The price follows the stepper at once: its three positions are 1, 2 and 4 cards, so the
    // second press goes from 2 to 4.
    EXPECT_EQ(TextOf("node_classic/btn_play/txt_cost"), "2 card tickets");
    Tap(Find("node_classic/item_scene/node_buycard/btn_add"));
    EXPECT_EQ(TextOf("node_classic/item_scene/node_buycard/txt_number"), "4");
    EXPECT_EQ(TextOf("node_classic/btn_play/txt_cost"), "4 card tickets");
    // The first scene's icon depends on the card count, which is the last number of its name.
    EXPECT_EQ(SpriteOf("node_classic/item_scene/img_icon"), "SceneIcons/classic_sceneicon_1_4");
    // Back from four cards to two, so that the remembered index is 1, neither the first nor the
    // last.
    Tap(Find("node_classic/item_scene/node_buycard/btn_sub"));
    Tap(Find("btn_right"));
    Tap(Find("btn_right"));
    EXPECT_EQ(lobby.ClassicSceneIndex(), 3);

    // Starts the game anew an hour later. The panel from before is gone with the old run, so the
    // checks below use a new reference.
    Restart(Testing::LOBBY_T0 + 3600);
    LobbyPanel& again = OpenLobby();
    EXPECT_EQ(again.ClassicSceneIndex(), 3);
    EXPECT_EQ(Game().ClassicTicketsType, 1);
    EXPECT_EQ(again.ClassicCardCount(), 2);
    EXPECT_EQ(TextOf("node_classic/item_scene/node_buycard/txt_number"), "2");
    EXPECT_EQ(SpriteOf("img_bg"), "Background/classic_bg_3");
    // The third scene has one icon for all card counts, so its name has no card number at the end.
    EXPECT_EQ(SpriteOf("node_classic/item_scene/img_icon"), "SceneIcons/classic_sceneicon_3");
    EXPECT_EQ(SpriteOf("node_classic/item_scene/node_buycard/img_bg"), "SceneIcons/classic_bugcard_bg_3");
    EXPECT_FALSE(Shown("node_classic/item_scene/img_front"));
}

TEST_F(LobbyPanelTest, StoredChoicesOutsideTheirRangesAreClamped) {
    // Each row holds the stored scene and card index, then the two expected after opening. Scenes
    // run from 1 to 3 and card indexes from 0 to 2, so -5 and 7 become 1 and 2, and 9 becomes 3.
    for (const auto& [scene, card, wantScene, wantCard] :
         std::vector<std::array<int, 4>>{{0, -1, 1, 0}, {-5, 7, 1, 2}, {9, 2, 3, 2}}) {
        SCOPED_TRACE(scene);
        Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX, scene);
        Prefs().SetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, card);
        // Written out before the restart, because the new run reads the choices from the store.
        Prefs().Save();
        Restart(Testing::LOBBY_T0);
        LobbyPanel& opened = OpenLobby();
        EXPECT_EQ(opened.ClassicSceneIndex(), wantScene);
        EXPECT_EQ(Game().ClassicTicketsType, wantCard);
    }
}

TEST_F(LobbyPanelTest, TheArrowsStopAtTheFirstSceneAndAtTheSceneCount) {
    LobbyPanel& lobby = OpenLobby();
    // The steps expected below are written for three scenes.
    ASSERT_EQ(lobby.ClassicSceneCount(), 3);
    Node* left = Find("btn_left");
    Node* right = Find("btn_right");
    EXPECT_FALSE(Enabled(left));
    EXPECT_TRUE(Enabled(right));
    // Calls the handler past its disabled arrow: the handler has to keep the limit by itself.
    lobby.OnLeftArrow();
    EXPECT_EQ(lobby.ClassicSceneIndex(), 1);
    // Four presses from scene 1: two reach the last scene and two more have to stay on it.
    const std::vector<int> path = {2, 3, 3, 3};
    for (const int want : path) {
        lobby.OnRightArrow();
        EXPECT_EQ(lobby.ClassicSceneIndex(), want);
        EXPECT_EQ(SpriteOf("img_bg"), "Background/classic_bg_" + std::to_string(want));
        // Each step stores the scene right away, so it isn't lost if the lobby never closes in an
        // orderly way.
        EXPECT_EQ(Prefs().GetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX), want);
    }
    EXPECT_TRUE(Enabled(left));
    EXPECT_FALSE(Enabled(right));
    for (const int want : {2, 1, 1}) {
        lobby.OnLeftArrow();
        EXPECT_EQ(lobby.ClassicSceneIndex(), want);
    }
    // Back at the first scene the icon carries the card number again, here one card.
    EXPECT_EQ(SpriteOf("node_classic/item_scene/img_icon"), "SceneIcons/classic_sceneicon_1_1");
    EXPECT_TRUE(Shown("node_classic/item_scene/img_front"));
}

TEST_F(LobbyPanelTest, TheCardCountStopsAtOneAndAtFour) {
    LobbyPanel& lobby = OpenLobby();
    Node* sub = Find("node_classic/item_scene/node_buycard/btn_sub");
    Node* add = Find("node_classic/item_scene/node_buycard/btn_add");
    EXPECT_FALSE(Enabled(sub));
    // The third call is past the end and must leave four cards.
    for (const int want : {2, 4, 4}) {
        lobby.OnAddCard();
        EXPECT_EQ(lobby.ClassicCardCount(), want);
    }
    EXPECT_FALSE(Enabled(add));
    for (const int want : {2, 1, 1}) {
        lobby.OnSubCard();
        EXPECT_EQ(lobby.ClassicCardCount(), want);
    }
    // The default of -1 tells a stored 0 from a value that was not stored at all.
    EXPECT_EQ(Prefs().GetInt(ConstData::PLAYERPREFS_LAST_CLASSIC_CARD_INDEX, -1), 0);
}

// --- what the lobby hides, and the first-purchase offer ---

TEST_F(LobbyPanelTest, ItOpensInClassicModeWithTheLaterFeaturesHiddenAndTheOfferOnlyForNonPayers) {
    OpenLobby();
    EXPECT_TRUE(Game().IsClassicMode);
    EXPECT_TRUE(Shown("node_classic"));
    EXPECT_FALSE(Shown("node_uk"));
    EXPECT_TRUE(Shown("node_mode"));
    // Follows whether there is a game to show, so the test holds with and without one.
    EXPECT_EQ(Shown("node_bottom/node_moreGame"), MoreGamePanel::HasGames()) << "while a game is advertised";
    EXPECT_TRUE(Shown("node_bottom/node_sale"));
    EXPECT_EQ(TextOf("node_classic/btn_play/txt_label"), "Play");
    Tap(Find("node_bottom/node_sale"));
    EXPECT_EQ(calls.promotions, 1);
    Player().IsPayUser = true;
    // The save is what tells the lobby; the offer has to be gone with no frame stepped in between.
    Save().SavePlayerData(false);
    EXPECT_FALSE(Shown("node_bottom/node_sale"));
}

// --- layout ---

TEST_F(LobbyPanelTest, NothingOverlapsEveryTextFitsAndTargetsAreLargeEnoughAtBothHeights) {
    // Builds the lobby at both canvas heights with its fullest state on show, the countdown and
    // the gift's hint included. It then checks the boxes against one another, the sizes of the
    // targets and the room each text needs.
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        // The running game is ended before the runtime it stands on is replaced.
        Stop();
        MakeRuntime(height);
        Start(height);
        Save().BalloonAppearTimes(0);
        OpenLobby();
        // Below six tickets, so the countdown takes up its room in the layout.
        Player().CardTickets = 3;
        Save().SavePlayerData(true); // the countdown shows
        Frame();
        // Early on the gift box, so its wait shows above it.
        Save().OpenBoxTime(LocalDateTimeText(Game().CurrentDateTime.UnixSeconds));
        // Signals the return from a pause, so the open lobby works out the gift's wait again from
        // the time just stored.
        lobby->OnApplicationPause({EventValue(false)});
        Tap(Find("node_bottom/node_gift"));
        ASSERT_TRUE(Shown("node_bottom/node_gift/node_tips"));
        // These are compared pair by pair. A label listed beside its own parent, as with
        // node_cards, therefore has to lie outside the parent's box.
        const std::vector<std::string> parts = {"node_classic/node_cards",
                                                "node_classic/node_cards/txt_label",
                                                "node_classic/btn_addCard",
                                                "node_classic/item_scene",
                                                "btn_left",
                                                "btn_right",
                                                "node_classic/btn_play",
                                                "node_bottom/node_gift",
                                                "node_bottom/node_sale",
                                                "node_bottom/node_advertise",
                                                "node_bottom/node_advertise/txt_label"};
        // Inside the scene card and on the Play button: the stepper's label and the price.
        for (const auto& [outer, inner] : std::vector<std::pair<std::string, std::string>>{
                 {"node_classic/item_scene", "node_classic/item_scene/txt_cards_label"},
                 {"node_classic/btn_play", "node_classic/btn_play/txt_cost"}}) {
            const Rect a = WorldBox(*Find(outer)), b = WorldBox(*Find(inner));
            // Here the inner box has to lie wholly within the outer one, the opposite of the
            // checks that follow.
            EXPECT_TRUE(b.x >= a.x && b.x + b.w <= a.x + a.w && b.y >= a.y && b.y + b.h <= a.y + a.h) << inner;
        }
        EXPECT_FALSE(Overlap(WorldBox(*Find("node_classic/item_scene/txt_cards_label")),
                             WorldBox(*Find("node_classic/item_scene/node_buycard"))));
        EXPECT_FALSE(Overlap(WorldBox(*Find("node_classic/item_scene/txt_cards_label")),
                             WorldBox(*Find("node_classic/item_scene/img_icon"))));
        EXPECT_FALSE(Overlap(WorldBox(*Find("node_classic/btn_play/txt_label")),
                             WorldBox(*Find("node_classic/btn_play/txt_cost"))));
        // The gift's wait stays on the canvas and off the Play button.
        const Rect tips = WorldBox(*Find("node_bottom/node_gift/node_tips"));
        // The canvas is 720 wide around its middle, so its sides are at -360 and 360.
        EXPECT_GE(tips.x, -360.0f);
        EXPECT_LE(tips.x + tips.w, 360.0f);
        Rect play = WorldBox(*Find("node_classic/btn_play"));
        // The button pulses up to 1.1 about its middle, so half of the extra tenth goes on each
        // side.
        play = {play.x - play.w * 0.05f, play.y - play.h * 0.05f, play.w * 1.1f, play.h * 1.1f};
        EXPECT_FALSE(Overlap(tips, play));
        EXPECT_FALSE(Overlap(tips, WorldBox(*Find("node_bottom/node_sale"))));
        // The gift's label, in whose place the wait shows, is clear of the same.
        const Rect giftLabel = WorldBox(*Find("node_bottom/node_gift/txt_label"));
        EXPECT_FALSE(Overlap(giftLabel, play));
        EXPECT_FALSE(Overlap(giftLabel, WorldBox(*Find("node_bottom/node_sale"))));
        EXPECT_GE(giftLabel.x, -360.0f);
        // The top bar's strip stays free.
        const float topBar = height / 2.0f - (height > 1280.0f ? 186.0f : 120.0f);
        // `topBar` is the lower edge of the strip: 640 - 120 = 520 at a height of 1280, and 800 -
        // 186 = 614 at 1600.
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_TRUE(Shown(parts[i])) << parts[i];
            Rect box = WorldBox(*Find(parts[i]));
            if (parts[i] == "node_classic/btn_play") {
                // It pulses up to 1.1.
                box = {box.x - box.w * 0.05f, box.y - box.h * 0.05f, box.w * 1.1f, box.h * 1.1f};
            }
            // Starts after i, so each pair is compared once and no part with itself.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(box, WorldBox(*Find(parts[j])))) << parts[i] << " and " << parts[j];
            }
            EXPECT_GE(box.x, -360.0f) << parts[i];
            EXPECT_LE(box.x + box.w, 360.0f) << parts[i];
            EXPECT_GE(box.y, -height / 2) << parts[i];
            EXPECT_LE(box.y + box.h, topBar) << parts[i];
        }
        // Walks the panel's tree with a stack of its own. A hidden node is skipped with all that
        // is under it, so the size rules hold for what the player can see.
        std::vector<Node*> stack{lobby->Root()};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            if (!node->ActiveInHierarchy()) {
                continue;
            }
            for (const auto& child : node->Children()) {
                stack.push_back(child.get());
            }
            if (node->Click()) {
                const Rect box = WorldBox(*node);
                EXPECT_GE(box.w, 48.0f) << node->PathFrom(lobby->Root());
                EXPECT_GE(box.h, 48.0f) << node->PathFrom(lobby->Root());
            }
            if (const Engine::TextComponent* text = node->Text()) {
                EXPECT_GE(text->fontSize, 20) << node->PathFrom(lobby->Root());
            }
        }
        // Every text fits its box in every language, the Play button's price at each card count.
        Localization& texts = Singleton<Localization>::Instance();
        // The walk is repeated for each language and card count, since both change the texts and
        // with them the room they need.
        for (int language : Localization::LANGUAGES) {
            texts.SetLanguage(language);
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE(std::string(Localization::TableName(language)) + " card option " + std::to_string(step));
                std::vector<Node*> all{lobby->Root()};
                while (!all.empty()) {
                    Node* node = all.back();
                    all.pop_back();
                    if (!node->ActiveInHierarchy()) {
                        continue;
                    }
                    for (const auto& child : node->Children()) {
                        all.push_back(child.get());
                    }
                    if (const Engine::TextComponent* text = node->Text()) {
                        // A wrapped text is measured at its node's width, so its height is what
                        // can grow too large. One that doesn't wrap is measured without a width to
                        // break at, and its line has to fit as well.
                        const Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? node->Size().x : 0.0f);
                        if (!text->wrap) {
                            EXPECT_LE(need.x, node->Size().x) << node->PathFrom(lobby->Root());
                        }
                        EXPECT_LE(need.y, node->Size().y) << node->PathFrom(lobby->Root());
                    }
                }
                // Moves to the next card count; the press after the last one finds the stepper at
                // four and changes nothing.
                Tap(Find("node_classic/item_scene/node_buycard/btn_add"));
            }
            // Two steps back, from four cards to one, so the next language starts from the first
            // count again.
            Tap(Find("node_classic/item_scene/node_buycard/btn_sub"));
            Tap(Find("node_classic/item_scene/node_buycard/btn_sub"));
        }
        // The text table is shared, so the next height would otherwise start in the last language
        // of the list.
        texts.SetLanguage(Localization::ENGLISH);
    }
}

} // namespace
} // namespace Zembrin
