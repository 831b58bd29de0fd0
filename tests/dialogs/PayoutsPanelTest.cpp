// The round summary: what it shows and pays with the coin and cash multiples of the configuration, that it pays
// once whichever buttons are pressed and however often, its flights and the top bar that shows their totals when
// they land, the interstitial and the way back, the 90-ball variant's lines, and its layout on both shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/PayoutsPanel.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "lobby/TopBarFixture.h"
#include "services/BIEvents.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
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

// Each of these paths ends in a slash so that a child's name can be appended directly. To reach
// the group itself, the tests write DIALOG + "node_group", because GROUP would leave a trailing
// slash.
const std::string DIALOG = "Top/PayoutsPanel/node_main/";
const std::string GROUP = DIALOG + "node_group/";
const std::string REWARD = GROUP + "node_reward/";
const std::string BAR = "Top/TopPanel/node_main/";

// One row: the squares collected, then the wallet when the round ends, then the amounts expected.
// The wallet is part of the input because it sets what a square is worth: at 15000 coins a coin
// square pays 15 (3 squares, 45), at 100000 it pays 1 (3 squares, 3).
struct AmountCase {
    float coinSquares;
    float cashSquares;
    int32_t coin;
    float cash;
    int32_t paysCoins;
    float paysCash;
};

TEST(PayoutsAmounts, SquaresAreWorthLessAsTheWalletGrows) {
    // Every element names its type, since the loop can only deduce a braced list whose elements
    // all share one type.
    for (const AmountCase& row :
         {AmountCase{3.0f, 2.0f, 15000, 20.0f, 45, 0.2f},
          AmountCase{2.5f, 1.0f, 5000, 10.0f, 50, 0.2f}, // whole coins only
          AmountCase{0.7f, 0.0f, 90000, 0.0f, 0, 0.0f},  // cut toward zero
          AmountCase{3.0f, 1.0f, 100000, 100.0f, 3, 0.00001f}, AmountCase{1.0f, 1.0f, 0, 96.0f, 20, 0.000001f}}) {
        SCOPED_TRACE(testing::Message() << row.coin << " coins, " << row.cash << " cash");
        ResultCollected collected;
        // The classic result carries its cash squares in the field called tickets. A classic round
        // pays no tickets, so the amount of that name must come out as 0 below.
        collected.coins = row.coinSquares;
        collected.tickets = row.cashSquares;
        const PayoutsPanel::Amounts pay = PayoutsPanel::ClassicAmounts(collected, row.coin, row.cash);
        EXPECT_EQ(pay.coins, row.paysCoins);
        // The float comparison is relative to the size of the values, so it still tells 0.000001
        // from zero, which a fixed tolerance of 0.001 would not.
        EXPECT_FLOAT_EQ(pay.cash, row.paysCash);
        EXPECT_EQ(pay.tickets, 0);
    }
}

