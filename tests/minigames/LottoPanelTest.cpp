// The lotto played as a player plays it, in the game's own frame at frame rates a phone has: the slot and board
// rules, the hint of an incomplete ticket, a ticket kept on its day, drawn on the next and discarded on the one
// after, the countdown, the draw of every level and its prize paid once, closing during the draw, a draw cut short
// shown again, stored tickets that cannot be read, the round paused and resumed, and the interstitial.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LottoTestFixture.h"
#include "data/LocalTimeText.h"
#include "engine/core/Random.h"
#include "engine/core/SandboxAds.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"

namespace Zembrin {
namespace {

using Testing::DAY_MILLIS;
using Testing::LOTTO_T0_MILLIS;

constexpr const char* ROOT = "Popup/LottoPanel/";
// Five normal numbers, then the special one at index 5. None repeats, so a board mark or a drawn
// ball points to one slot only. Stored as text it is two digits for each number, "031425364707",
// which later tests compare letter for letter.
const LottoTicket::Numbers TICKET{3, 14, 25, 36, 47, 7};
// The local time of a ticket submitted on 7 March (the morning of the fixture's first day).
constexpr const char* SUBMITTED_7_MARCH = "2024-03-07 09:30:00";

// Helpers that read the panel through its nodes and prepare stored tickets and draws. The usual
// order in a test is start the game, store a ticket, store a draw if its level matters, open the
// lotto, and then let time pass with Seconds.
class LottoPanelTest : public Testing::LottoTest {
protected:
    // What the ticket's six slots show: the number on a shown ball, -1 for an empty slot.
    std::vector<int32_t> TicketShown() const {
        // The slot nodes are numbered from 1, while TapSlot counts from 0, so TapSlot(2) acts on
        // item_3. The number is read only when the ball shows, because std::stoi throws on text
        // that is no number.
        std::vector<int32_t> shown;
        for (int k = 1; k <= 6; ++k) {
            std::string slot = ROOT;
            slot += "node_numbers/item_";
            slot += std::to_string(k);
            shown.push_back(Shown(slot + "/img_ball") ? std::stoi(TextAt(slot + "/txt_number")) : -1);
        }
        return shown;
    }
    // The numbers whose board mark shows, on the normal page and on the special page.
    std::vector<int32_t> Marked(bool special) const {
        // The result is in ascending order, since the nodes are walked by number and not by the
        // order of choosing. Whoever compares it with slot contents has to sort those first.
        std::vector<int32_t> marked;
        const std::string page =
            std::string(ROOT) + "node_main/Viewport/Content/" + (special ? "node_special" : "node_normal") + "/item_";
        for (int n = 1; n <= (special ? 26 : 69); ++n) {
            if (Shown(page + std::to_string(n) + "/img_selected")) {
                marked.push_back(n);
            }
        }
        return marked;
    }
    // Chooses the fixture's ticket as a player does.
    void ChooseTicket() {
        // An ASSERT in a helper leaves only the helper. After a failed tap the calling test goes
        // on and fails again at its own checks, so the first failure reported is the one to look
        // at.
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(TapNormal(TICKET[static_cast<size_t>(i)])) << host->LastError();
        }
        // The special numbers can be tapped only once the page has turned, so the wait has to
        // stand between the fifth normal number and the special one.
        Seconds(0.6f); // the board turns to the special numbers
        ASSERT_TRUE(TapSpecial(TICKET[5])) << host->LastError();
    }
    // The player's record as the next start reads it from disk.
    nlohmann::json RecordOnDisk() const {
        // The file is a JSON object in which the player's record is itself a string of JSON, so it
        // is parsed twice. With exceptions off, a missing or broken file gives a discarded value,
        // which is no object, and the caller's is_object check fails instead of the test throwing.
        std::ifstream in(dataDir / "prefs.json");
        const nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
        if (!prefs.is_object() || !prefs.contains(ConstData::PLAYERPREFS_LOCAL_DATA)) {
            // This becomes a JSON null. The test for the key has to come before the lookup,
            // because operator[] on a const object must not be given a key that is absent.
            return nullptr;
        }
        return nlohmann::json::parse(prefs[ConstData::PLAYERPREFS_LOCAL_DATA].get<std::string>(), nullptr, false);
    }
    // A draw of `level` for the fixture's ticket, as the lotto makes one.
    static LottoDrawResult DrawOf(int32_t level) {
        // The seed depends on the level alone, so DrawOf(5) gives the same balls on each call and
        // a failing level can be run again with the same draw.
        Engine::RandomGenerator random(static_cast<uint32_t>(100 + level));
        return {level, LottoDraw::MakeNumbers(TICKET, level, random)};
    }
    // Starts on 8 March with the ticket of 7 March stored, and (when given) a draw of it that started.
    void BootWithTicket(std::optional<LottoDrawResult> draw, float fps = 60.0f) {
        // One day after the fixture's first day, so the ticket of 7 March is due. The ticket is
        // stored before its draw, since a draw with no ticket beside it is cleared when the lotto
        // opens. Without a draw given, the lotto makes its own, of a level the test cannot know
        // beforehand.
        Boot(LOTTO_T0_MILLIS + DAY_MILLIS, fps);
        StoreTicket(TICKET, SUBMITTED_7_MARCH);
        if (draw) {
            StoreDraw(*draw);
        }
    }
    // Waits for the draw's six balls and the end of the draw.
    void WatchTheDraw() { Seconds(DrawSeconds() + 0.5f); }
    // Only says whether the tap could be made. What was paid has to be checked on the player's
    // coins and cash afterwards.
    bool TakeThePrize() { return Run("tap Top/RewardPanel/node_main/btn_close"); }
    // The analytics lines of the lotto's prizes written so far.
    std::vector<std::string> PrizeEvents() const {
        // The file keeps growing across restarts on the same data folder, so the lines of earlier
        // prizes in a test are returned too, oldest first. The match is on raw text and needs the
        // line written without a space after the colon.
        std::vector<std::string> lines;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"source\":\"lottoPanel\"") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The interstitial that follows a visit, watched and closed as a player does.
    void DismissTheInterstitial() {
        // Does nothing when no interstitial is up, so a test may call it after any visit. The
        // close button is tapped only after the whole countdown, with half a second to spare.
        if (runtime->Ads().IsShowing()) {
            Seconds(Engine::SandboxAds::DEFAULT_COUNTDOWN + 0.5f);
            EXPECT_TRUE(Run("tap Overlay/btn_close")) << host->LastError();
            Seconds(0.5f);
        }
    }
};

// --- choosing ---

TEST_F(LottoPanelTest, TheSlotsAndTheBoardFollowTheEditingRulesAtEveryFrameRate) {
    // Each step starts from the state the one before it left, so steps cannot be reordered,
    // removed or inserted without working out the tickets of all that follow.
    struct Step {
        const char* what;
        char kind; // 'n' a normal number, 's' a special number, 'k' a ticket slot (0..5), 'b' swipe back
        int32_t value;
        std::vector<int32_t> ticket; // what the slots show afterwards
        int32_t page;
    };
    // The same value TicketShown gives for an empty slot, so a step's ticket can be compared with
    // it directly.
    const int E = -1;
    // The page turns on a fifth normal number only while the special slot is empty. 47 and, at the
    // end, 5 complete the normals with no special number chosen, and the page becomes 1. 60 also
    // completes them, but 12 already stands in the special slot, so the page stays 0.
    const std::vector<Step> steps = {
        {"the first numbers fill the slots in order", 'n', 3, {3, E, E, E, E, E}, 0},
        {"", 'n', 14, {3, 14, E, E, E, E}, 0},
        {"", 'n', 25, {3, 14, 25, E, E, E}, 0},
        {"", 'n', 36, {3, 14, 25, 36, E, E}, 0},
        {"a filled number tapped again leaves its slot", 'n', 14, {3, E, 25, 36, E, E}, 0},
        {"the slot it left is filled next", 'n', 50, {3, 50, 25, 36, E, E}, 0},
        {"the fifth number turns the board to the special numbers", 'n', 47, {3, 50, 25, 36, 47, E}, 1},
        {"a special number fills the special slot", 's', 7, {3, 50, 25, 36, 47, 7}, 1},
        {"tapped again it leaves it", 's', 7, {3, 50, 25, 36, 47, E}, 1},
        {"", 's', 9, {3, 50, 25, 36, 47, 9}, 1},
        {"another special number takes its place", 's', 12, {3, 50, 25, 36, 47, 12}, 1},
        {"a filled slot gives its number back and turns to its page", 'k', 2, {3, 50, E, 36, 47, 12}, 0},
        {"the slot being edited takes the next number", 'n', 60, {3, 50, 60, 36, 47, 12}, 0},
        {"a sixth normal number does nothing", 'n', 61, {3, 50, 60, 36, 47, 12}, 0},
        {"an empty slot tapped first is the one filled", 'k', 4, {3, 50, 60, 36, E, 12}, 0},
        {"", 'k', 0, {E, 50, 60, 36, E, 12}, 0},
        {"", 'n', 8, {8, 50, 60, 36, E, 12}, 0},
        {"the special slot turns to the special page", 'k', 5, {8, 50, 60, 36, E, E}, 1},
        {"a swipe turns back to the normal numbers", 'b', 0, {8, 50, 60, 36, E, E}, 0},
        {"five normal numbers with the special slot empty turn the page", 'n', 5, {8, 50, 60, 36, 5, E}, 1},
    };
    // The same steps run with frames of 100, about 17 and about 8 milliseconds, so a rule that
    // depended on the length of a frame would show. Nothing is submitted, so each pass starts with
    // an empty ticket.
    for (const float fps : {10.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        Restart(LOTTO_T0_MILLIS, fps);
        LottoPanel* lotto = OpenLotto();
        ASSERT_NE(lotto, nullptr);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(1, step.kind) + std::to_string(step.value) + " " + step.what);
            // Letters other than n, s and k fall to the default branch and swipe. The result only
            // tells that the gesture could be made. A tap that the rules ignore, such as the sixth
            // normal number 61, still counts as pressed.
            bool pressed = true;
            switch (step.kind) {
            case 'n':
                pressed = TapNormal(step.value);
                break;
            case 's':
                pressed = TapSpecial(step.value);
                break;
            case 'k':
                pressed = TapSlot(step.value);
                break;
            default:
                pressed = Run(std::string("drag ") + ROOT + "node_main/Viewport 420 0 0.3");
                break;
            }
            ASSERT_TRUE(pressed) << host->LastError();
            Seconds(0.6f); // a page turn settles
            EXPECT_EQ(TicketShown(), step.ticket);
            EXPECT_EQ(lotto->pageIndex, step.page);
            EXPECT_TRUE(Shown(std::string(ROOT) + "node_main/node_toggle/img_point_" + std::to_string(step.page + 1)));
            // The points are numbered from 1, so the lit one is page + 1 and the other is 2 -
            // page. On page 0 point 1 shows and point 2 does not; on page 1 it is the other way
            // round.
            EXPECT_FALSE(Shown(std::string(ROOT) + "node_main/node_toggle/img_point_" + std::to_string(2 - step.page)));
            // The board marks exactly the ticket's numbers.
            std::vector<int32_t> normals(step.ticket.begin(), step.ticket.begin() + 5);
            // Slots keep the order of choosing and may have gaps, while Marked is ascending
            // without gaps. {3, 50, 25, 36, E} therefore becomes {3, 25, 36, 50} before the
            // comparison.
            normals.erase(std::remove(normals.begin(), normals.end(), E), normals.end());
            std::sort(normals.begin(), normals.end());
            EXPECT_EQ(Marked(false), normals);
            // Both pages are checked after each step, including the one turned away, so a number
            // given back on one page cannot leave its mark behind unseen.
            EXPECT_EQ(Marked(true),
                      step.ticket[5] == E ? std::vector<int32_t>{} : std::vector<int32_t>{step.ticket[5]});
        }
        EXPECT_TRUE(Save().LottoNumbers().empty()) << "nothing is stored before the ticket is submitted";
    }
}