// Works like the classic case, but the squares are whole numbers and the ticket prize is passed
// through as it is, with no rate from the wallet. With 0 coins, 4 coin squares pay 4 x 20 = 80;
// with 96 cash, 3 cash squares pay 0.000003.
TEST(PayoutsAmounts, A90BallRoundPaysItsTicketPrizeAndItsSquaresAtTheBalancesItOpensWith) {
    struct Case {
        int32_t tickets, coinSquares, cashSquares, coin;
        float cash;
        int32_t paysCoins;
        float paysCash;
    };
    for (const Case& row : {Case{140, 3, 2, 15000, 20.0f, 45, 0.2f}, Case{0, 0, 0, 0, 0.0f, 0, 0.0f},
                            Case{24, 1, 1, 100000, 100.0f, 1, 0.00001f}, Case{5, 4, 3, 0, 96.0f, 80, 0.000003f},
                            Case{-3, -1, -1, 0, 0.0f, 0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << row.coin << " coins, " << row.cash << " cash");
        const PayoutsPanel::Amounts pay =
            PayoutsPanel::NinetyBallAmounts(row.tickets, row.coinSquares, row.cashSquares, row.coin, row.cash);
        // A negative ticket prize counts as none. The last row gives -3 tickets and -1 of each
        // square and must pay 0 of everything, so that a bad result cannot take from the wallet.
        EXPECT_EQ(pay.tickets, std::max(row.tickets, 0));
        EXPECT_EQ(pay.coins, row.paysCoins);
        EXPECT_FLOAT_EQ(pay.cash, row.paysCash);
    }
}

class PayoutsPanelTest : public Testing::TopBarTest {
protected:
    // A classic round that collected 3 coin squares and 2 cash squares, with 15000 coins and 20 cash: it pays
    // 3 x 15 coins and 2 x 0.1 cash.
    void ClassicRoundOver(float coinSquares = 3.0f, float cashSquares = 2.0f) {
        // The balances are set before the summary opens because the amounts depend on them.
        // Changing these two numbers changes every 45 and 0.2 expected in the tests below.
        Player().Coin = 15000;
        Player().Cash = 20.0f;
        Game().CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
        Game().GameStatus = ENUM_GAME_STATUS::Win;
        // Clears whatever an earlier round left in the result, as some tests play several rounds
        // on one game; only the two fields set next are then non-zero.
        Game().AllResultCollected = {};
        Game().AllResultCollected.coins = coinSquares;
        Game().AllResultCollected.tickets = cashSquares;
    }
    // Opens the dialog and waits until its nodes exist, since the root may still be null right
    // after NewPanel. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value. The returned pointer also lets a test call the panel after it has closed.
    std::shared_ptr<PayoutsPanel> OpenSummary() {
        auto summary = std::make_shared<PayoutsPanel>();
        Ui().NewPanel(UI_CANVAS_TYPE::Top, PayoutsPanel::RES_PATH, summary);
        EXPECT_TRUE(FramesUntil([&] { return summary->Root() != nullptr; }));
        Frame();
        return summary;
    }
    // A press as the button's listener delivers it; a node found before the dialog closed still takes presses
    // until the frame ends.
    void Press(Node& node) {
        EventTriggerListener& listener = EventTriggerListener::Get(node);
        // A button without a handler stops here instead of calling an empty one. The ASSERT leaves
        // only this helper, so the test that called it carries on.
        ASSERT_TRUE(listener.onClick) << node.Name();
        listener.onClick(node);
    }
    std::string Text(const std::string& path) { return At(path).GetText(); }
};

TEST_F(PayoutsPanelTest, TheSummaryShowsAndPaysOnceWithTheCoinAndCashMultiplesOfTheConfiguration) {
    ClassicRoundOver();
    OpenBar();
    auto summary = OpenSummary();
    // In the reward list, node_item1 is the coin line (3 x 15 = 45), node_item2 the cash line (2 x
    // 0.1 = 0.2) and node_item3 the ticket line, which a classic round hides.
    EXPECT_EQ(Text(REWARD + "node_item1/txt_count"), "45");
    EXPECT_EQ(Text(REWARD + "node_item2/txt_count"), "0.2");
    EXPECT_FALSE(Shown(REWARD + "node_item3"));
    EXPECT_TRUE(Shown(GROUP + "node_detail/scroll_classic"));
    EXPECT_FALSE(Shown(GROUP + "node_detail/scroll_uk"));
    EXPECT_EQ(Text(REWARD + "btn_more/txt_content"), "Get More");
    EXPECT_EQ(Text(GROUP + "btn_collect/txt_label"), "Collect");
    // The prizes are there as the dialog opens, rising into place: the frame never shows empty.
    EXPECT_GE(At(DIALOG + "node_group").alpha, PayoutsPanel::GROUP_START_ALPHA);
    // The extra 0.05 seconds steps past the end of the rise, so alpha and position are checked at
    // their final values and not one frame short.
    Seconds(PayoutsPanel::GROUP_RISE_SECONDS + 0.05f);
    EXPECT_FLOAT_EQ(At(DIALOG + "node_group").alpha, 1.0f);
    EXPECT_FLOAT_EQ(At(DIALOG + "node_group").anchoredPosition.y, 0.0f);

    Tap(At(GROUP + "btn_collect"));
    // The wallet is paid in the frame of the tap, before any flight lands: 15000 + 45 coins and 20
    // + 0.2 cash. Leaving the game during the flights therefore loses nothing.
    EXPECT_EQ(Player().Coin, 15045);
    EXPECT_FLOAT_EQ(Player().Cash, 20.2f);
    EXPECT_TRUE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::CLICK_GAMESUMMARY_BUTTON));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "\"coinChange\":\"45\""));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "\"cashChange\":\"0.2\""));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, std::string("SendEvent ") + BIEvents::BONUS_REWARDS_ADD_SUCCESS));
    // A coin flight (with the sound) and a cash flight from the lines' icons.
    ASSERT_EQ(flights.size(), 2u);
    // The arguments of a flight event as used here: 0 is the node it starts from, 1 the icon's
    // name, 2 the amount and 4 a flag that only the first flight of a payment carries.
    EXPECT_EQ(*flights[0][1].Get<std::string>(), "icon_coin");
    EXPECT_FLOAT_EQ(*flights[0][2].Get<float>(), 45.0f);
    EXPECT_TRUE(*flights[0][4].Get<bool>());
    EXPECT_EQ(flights[0][0].Get<Engine::NodeHandle>()->Get(), &At(REWARD + "node_item1/img_icon"));
    EXPECT_EQ(*flights[1][1].Get<std::string>(), "icon_cash");
    EXPECT_FALSE(*flights[1][4].Get<bool>());
    EXPECT_EQ(Text(BAR + "node_coin/txt_content"), "15,000") << "the total shows when the coins land";

    // It stays while the flights leave it, then the interstitial, and back to the lobby.
    Seconds(PayoutsPanel::CASH_FLIGHT_WAIT - 0.1f);
    // The clock stands 0.1 seconds before the end of the wait, so the dialog must still be open;
    // the next 0.2 seconds carry it 0.1 past the end, so it must have closed.
    EXPECT_FALSE(summary->IsClosed());
    Seconds(0.2f);
    EXPECT_TRUE(summary->IsClosed());
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "ad:ShowInteVideo"));
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
    // The bar catches up with a wallet that was paid long before. The balance is checked again
    // afterwards to show that the landing itself adds nothing.
    EXPECT_TRUE(FramesUntil([&] { return Text(BAR + "node_coin/txt_content") == "15,045"; }, 3.0f));
    EXPECT_EQ(Text(BAR + "node_cash/txt_content"), "20.2");
    EXPECT_EQ(Player().Coin, 15045);
}

TEST_F(PayoutsPanelTest, CloseButtonPaysTheSameWithoutFlightsLeavesAtOnceAndTheBarShowsTheTotalsAtOnce) {
    ClassicRoundOver();
    OpenBar();
    auto summary = OpenSummary();
    Seconds(1.0f);
    // The dialog must be closed as soon as this tap returns, with no wait as after the collect
    // button. With no flight to bring the bar up to date, the new totals have to show straight
    // away.
    Tap(At(REWARD + "btn_close"));
    EXPECT_TRUE(summary->IsClosed());
    EXPECT_TRUE(flights.empty());
    EXPECT_EQ(Player().Coin, 15045);
    EXPECT_EQ(Text(BAR + "node_coin/txt_content"), "15,045");
    EXPECT_EQ(Text(BAR + "node_cash/txt_content"), "20.2");
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
}

TEST_F(PayoutsPanelTest, ARoundThatWonNothingLeavesAtOnceWithoutFlights) {
    ClassicRoundOver(0.0f, 0.0f);
    auto summary = OpenSummary();
    // With 0 coins and 0 cash there is nothing to fly, so the collect button skips the wait for
    // flights and closes during the press itself.
    Press(At(GROUP + "btn_collect"));
    EXPECT_TRUE(summary->IsClosed());
    EXPECT_TRUE(flights.empty());
    EXPECT_EQ(Player().Coin, 15000);
    EXPECT_FLOAT_EQ(Player().Cash, 20.0f);
}