TEST_F(LottoPanelTest, AnIncompleteTicketOnlyShowsTheHintForTwoSecondsAndANewPressRestartsThem) {
    // Counting from the first press, the second comes at about 1.0 seconds. At 2.7 the hint would
    // be gone if the first press still ruled, since it ran out at 2.0. The second press lasts to
    // 3.0, so at 3.1 the hint has to be hidden. At 10 frames a second the last margin is a single
    // frame.
    for (const float fps : {10.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        Restart(LOTTO_T0_MILLIS, fps);
        ASSERT_NE(OpenLotto(), nullptr);
        // Three numbers leave two normal slots and the special one empty, so the submit press has
        // to be refused.
        for (const int n : {3, 14, 25}) {
            ASSERT_TRUE(TapNormal(n));
        }
        const std::string tips = std::string(ROOT) + "node_tips";
        EXPECT_FALSE(Shown(tips));
        ASSERT_TRUE(Tap("btn_submit"));
        EXPECT_TRUE(Shown(tips));
        EXPECT_EQ(TextAt(tips + "/txt_content"), "Pick 5 numbers and 1 lucky number first!");
        Seconds(1.0f);
        ASSERT_TRUE(Tap("btn_submit")); // two seconds from here
        Seconds(1.7f);
        EXPECT_TRUE(Shown(tips)) << "the second press started its own two seconds";
        Seconds(0.4f);
        EXPECT_FALSE(Shown(tips));
        EXPECT_NE(Lotto(), nullptr) << "the panel stays open";
        EXPECT_TRUE(Save().LottoNumbers().empty());
    }
}

// --- the ticket's days ---

TEST_F(LottoPanelTest, ASubmittedTicketIsShownLockedOnItsDayAndDrawnWhenTheDayTurns) {
    Boot();
    ASSERT_NE(OpenLotto(), nullptr);
    ChooseTicket();
    ASSERT_TRUE(Tap("btn_submit"));
    Seconds(0.5f);
    EXPECT_EQ(Lotto(), nullptr) << "submitting closes the panel";
    const std::string stored = Save().LottoNumbers();
    // Twelve digits for six numbers, then nineteen characters of date and time. Only the date and
    // the space after it are compared below, because the time of day depends on how long the taps
    // took.
    ASSERT_EQ(stored.size(), 31u);
    EXPECT_EQ(stored.substr(0, 12), "031425364707");
    EXPECT_EQ(stored.substr(12, 11), "2024-03-07 ") << "the game clock's local time";
    DismissTheInterstitial();

    // The same day: the ticket, locked, and the countdown to midnight.
    LottoPanel* lotto = OpenLotto();
    // Submitting closed the first panel, so this pointer has to be fetched anew. It then stays in
    // use over midnight, as the panel is left open from here on.
    ASSERT_NE(lotto, nullptr);
    EXPECT_TRUE(lotto->isSubmit);
    EXPECT_EQ(TicketShown(), std::vector<int32_t>(TICKET.begin(), TICKET.end()));
    // The locked ticket is recognised by several signs together: the slots stand at another
    // height, the submit button is hidden, the title changes and the board's buttons are disabled.
    EXPECT_FLOAT_EQ(Find(std::string(ROOT) + "node_numbers/item_1")->anchoredPosition.y, LottoPanel::SLOT_Y_SUBMITTED);
    EXPECT_FALSE(Shown(std::string(ROOT) + "btn_submit"));
    EXPECT_EQ(TextAt(std::string(ROOT) + "node_numbers/txt_title"), "Submitted! It is drawn tomorrow.");
    EXPECT_FALSE(Find(std::string(ROOT) + "node_main/Viewport/Content/node_normal/item_50")->Click()->enabled);
    // The taps are expected to go through as gestures and change nothing. Without the lock,
    // tapping slot 0 would give 3 back, as it does while choosing.
    ASSERT_TRUE(TapNormal(50));
    ASSERT_TRUE(TapSlot(0));
    Seconds(0.5f);
    EXPECT_EQ(TicketShown(), std::vector<int32_t>(TICKET.begin(), TICKET.end())) << "the board is locked";
    EXPECT_EQ(Save().LottoNumbers(), stored);
    // The countdown is 86399 minus the seconds of the day, so eleven hours left means the clock
    // stands between 12:00:00 and 12:59:59.
    EXPECT_EQ(lotto->CountdownText().substr(0, 3), "11:");

    // 23:59:58 on 7 March: the countdown runs out, and the ticket still waits for its day.
    const int64_t now = Game().CurrentDateTime.UnixSeconds;
    // The clock is moved by a difference, so the target is given as an absolute second less the
    // present one. 1709856000 is midnight of 8 March in UTC and the target lies two seconds before
    // it, which holds only while the test's local time is UTC.
    Clock(1709855998 - now);
    Seconds(1.5f);
    // After 1.5 seconds it is 23:59:59, and 86399 - 86399 is zero. The countdown thus shows zero
    // for the last second of 7 March, and the draw must not start on that zero but on the change
    // of date.
    EXPECT_EQ(lotto->CountdownText(), "00:00:00");
    EXPECT_FALSE(lotto->isLotteryDraw);
    EXPECT_TRUE(Save().LottoDrawResult().empty());
    // Midnight: 8 March, the draw.
    Seconds(1.0f);
    EXPECT_TRUE(lotto->isLotteryDraw) << "the day turned with the panel open";
    EXPECT_FALSE(Save().LottoDrawResult().empty());
    EXPECT_TRUE(Shown(std::string(ROOT) + "node_lottery_draw/spine_lotto"));
    EXPECT_FALSE(Shown(std::string(ROOT) + "node_main"));
    EXPECT_FALSE(Shown(std::string(ROOT) + "node_revealed"));
}

TEST_F(LottoPanelTest, ATicketFromSevenMarchIsDrawnOnEightMarchAndDiscardedUnseenOnNineMarch) {
    for (const int days : {1, 2}) {
        SCOPED_TRACE(days);
        Restart(LOTTO_T0_MILLIS + days * DAY_MILLIS);
        StoreTicket(TICKET, SUBMITTED_7_MARCH);
        // Asked before the panel opens, because opening discards the ticket that is two days old
        // and would make the answer false for that reason alone.
        EXPECT_EQ(LottoPanel::HasTicketWaiting(Save().Record()), days == 1) << "the entrance's dot";
        LottoPanel* lotto = OpenLotto();
        ASSERT_NE(lotto, nullptr);
        if (days == 1) {
            EXPECT_TRUE(lotto->isLotteryDraw);
            EXPECT_EQ(Save().LottoNumbers(), LottoTicket::Write(TICKET, SUBMITTED_7_MARCH));
            EXPECT_FALSE(Save().LottoDrawResult().empty());
            // A started draw still counts as waiting, so the entrance keeps calling the player
            // back when the draw was cut short.
            EXPECT_TRUE(LottoPanel::HasTicketWaiting(Save().Record())) << "until its prize is paid";
        } else {
            // A discarded ticket leaves neither numbers nor a draw, and the panel goes straight to
            // an empty board without showing that there was a ticket.
            EXPECT_FALSE(lotto->isLotteryDraw);
            EXPECT_FALSE(lotto->isSubmit);
            EXPECT_TRUE(Save().LottoNumbers().empty()) << "discarded";
            EXPECT_TRUE(Save().LottoDrawResult().empty());
            EXPECT_EQ(TicketShown(), std::vector<int32_t>(6, -1));
            EXPECT_TRUE(Shown(std::string(ROOT) + "btn_submit"));
        }
    }
}

TEST_F(LottoPanelTest, TheCountdownRunsToTheEndOfTheDayAndStandsStillWhileTheClockWasMovedBack) {
    Boot();
    LottoPanel* lotto = OpenLotto();
    ASSERT_NE(lotto, nullptr);
    Seconds(1.0f);
    const DateTime& now = Game().CurrentDateTime;
    // `now` refers to the running clock, but `left` is a plain number worked out once, so five
    // seconds later the text is that of left - 5. At 12:00:01 it would be 86399 - 43201 = 43198
    // seconds, or 11:59:58.
    const int64_t left = 86399 - (now.Hour * 3600 + now.Minute * 60 + now.Second);
    EXPECT_EQ(lotto->CountdownText(), LottoPanel::SpanText(left));
    Seconds(5.0f);
    EXPECT_EQ(lotto->CountdownText(), LottoPanel::SpanText(left - 5));
    EXPECT_EQ(TextAt(std::string(ROOT) + "node_revealed/txt_title"), "Next draw in");

    // The ticket is submitted at the present moment and the clock then goes on by a whole day.
    // Without the flag that would make it due for its draw; with it the countdown keeps one fixed
    // text and no draw starts.
    Save().IsCheat = true;
    StoreTicket(TICKET, LocalDateTimeText(Game().CurrentDateTime.UnixSeconds));
    Seconds(1.0f);
    EXPECT_EQ(lotto->CountdownText(), "05:01:00");
    Clock(86400);
    Seconds(2.0f);
    EXPECT_EQ(lotto->CountdownText(), "05:01:00") << "it never runs out";
    EXPECT_FALSE(lotto->isLotteryDraw);
}

// --- the draw and its prizes ---

TEST_F(LottoPanelTest, LevelZeroShowsSixBallsNoneOfWhichIsOnTheTicketAndPaysNothing) {
    BootWithTicket(DrawOf(0));
    const int32_t coins = Player().Coin;
    const float cash = Player().Cash;
    ASSERT_NE(OpenLotto(), nullptr);
    WatchTheDraw();
    const std::vector<int32_t> balls = DrawnBalls();
    ASSERT_EQ(balls.size(), 6u);
    for (const int32_t ball : balls) {
        // The whole ticket is searched, not only the same slot. A normal ball showing the special
        // number 7 would fail too, since the player would take it for a hit.
        EXPECT_EQ(std::count(TICKET.begin(), TICKET.end(), ball), 0) << ball;
        EXPECT_GT(ball, 0);
    }
    EXPECT_TRUE(Shown(std::string(ROOT) + "node_lottery_draw/txt_content"));
    EXPECT_FALSE(IsOpen("RewardPanel"));
    // The wait covers the time the no-prize text stays up, after which the panel returns to
    // choosing by itself. The ticket is spent although it won nothing, so it cannot be drawn a
    // second time.
    Seconds(LottoPanel::NO_PRIZE_SECONDS + 0.2f);
    EXPECT_TRUE(Shown(std::string(ROOT) + "btn_submit")) << "back to choosing";
    EXPECT_EQ(TicketShown(), std::vector<int32_t>(6, -1));
    EXPECT_EQ(Player().Coin, coins);
    EXPECT_EQ(Player().Cash, cash);
    EXPECT_TRUE(Save().LottoNumbers().empty());
    EXPECT_TRUE(Save().LottoDrawResult().empty());
}

TEST_F(LottoPanelTest, LevelNineShowsTheTicketsOwnNumbersAndCreditsTheJackpotBeforeItsNotice) {
    BootWithTicket(DrawOf(9), 30.0f);
    const float cash = Player().Cash;
    ASSERT_NE(OpenLotto(), nullptr);
    // One second before the end of the draw and, with the next wait, half a second after it. The
    // two readings of the cash enclose the moment of the last ball.
    Seconds(DrawSeconds() - 1.0f);
    EXPECT_EQ(Player().Cash, cash) << "nothing before the last ball";
    Seconds(1.5f);
    EXPECT_EQ(DrawnBalls(), std::vector<int32_t>(TICKET.begin(), TICKET.end()));
    // The jackpot is not offered in a panel to be taken, as levels 1 to 8 are. It is credited when
    // the draw ends, with the ticket cleared along with it, so the celebration and the notice
    // after it only tell of money the player already has.
    EXPECT_FLOAT_EQ(Player().Cash, cash + 10000.0f);
    EXPECT_FALSE(IsOpen("RewardPanel2")) << "the notice waits for the celebration";
    EXPECT_TRUE(Shown(std::string(ROOT) + "node_lottery_draw/node_jackpot"));
    EXPECT_EQ(TextAt(std::string(ROOT) + "node_lottery_draw/txt_content"), "All six numbers! 10,000 cash is yours!");
    EXPECT_TRUE(Save().LottoNumbers().empty()) << "paid and spent in one save";
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(Shown(std::string(ROOT) + "node_numbers/item_" + std::to_string(k) + "/img_hit"));
    }
    // Polled up to a limit instead of read after a fixed wait, because the moment the notice opens
    // depends on the frame length.
    EXPECT_TRUE(Until([this] { return IsOpen("RewardPanel2"); }, LottoPanel::JACKPOT_SECONDS + 0.5f));
    EXPECT_TRUE(Shown(std::string(ROOT) + "btn_submit"));
    EXPECT_FLOAT_EQ(Player().Cash, cash + 10000.0f) << "the notice pays nothing more";
}

TEST_F(LottoPanelTest, EveryLevelPaysItsPrizeOnceAndTheTicketIsGone) {
    // Levels 1 to 6 pay coins and 7 to 9 pay cash, never both, and level 0 pays nothing. The frame
    // rates are spread over the rows so that both kinds of prize are met at slow and fast frames
    // without running each level at each rate.
    const struct {
        int32_t level;
        int32_t coins;
        float cash;
        float fps;
    } levels[] = {
        {0, 0, 0, 10},     {1, 100, 0, 120},  {2, 500, 0, 30}, {3, 1000, 0, 60}, {4, 2000, 0, 10},
        {5, 5000, 0, 120}, {6, 10000, 0, 30}, {7, 0, 5, 60},   {8, 0, 50, 10},   {9, 0, 10000, 120},
    };
    // Counted over the whole loop, since the analytics file outlives the restarts. After the row
    // of level 3 it is 3, and level 0 adds nothing.
    size_t paidLevels = 0;
    for (const auto& row : levels) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        Restart(LOTTO_T0_MILLIS + DAY_MILLIS, row.fps);
        StoreTicket(TICKET, SUBMITTED_7_MARCH);
        StoreDraw(DrawOf(row.level));
        const int32_t coins = Player().Coin;
        const float cash = Player().Cash;
        ASSERT_NE(OpenLotto(), nullptr);
        WatchTheDraw();
        // Only these levels open an offer that has to be taken. Level 9 was credited when the draw
        // ended and level 0 has nothing to take, so for both the test just waits.
        if (row.level >= 1 && row.level <= 8) {
            ASSERT_TRUE(IsOpen("RewardPanel")) << "the prize is offered";
            EXPECT_EQ(Player().Coin, coins) << "nothing before it is taken";
            Seconds(0.5f);
            EXPECT_TRUE(TakeThePrize()) << host->LastError();
            EXPECT_TRUE(Until([this] { return IsOpen("RewardPanel2"); }, 1.0f)) << "the received notice";
        }
        Seconds(LottoPanel::JACKPOT_SECONDS + 0.5f);
        EXPECT_EQ(Player().Coin, coins + row.coins);
        EXPECT_FLOAT_EQ(Player().Cash, cash + row.cash);
        EXPECT_TRUE(Save().LottoNumbers().empty());
        EXPECT_TRUE(Save().LottoDrawResult().empty());
        EXPECT_TRUE(Shown(std::string(ROOT) + "btn_submit")) << "back to choosing";

        // Closed and opened again, and after a restart: nothing more is drawn or paid.
        ASSERT_TRUE(Run("key back"));
        Seconds(0.5f);
        DismissTheInterstitial();
        // One minute later on the same day, so a ticket still stored would be due and its draw
        // would start again. Nothing starting shows that the paid ticket is really gone from the
        // saved record.
        Restart(LOTTO_T0_MILLIS + DAY_MILLIS + 60000, row.fps);
        ASSERT_NE(OpenLotto(), nullptr);
        WatchTheDraw();
        EXPECT_FALSE(Lotto()->isLotteryDraw);
        EXPECT_FALSE(IsOpen("RewardPanel"));
        EXPECT_EQ(Player().Coin, coins + row.coins);
        EXPECT_FLOAT_EQ(Player().Cash, cash + row.cash);
        // One analytics line for each prize paid, with what it paid.
        paidLevels += row.level > 0 ? 1 : 0;
        const std::vector<std::string> events = PrizeEvents();
        // The exact size is asserted before back() is used, which must not be called on an empty
        // list. It also catches a prize logged twice.
        ASSERT_EQ(events.size(), paidLevels);
        if (row.level > 0) {
            // A level has either coins or cash, so the coins decide which field to look for. The
            // cash is cast to int because std::to_string on a float gives "5.000000", while the
            // line for level 7 holds "5".
            const std::string change = row.coins > 0
                                           ? "\"coinChange\":\"" + std::to_string(row.coins) + "\""
                                           : "\"cashChange\":\"" + std::to_string(static_cast<int>(row.cash)) + "\"";
            EXPECT_NE(events.back().find(change), std::string::npos) << events.back();
        }
    }
}