// Every way to pay at once, pressed twice, and every pair one after the other: the wallet changes once. (The
// video of "btn_more" pays later; its cases follow.)
TEST_F(PayoutsPanelTest, EveryPayPathPressedTwiceAndEveryPairOfPathsPaysOnce) {
    // The first two are node paths; "GetReward" is a marker for calling the panel's method
    // directly. The two loops run all 9 ordered pairs, including each way followed by itself.
    const std::vector<std::string> paths = {GROUP + "btn_collect", REWARD + "btn_close", "GetReward"};
    for (const std::string& first : paths) {
        for (const std::string& second : paths) {
            SCOPED_TRACE(first + " then " + second);
            ClassicRoundOver();
            // The recorded flights pile up over the whole test, so the list is emptied before each
            // pair; otherwise the count below would include those of earlier pairs.
            flights.clear();
            auto summary = OpenSummary();
            Seconds(1.0f);
            // Both nodes are looked up before the first press, because that press may close the
            // dialog and the second lookup could then fail. A null pointer selects the direct
            // call.
            Node* firstNode = first == "GetReward" ? nullptr : &At(first);
            Node* secondNode = second == "GetReward" ? nullptr : &At(second);
            const auto press = [&](Node* node) {
                if (node) {
                    Press(*node);
                } else {
                    summary->GetReward(true);
                }
            };
            press(firstNode);
            press(secondNode); // in the same frame: the dialog may already be closing
            // This flag marks the reward as claimed. It has to be set by the first press, in time
            // for the second one in the same frame.
            EXPECT_TRUE(summary->isCollect);
            EXPECT_EQ(Player().Coin, 15045);
            EXPECT_FLOAT_EQ(Player().Cash, 20.2f);
            // The first press alone decides the flights: the close button pays without any, the
            // other two ways send one for coins and one for cash. A second press must not add to
            // either number.
            EXPECT_EQ(flights.size(), first.ends_with("btn_close") ? 0u : 2u);
            EXPECT_TRUE(FramesUntil([&] { return summary->IsClosed(); }, 5.0f));
            // The shared pointer keeps the panel object alive although its dialog is gone, so this
            // call is valid and must find the reward already claimed.
            summary->GetReward(true); // a late call once it has gone
            EXPECT_EQ(Player().Coin, 15045);
            Seconds(3.0f); // the flights land
        }
    }
}

// "btn_more" is what its label says: a video that doubles the round's coins and cash, paid once; the plain amounts
// when the video does not run to its end.
struct MoreCase {
    // Also the last part of the generated test's name, so it must be unique and hold only letters
    // and digits.
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    // Seconds before the advert's close button is tapped; NO_ADVERT: the "no video" message shows instead;
    // FAILS: the advert fails as it starts.
    float watch;
    // The amounts expected to be paid and the multiple behind them: 90 coins and 0.4 cash at 2, or
    // 45 and 0.2 at 1.
    int32_t coins;
    float cash;
    int32_t multiple;
};

// Both markers are negative so that they cannot be mistaken for a real watching time.
constexpr float NO_ADVERT = -1.0f;
constexpr float FAILS = -2.0f;

class PayoutsMoreTest : public PayoutsPanelTest, public ::testing::WithParamInterface<MoreCase> {};

TEST_P(PayoutsMoreTest, TheVideoDoublesTheCoinsAndCashOnceAndAnythingShortOfItsEndPaysThePlainAmounts) {
    const MoreCase& c = GetParam();
    // A countdown of 1 second separates the cases: watching for 1.5 seconds reaches the end, 0.3
    // seconds falls short. The settings of the case are applied after it, and all of them are in
    // place before the advert manager's Init.
    runtime->GetSettings().Set("ads.countdown", "1");
    for (const auto& [key, value] : c.settings) {
        runtime->GetSettings().Set(key, value);
    }
    Singleton<MyAdManager>::Instance().Init();
    ClassicRoundOver();
    OpenBar();
    auto summary = OpenSummary();
    Seconds(1.0f);
    EXPECT_TRUE(Shown(GROUP + "node_detail/txt_more"));
    EXPECT_EQ(Text(GROUP + "node_detail/txt_more"), "Watch a video to double your coins and cash!");
    Tap(At(REWARD + "btn_more"));
    // The offer claims the reward when it is tapped, not when it pays. Without that, this tap
    // would pay 45 coins and the video would then pay another 90.
    Tap(At(GROUP + "btn_collect")); // the video was asked for first: this pays nothing of its own
    EXPECT_TRUE(summary->isCollect);
    // An advert that fails as it starts may have paid the plain amounts already, so the untouched
    // balance is only checked for the other cases.
    if (c.watch != FAILS) {
        EXPECT_EQ(Player().Coin, 15000) << "nothing paid before the video's end";
    }
    if (c.watch == FAILS) {
        EXPECT_FALSE(runtime->Ads().IsShowing());
    } else if (c.watch == NO_ADVERT) {
        // No advert to show: the message, whose button takes the plain amounts.
        ASSERT_TRUE(FramesUntil([&] { return Shown("Balloon/TipsPanel/node_main/btn_no"); }, 2.0f));
        Seconds(0.5f);
        Tap(At("Balloon/TipsPanel/node_main/btn_no"));
    } else {
        ASSERT_TRUE(runtime->Ads().IsShowing());
        Seconds(c.watch);
        // The close button belongs to the advert's overlay, outside the dialog, and is looked up
        // only once the watching time has passed.
        Engine::Node* close = runtime->FindPath("Overlay/btn_close");
        ASSERT_NE(close, nullptr);
        Tap(*close);
    }
    // The multiple stays 0 until the payment is made, which makes it the signal to wait for. The
    // limit of 5 seconds leaves room for the case whose reward arrives 0.5 seconds after the
    // advert closes.
    ASSERT_TRUE(FramesUntil([&] { return summary->PaidMultiple() != 0; }, 5.0f));
    EXPECT_EQ(summary->PaidMultiple(), c.multiple);
    // Watched to the end, the wallet reads 15090 coins and 20.4 cash; in every other case 15045
    // and 20.2, the same as a plain collect.
    EXPECT_EQ(Player().Coin, 15000 + c.coins);
    EXPECT_FLOAT_EQ(Player().Cash, 20.0f + c.cash);
    EXPECT_EQ(Text(REWARD + "node_item1/txt_count"), Singleton<Localization>::Instance().FormatCount(c.coins))
        << "the line shows what is paid";
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_FLOAT_EQ(*flights[0][2].Get<float>(), static_cast<float>(c.coins));
    EXPECT_TRUE(FramesUntil([&] { return summary->IsClosed(); }, 5.0f));
    // One more direct call after the close, followed by a wait, gives both a repeated claim and a
    // delayed advert reward the chance to pay a second time.
    summary->GetReward(true);
    Seconds(4.0f); // a late reward, if any, comes and goes
    EXPECT_EQ(Player().Coin, 15000 + c.coins) << "paid once";
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::Lobby);
}