TEST_F(LottoPanelTest, ADrawIsStoredWithItsTicketOnDiskBeforeABallRollsAndShownAgainUntilPaid) {
    // No draw is stored here, so the lotto makes one of an unknown level. The expected prize is
    // therefore worked out from the stored draw instead of being written into the test.
    BootWithTicket(std::nullopt, 60.0f);
    LottoPanel* lotto = OpenLotto();
    ASSERT_NE(lotto, nullptr);
    ASSERT_TRUE(lotto->isLotteryDraw);
    // Read from the file and not from the running game: a draw held only in memory would be lost
    // with the process, and the next start could then roll different balls.
    const nlohmann::json disk = RecordOnDisk();
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(disk["lottoNumbers"], LottoTicket::Write(TICKET, SUBMITTED_7_MARCH));
    const std::string drawText = disk["lottoDrawResult"].get<std::string>();
    std::string why;
    // A draw is read together with its ticket, because its level has to agree with how its balls
    // match the ticket's numbers.
    const std::optional<LottoDrawResult> draw =
        LottoDrawResult::Read(drawText, *LottoTicket::Read(Save().LottoNumbers(), why), why);
    ASSERT_TRUE(draw) << why;
    EXPECT_EQ(lotto->lottoResult, draw->level);

    // Closed half-way (the back key): the draw ends at once and its prize opens over the lobby.
    Seconds(DrawSeconds() / 2);
    const int32_t coins = Player().Coin;
    const float cash = Player().Cash;
    ASSERT_TRUE(Run("key back"));
    Seconds(0.5f);
    EXPECT_EQ(Lotto(), nullptr);
    EXPECT_FALSE(runtime->Ads().IsShowing()) << "no interstitial after a draw cut short";
    const LottoDraw::Prize prize = LottoDraw::PrizeOf(draw->level);
    // Levels 0 and 9 skip this part, as they have no prize waiting to be taken. For them the
    // checks after the branch have to hold straight after closing.
    if (draw->level >= 1 && draw->level <= 8) {
        ASSERT_TRUE(IsOpen("RewardPanel"));
        EXPECT_EQ(drawText, Save().LottoDrawResult()) << "unpaid until it is taken";
        // The game ends before the prize is taken: the next start shows the same balls again.
        Restart(LOTTO_T0_MILLIS + DAY_MILLIS + 3600000);
        EXPECT_EQ(Save().LottoDrawResult(), drawText);
        ASSERT_NE(OpenLotto(), nullptr);
        WatchTheDraw();
        EXPECT_EQ(DrawnBalls(), std::vector<int32_t>(draw->numbers.begin(), draw->numbers.end()));
        ASSERT_TRUE(IsOpen("RewardPanel"));
        Seconds(0.5f);
        EXPECT_TRUE(TakeThePrize()) << host->LastError();
        Seconds(2.5f);
    }
    // One sum serves any level drawn. Level 4 gives coins + 2000 and cash unchanged, level 8 gives
    // cash + 50 and coins unchanged. The starting values date from before the close and still hold
    // after the restart, since nothing was paid until the prize was taken.
    EXPECT_EQ(Player().Coin, coins + (prize.type == ENUM_REWARD::Coin ? static_cast<int32_t>(prize.count) : 0));
    EXPECT_FLOAT_EQ(Player().Cash, cash + (prize.type == ENUM_REWARD::Cash ? prize.count : 0.0f));
    EXPECT_TRUE(Save().LottoNumbers().empty());
    EXPECT_TRUE(Save().LottoDrawResult().empty());
}

TEST_F(LottoPanelTest, ClosingDuringTheDrawOpensThePrizeOverTheLobbyAndItIsPaidOnce) {
    BootWithTicket(DrawOf(5), 10.0f);
    const int32_t coins = Player().Coin;
    ASSERT_NE(OpenLotto(), nullptr);
    // Eight seconds have to end before the draw does, which the next line makes sure of. If the
    // draw were made shorter, this would no longer test a close in the middle of it.
    Seconds(8.0f);
    ASSERT_TRUE(Lotto()->isLotteryDraw);
    ASSERT_TRUE(Run("tap Top/TopPanel/node_main/btn_quit")) << host->LastError();
    Seconds(0.5f);
    EXPECT_EQ(Lotto(), nullptr);
    ASSERT_TRUE(IsOpen("RewardPanel"));
    EXPECT_FALSE(runtime->Ads().IsShowing());
    EXPECT_TRUE(TakeThePrize()) << host->LastError();
    Seconds(2.5f);
    EXPECT_EQ(Player().Coin, coins + 5000);
    EXPECT_FALSE(IsOpen("RewardPanel"));
    // The second visit would show the draw again if taking the prize over the lobby had left the
    // ticket stored.
    ASSERT_NE(OpenLotto(), nullptr);
    WatchTheDraw();
    EXPECT_FALSE(IsOpen("RewardPanel"));
    EXPECT_EQ(Player().Coin, coins + 5000);
}