// The two watched cases differ only in when the reward is reported; the other three each miss it
// in their own way and must fall back to the plain amounts. The lambda turns the name of each case
// into the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Videos, PayoutsMoreTest,
    ::testing::Values(MoreCase{"watched", {}, 1.5f, 90, 0.4f, 2},
                      MoreCase{"rewardAfterClose", {{"ads.reward_after_close", "0.5"}}, 1.5f, 90, 0.4f, 2},
                      MoreCase{"closedEarly", {}, 0.3f, 45, 0.2f, 1},
                      MoreCase{"failedToShow", {{"ads.show_fail", "true"}}, FAILS, 45, 0.2f, 1},
                      MoreCase{"noneToShow", {{"ads.available", "false"}}, NO_ADVERT, 45, 0.2f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayoutsPanelTest, ARoundWithNothingToDoubleOffersNoVideo) {
    ClassicRoundOver(0.0f, 0.0f);
    OpenSummary();
    Seconds(1.0f);
    EXPECT_FALSE(Shown(REWARD + "btn_more"));
    EXPECT_FALSE(Shown(GROUP + "node_detail/txt_more"));
    // Without the video button beside it, the collect button moves to the middle of the dialog.
    EXPECT_FLOAT_EQ(At(GROUP + "btn_collect").anchoredPosition.x, 0.0f);
}

TEST_F(PayoutsPanelTest, AfterA90BallRoundItPaysTheTicketPrizeAndTheSquaresOnceAndReturnsToTheRoom) {
    OpenBar();
    // The scene type selects the variant: for this one the summary takes its results from the
    // three UKResult fields set below, not from the result a classic round fills.
    Game().CurrentSceneType(ENUM_SCENE_TYPE::UKGame);
    Player().Coin = 15000;
    Player().Cash = 20.0f;
    Player().UKTickets = 500;
    Game().UKResultTickets = 140;
    Game().UKResultCoin = 3;
    Game().UKResultCash = 2;
    auto summary = OpenSummary();
    EXPECT_TRUE(Shown(REWARD + "node_item3"));
    EXPECT_EQ(Text(REWARD + "node_item3/txt_count"), "140");
    EXPECT_EQ(Text(REWARD + "node_item1/txt_count"), "45");
    EXPECT_EQ(Text(REWARD + "node_item2/txt_count"), "0.2");
    EXPECT_FALSE(Shown(GROUP + "node_detail/scroll_classic"));
    EXPECT_TRUE(Shown(GROUP + "node_detail/scroll_uk"));
    std::vector<std::string> closed;
    // Records the name of each panel reported as closed, so that the end of the test can count how
    // often the summary reported itself.
    MyEventHandler::Register(ConstData::EVENTS_CLOSE_PANEL, GameEventHandler(this, "closed", [&](const EventData& d) {
                                 closed.push_back(*d[0].Get<std::string>());
                             }));
    Seconds(1.0f);
    // The wallet grows after the dialog opened: the amounts shown are still what it pays.
    Player().Coin = 60000;
    // The rate is fixed by the 15000 coins held at opening, so the 3 squares still pay 45 on top
    // of the new balance: 60045. Working the amounts out again here could pay something other than
    // what the dialog shows.
    Tap(At(GROUP + "btn_collect"));
    // A second way to pay while the dialog waits for its flights; the totals below hold only if it
    // adds nothing.
    Tap(At(REWARD + "btn_close"));
    EXPECT_EQ(Player().UKTickets, 640);
    EXPECT_EQ(Player().Coin, 60045);
    EXPECT_FLOAT_EQ(Player().Cash, 20.2f);
    // The ticket flight comes first, then coins, then cash. The flag that the coin flight carries
    // in a classic round moves to the tickets, so it still appears exactly once.
    ASSERT_EQ(flights.size(), 3u);
    EXPECT_EQ(*flights[0][1].Get<std::string>(), "icon_tickets");
    EXPECT_FLOAT_EQ(*flights[0][2].Get<float>(), 140.0f);
    EXPECT_TRUE(*flights[0][4].Get<bool>()) << "the first flight carries the mark";
    EXPECT_EQ(flights[0][0].Get<Engine::NodeHandle>()->Get(), &At(REWARD + "node_item3/img_icon"));
    EXPECT_EQ(*flights[1][1].Get<std::string>(), "icon_coin");
    EXPECT_FALSE(*flights[1][4].Get<bool>());
    EXPECT_EQ(*flights[2][1].Get<std::string>(), "icon_cash");
    EXPECT_FALSE(*flights[2][4].Get<bool>());
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "\"coinChange\":\"45\""));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "\"cashChange\":\"0.2\""));
    EXPECT_TRUE(FramesUntil([&] { return summary->IsClosed(); }, 5.0f));
    Seconds(1.0f);
    // Two buttons were tapped, but the close may be reported only once, because the room acts on
    // that report.
    EXPECT_EQ(std::count(closed.begin(), closed.end(), "PayoutsPanel"), 1);
    EXPECT_EQ(Player().UKTickets, 640);
    // A classic round sets the scene back to the lobby by itself; here the summary must leave the
    // scene as it is.
    EXPECT_EQ(Game().CurrentSceneType(), ENUM_SCENE_TYPE::UKGame) << "the room takes over from the close";
}