TEST_F(LottoPanelTest, AStoredTicketOrDrawThatCannotBeReadIsClearedWithALogLineAndNeverDrawn) {
    // Each case is bad in one way only. A whole ticket has 31 characters and the first has 30; 70
    // is above the 69 normal numbers and 27 above the 26 special ones. A whole draw is one digit
    // of level and six numbers of two digits, and the one claiming level 9 shows 1 to 6, not the
    // ticket's numbers. The last draw is sound in itself but has no ticket.
    const struct {
        const char* what;
        std::string ticket;
        std::string draw;
    } cases[] = {
        {"a ticket one character short",
         "031425364707"
         "2024-03-07 09:30:0",
         ""},
        {"a ticket with a letter",
         "03142536470X"
         "2024-03-07 09:30:00",
         ""},
        {"a normal number out of range",
         "031425367007"
         "2024-03-07 09:30:00",
         ""},
        {"a special number out of range",
         "031425364727"
         "2024-03-07 09:30:00",
         ""},
        {"a time that is no moment",
         "031425364707"
         "2024-03-07 25:30:00",
         ""},
        {"a draw whose balls are not its level",
         "031425364707"
         "2024-03-07 09:30:00",
         "9010203040506"},
        {"a draw of a bad length",
         "031425364707"
         "2024-03-07 09:30:00",
         "90314"},
        {"a draw without its ticket", "", DrawOf(3).Write()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(LOTTO_T0_MILLIS + DAY_MILLIS);
        // Written as raw text straight into the record, because these values are meant to be ones
        // the lotto itself would not write.
        Save().LottoNumbers(c.ticket);
        Save().LottoDrawResult(c.draw);
        const int32_t coins = Player().Coin;
        const float cash = Player().Cash;
        // Cleared after the restart, so the count below holds only what the entrance's check and
        // the opening of the panel log. Together they may write one line for each bad record, not
        // one for each look at it.
        warnings.clear();
        EXPECT_FALSE(LottoPanel::HasTicketWaiting(Save().Record()));
        LottoPanel* lotto = OpenLotto();
        ASSERT_NE(lotto, nullptr);
        EXPECT_FALSE(lotto->isLotteryDraw);
        EXPECT_FALSE(lotto->isSubmit);
        EXPECT_TRUE(Save().LottoNumbers().empty());
        EXPECT_TRUE(Save().LottoDrawResult().empty());
        EXPECT_EQ(Warnings("LottoPanel").size(), 1u) << ::testing::PrintToString(warnings);
        WatchTheDraw();
        EXPECT_FALSE(IsOpen("RewardPanel"));
        EXPECT_EQ(Player().Coin, coins);
        EXPECT_EQ(Player().Cash, cash);
    }
}

// --- the round and the interstitial ---

TEST_F(LottoPanelTest, TheLottoPausesARoundAndClosingResumesItOnceThePrizeIsSettled) {
    Boot();
    // The way into a round leads over the auto-daub panel, and the round counts as playing only
    // some time after that panel is closed, hence the polling.
    ASSERT_TRUE(Run("tap Background/LobbyPanel/node_classic/btn_play")) << host->LastError();
    ASSERT_TRUE(Until([] { return IsOpen("AutoDaubPanel"); }, 5.0f));
    Seconds(0.5f);
    ASSERT_TRUE(Run("tap Top/AutoDaubPanel/node_main/btn_close")) << host->LastError();
    ASSERT_TRUE(Until([] { return Game().GameStatus == ENUM_GAME_STATUS::Playing; }, 10.0f));

    ASSERT_NE(OpenLotto(), nullptr);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    ASSERT_TRUE(Run("key back"));
    Seconds(0.5f);
    EXPECT_EQ(Lotto(), nullptr);
    // With no ticket to draw, the round resumes at once on closing. The interstitial is already up
    // by then, so resuming does not wait for it to be dismissed.
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    EXPECT_TRUE(runtime->Ads().IsShowing()) << "an interstitial follows the visit";
    DismissTheInterstitial();

    // A draw cut short by closing: the round waits while its prize is offered, and goes on once it is taken.
    StoreTicket(TICKET, "2024-03-06 20:00:00");
    StoreDraw(DrawOf(3));
    ASSERT_NE(OpenLotto(), nullptr);
    ASSERT_TRUE(Lotto()->isLotteryDraw);
    Seconds(4.0f);
    ASSERT_TRUE(Run("key back"));
    Seconds(0.5f);
    ASSERT_TRUE(IsOpen("RewardPanel"));
    // The lotto is closed but its prize is still offered, and the round has to stay paused for
    // that, or it would run on behind the reward panel.
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    EXPECT_TRUE(TakeThePrize()) << host->LastError();
    Seconds(0.5f);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
}

// --- the look ---

TEST_F(LottoPanelTest, NothingOverlapsEveryTextFitsInEveryLanguageAndTargetsFitAFingerAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        // Used only to name the pictures; the layout follows `height`. The canvas is 720 wide, so
        // 1080x2400 scales by 1.5 to 720 by 1600.
        const std::string size = height > 1280.0f ? "1080x2400" : "720x1280";
        // What must not overlap: the parts of the panel, each within the canvas and below the top bar.
        const auto check = [&](const std::string& state, const std::vector<std::string>& paths) {
            SCOPED_TRACE(state);
            std::vector<const Engine::Node*> parts;
            for (const std::string& path : paths) {
                const Engine::Node* part = Find(ROOT + path);
                ASSERT_NE(part, nullptr) << path;
                ASSERT_TRUE(part->ActiveInHierarchy()) << path;
                parts.push_back(part);
                const Engine::Rect box = Testing::WorldBox(*part);
                EXPECT_GE(box.x, -360.0f) << path;
                EXPECT_LE(box.x + box.w, 360.0f) << path;
                EXPECT_GE(box.y, -height / 2) << path;
                // The canvas is centred on zero and y grows upwards, with 120 units kept for the
                // top bar. At height 1280 a part may reach up to 640 - 120 = 520, at 1600 up to
                // 680.
                EXPECT_LE(box.y + box.h, height / 2 - 120.0f) << path << " runs under the top bar";
            }
            EXPECT_EQ(Testing::OverlapProblems(parts, nullptr), std::vector<std::string>{});
            EXPECT_EQ(Testing::FitProblems(*Lotto()->Root(), Lotto()->Root()), std::vector<std::string>{});
            Localization& texts = Singleton<Localization>::Instance();
            for (const int language : Localization::LANGUAGES) {
                SCOPED_TRACE(language);
                texts.SetLanguage(language);
                EXPECT_EQ(Testing::FitProblems(*Lotto()->Root(), Lotto()->Root()), std::vector<std::string>{});
            }
            // The language is shared by the whole game, so without this the pictures and the
            // states checked next would be in the last language of the list.
            texts.SetLanguage(Localization::ENGLISH);
        };
        const std::vector<std::string> choosing = {"node_title", "node_revealed", "node_main", "node_numbers/img_bg",
                                                   "btn_submit"};

        Restart(LOTTO_T0_MILLIS, 60.0f, height);
        ASSERT_NE(OpenLotto(), nullptr);
        Seconds(0.5f);
        ShotIfAsked("lotto-board-empty-" + size + ".png");
        for (const int n : {3, 14, 25}) {
            ASSERT_TRUE(TapNormal(n));
        }
        ASSERT_TRUE(Tap("btn_submit"));
        std::vector<std::string> withTips = choosing;
        withTips.push_back("node_tips");
        // No time passes between the press and this check, because the hint hides itself after two
        // seconds and its node would then no longer be active.
        check("choosing, the hint up", withTips);
        ShotIfAsked("lotto-board-normal-" + size + ".png");
        for (const int n : {36, 47}) {
            ASSERT_TRUE(TapNormal(n));
        }
        Seconds(1.0f);
        ShotIfAsked("lotto-board-special-" + size + ".png");
        check("the special page", choosing);
        ASSERT_TRUE(TapSpecial(7));
        ASSERT_TRUE(Tap("btn_submit"));
        Seconds(0.5f);
        DismissTheInterstitial();
        ASSERT_NE(OpenLotto(), nullptr);
        Seconds(1.0f);
        ShotIfAsked("lotto-submitted-" + size + ".png");
        // The submit button is left out, since a submitted ticket hides it and an inactive part
        // fails the check.
        check("submitted", {"node_title", "node_revealed", "node_main", "node_numbers/img_bg"});

        const std::vector<std::string> drawing = {"node_title", "node_lottery_draw/txt_title",
                                                  "node_lottery_draw/spine_lotto", "node_numbers/img_bg"};
        // One level for each way a draw can end: a prize offered in a panel, the jackpot, and
        // nothing won.
        for (const int32_t level : {5, 9, 0}) {
            SCOPED_TRACE(level);
            Restart(LOTTO_T0_MILLIS + DAY_MILLIS, 60.0f, height);
            StoreTicket(TICKET, SUBMITTED_7_MARCH);
            StoreDraw(DrawOf(level));
            ASSERT_NE(OpenLotto(), nullptr);
            Seconds(DrawSeconds() / 2);
            std::vector<std::string> halfway = drawing;
            // Half of the draw's time has passed, so three of the six balls lie in place. The
            // others are not listed, as they may still be hidden.
            for (int k = 1; k <= 3; ++k) {
                halfway.push_back("node_lottery_draw/ball_" + std::to_string(k));
            }
            check("the draw half-way", halfway);
            if (level == 5) {
                ShotIfAsked("lotto-draw-halfway-" + size + ".png");
            }
            // Just past the end of the draw, and short enough that the no-prize text and the
            // celebration are still up. A longer wait would return the panel to choosing.
            Seconds(DrawSeconds() / 2 + 0.3f);
            // On the jackpot the celebration takes the place of the draw's title, so the title is
            // not listed there. The text below the balls belongs to levels 9 and 0 only, the
            // latter added just after.
            std::vector<std::string> done =
                level == 9 ? std::vector<std::string>{"node_title", "node_lottery_draw/node_jackpot",
                                                      "node_lottery_draw/spine_lotto", "node_numbers/img_bg",
                                                      "node_lottery_draw/txt_content"}
                           : drawing;
            if (level == 0) {
                done.push_back("node_lottery_draw/txt_content");
            }
            for (int k = 1; k <= 6; ++k) {
                done.push_back("node_lottery_draw/ball_" + std::to_string(k));
            }
            // The reward panel now lies over the lotto, so this ending is only photographed, after
            // half a second for the panel to settle.
            if (level == 5) {
                ASSERT_TRUE(IsOpen("RewardPanel"));
                Seconds(0.5f);
                ShotIfAsked("lotto-prize-" + size + ".png");
            } else {
                check(level == 9 ? "the jackpot" : "no prize", done);
                ShotIfAsked(std::string(level == 9 ? "lotto-jackpot-" : "lotto-no-prize-") + size + ".png");
            }
        }
    }
}

} // namespace
} // namespace Zembrin