TEST_F(PayoutsPanelTest, A90BallRoundThatWonNothingLeavesAtOnceWithoutFlights) {
    Game().CurrentSceneType(ENUM_SCENE_TYPE::UKGame);
    Player().UKTickets = 500;
    Game().UKResultTickets = 0;
    Game().UKResultCoin = 0;
    Game().UKResultCash = 0;
    auto summary = OpenSummary();
    // All three prizes are 0, so the press closes the dialog at once, as in the classic variant.
    Press(At(GROUP + "btn_collect"));
    EXPECT_TRUE(summary->IsClosed());
    EXPECT_TRUE(flights.empty());
    EXPECT_EQ(Player().UKTickets, 500);
}

TEST_F(PayoutsPanelTest, TheLayoutFitsBothCanvasShapes) {
    for (const float height : {1280.0f, 1600.0f}) {
        for (const bool ninety : {false, true}) {
            SCOPED_TRACE(testing::Message() << height << (ninety ? " 90-ball" : " classic"));
            // Each of the four combinations starts a fresh game, so no open dialog, balance or
            // language carries over into the next measurement.
            Restart(height);
            Node* background = runtime->Canvas().Find("Background")->CreateChild("sky");
            background->anchorMin = {0, 0};
            background->anchorMax = {1, 1};
            background->sizeDelta = {0, 0};
            background->AddImage().sprite = "Common/panel_bg";
            // A large number of squares makes the coin text wide: 1234 x 15 = 18510 coins. This
            // also sets the classic scene, so the switch to the 90-ball scene has to come after
            // it.
            ClassicRoundOver(1234.0f, 3.0f);
            OpenBar();
            if (ninety) {
                Game().CurrentSceneType(ENUM_SCENE_TYPE::UKGame);
            }
            OpenSummary();
            Seconds(1.0f);
            // Only parts that must not touch each other belong in this list. A container and
            // something inside it would always overlap, so the reward lines are added below by
            // their icon and text.
            std::vector<Node*> parts = {&At(DIALOG + "spine_title/txt_title"), &At(REWARD + "btn_close"),
                                        &At(GROUP + "btn_collect"), &At(GROUP + "node_detail")};
            if (Shown(REWARD + "btn_more")) {
                parts.push_back(&At(REWARD + "btn_more"));
                // The button goes into the list as a whole, so the icon and label inside it need a
                // comparison of their own.
                EXPECT_FALSE(Overlap(WorldBox(At(REWARD + "btn_more/img_video")),
                                     WorldBox(At(REWARD + "btn_more/txt_content"))));
            }
            for (const char* line : {"node_item1", "node_item2", "node_item3"}) {
                if (Shown(REWARD + line)) {
                    parts.push_back(&At(REWARD + line + "/img_icon"));
                    parts.push_back(&At(REWARD + line + "/txt_count"));
                }
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                const Rect box = WorldBox(*parts[i]);
                // Starting at i + 1 compares each pair once and keeps a part from being compared
                // with itself.
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    EXPECT_FALSE(Overlap(box, WorldBox(*parts[j]))) << parts[i]->Name() << " " << parts[j]->Name();
                }
                // Positions are measured from the centre of the canvas, which is 720 wide, so its
                // sides lie at -360 and 360. The top edge is half the height: 640 for 1280, 800
                // for 1600.
                EXPECT_GE(box.x, -360.0f) << parts[i]->Name();
                EXPECT_LE(box.x + box.w, 360.0f) << parts[i]->Name();
                EXPECT_LE(box.y + box.h, height / 2.0f) << parts[i]->Name();
                if (parts[i]->Click()) {
                    EXPECT_GE(std::min(box.w, box.h), 48.0f) << parts[i]->Name();
                }
                if (const Engine::TextComponent* text = parts[i]->Text()) {
                    // A width of 0 measures the text on unbroken lines, so these texts must fit
                    // their boxes without wrapping.
                    const Vec2 need = EnPreferredLayout::MeasureText(*text, 0.0f);
                    EXPECT_LE(need.x, parts[i]->Size().x) << parts[i]->Name();
                    EXPECT_LE(need.y, parts[i]->Size().y) << parts[i]->Name();
                }
            }
            // The video's offer and its button read in full in every language.
            for (int language : Localization::LANGUAGES) {
                // The language is changed while the dialog is open, so the shown texts must follow
                // it at once for the measurements below to mean anything.
                Singleton<Localization>::Instance().SetLanguage(language);
                for (const std::string path : {GROUP + "node_detail/txt_more", REWARD + "btn_more/txt_content"}) {
                    if (!Shown(path)) {
                        continue;
                    }
                    const Node& node = At(path);
                    const Vec2 need =
                        EnPreferredLayout::MeasureText(*node.Text(), node.Text()->wrap ? node.Size().x : 0);
                    // A wrapping text is measured at the width of its box and can only grow too
                    // tall, so its width is checked only when it does not wrap. The half pixel
                    // allows for rounding in the measurement.
                    if (!node.Text()->wrap) {
                        EXPECT_LE(need.x, node.Size().x + 0.5f) << path << " " << language;
                    }
                    EXPECT_LE(need.y, node.Size().y + 0.5f) << path << " " << language;
                }
            }
            // The language is shared by the whole game, so it is set back before the pictures are
            // taken.
            Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
            // The dialog sits below the top bar.
            EXPECT_LT(WorldBox(At(DIALOG + "spine_title")).y + WorldBox(At(DIALOG + "spine_title")).h,
                      WorldBox(At("Top/TopPanel/img_bar")).y);
            Shot(std::string("summary-") + (ninety ? "90ball-" : "classic-") +
                 std::to_string(static_cast<int>(height)) + ".png");
            // This comes last because the tap pays and starts closing the dialog, after which its
            // layout could no longer be measured.
            if (!ninety) {
                Tap(At(GROUP + "btn_collect"));
                Seconds(0.6f);
                Shot("summary-flight-" + std::to_string(static_cast<int>(height)) + ".png");
            }
        }
    }
}

} // namespace
} // namespace Zembrin
