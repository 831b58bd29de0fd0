// The bubbles, played in the whole game: what each bubble holds and gives after its video, an empty draw, every
// way to answer a prize pressed twice or after another (paid once at most), the tips once all six are taken
// (also on the next opening and after a restart that day, and fresh bubbles the next day), the round paused and
// resumed, the collections list and the banner, the floating at every frame rate, and a layout where nothing
// overlaps and every text fits in every language on both canvas shapes.
#include <algorithm>
#include <map>

#include "AttractionTestFixture.h"
#include "dialogs/RewardPanel.h"
#include "dialogs/RewardPanel2.h"
#include "minigames/BubblePanel.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin::Testing {
namespace {

const std::string PANEL = "Popup/BubblePanel";
const std::string REWARD = "Top/RewardPanel/node_main";
const std::string QUIT = "Top/TopPanel/node_main/btn_quit";
const std::string MESSAGE_OK = "Balloon/TipsPanel/node_main/btn_no";

std::string Bubble(int index) {
    return PANEL + "/node_reward/item_" + std::to_string(index + 1);
}

class BubblePanelTest : public AttractionTest {
protected:
    // Opens the bubbles with a tap on their entrance; the surprise bubbles' draw is then the test's.
    BubblePanel* OpenBubbles() {
        BubblePanel* panel = OpenFromEntrance<BubblePanel>(PeripheralsEntrancePanel::BUBBLES);
        EXPECT_NE(panel, nullptr);
        if (panel) {
            panel->DrawPuzzle = [this] {
                ++draws;
                return drawn;
            };
        }
        return panel;
    }
    // Closes the screen with the top bar's quit button and sits through an interstitial if one follows.
    void CloseBubbles() {
        // The notice of a prize goes by itself first.
        ASSERT_TRUE(Until([] { return !IsOpen("RewardPanel2"); }, 3.0f));
        ASSERT_TRUE(Tapped(QUIT));
        ASSERT_TRUE(Until([] { return Open<BubblePanel>() == nullptr; }, 2.0f));
        Seconds(0.5f);
        DismissInterstitial();
    }
    static void Pieces(const std::string& puzzle, int32_t count) {
        for (PuzzleData& entry : Player().PuzzleCount) {
            if (entry.Name == puzzle) {
                entry.Count = count;
            }
        }
    }
    static void FreshDay() { Save().DailyPuzzleBubbleClicked().assign(BubblePanel::BUBBLE_COUNT, 0); }
    // The prize dialog the last popped bubble opened.
    RewardPanel* Offer() {
        EXPECT_TRUE(Until([] { return Open<RewardPanel>() != nullptr && Open<RewardPanel>()->Root(); }, 2.0f));
        Seconds(0.5f); // its opening animation
        return Open<RewardPanel>();
    }
    // Takes the offered prize: the video button, and the video watched.
    void TakeWithVideo() {
        ASSERT_TRUE(Tapped(REWARD + "/btn_ads"));
        WatchVideo();
        ASSERT_TRUE(Until([] { return Open<RewardPanel>() == nullptr; }, 2.0f));
    }
    void Decline() {
        ASSERT_TRUE(Tapped(REWARD + "/btn_no"));
        ASSERT_TRUE(Until([] { return Open<RewardPanel>() == nullptr; }, 2.0f));
        Seconds(0.3f);
    }

    std::string drawn = "ipad";
    int draws = 0;
};

// --- what each bubble holds ---

TEST_F(BubblePanelTest, EachBubbleHoldsItsCollectionBelowFourPiecesAndOtherwiseADrawnPiecePaidAfterItsVideo) {
    BootGame();
    struct Case {
        int bubble;
        const char* puzzle; // the collection of a starter bubble, or null
        int32_t pieces;
    };
    const Case cases[] = {{0, "tv", 3},    {0, "tv", 4},    {1, "laptop", 0}, {1, "laptop", 7}, {2, "lvBag", 3},
                          {2, "lvBag", 4}, {3, "phone", 2}, {3, "phone", 10}, {4, nullptr, 0},  {5, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bubble " + std::to_string(c.bubble + 1) + " with " + std::to_string(c.pieces) + " pieces");
        FreshDay();
        if (c.puzzle) {
            Pieces(c.puzzle, c.pieces);
        }
        draws = 0;
        OpenBubbles();
        const bool fixed = c.puzzle && c.pieces < BubblePanel::FIXED_BELOW;
        EXPECT_EQ(Shown(Bubble(c.bubble) + "/node_const"), fixed);
        EXPECT_EQ(Shown(Bubble(c.bubble) + "/node_random"), !fixed);
        if (fixed) {
            EXPECT_EQ(At(Bubble(c.bubble) + "/node_const")->Image()->sprite, std::string("Common/icon_") + c.puzzle);
        }
        const std::string prize = fixed ? c.puzzle : drawn;
        const int32_t before = Save().GetPuzzleData(prize);
        const int32_t tickets = Player().CardTickets;

        ASSERT_TRUE(Tapped(Bubble(c.bubble)));
        EXPECT_FALSE(Shown(Bubble(c.bubble)));
        EXPECT_EQ(Save().DailyPuzzleBubbleClicked()[static_cast<size_t>(c.bubble)], 1) << "taken before the video";
        RewardPanel* offer = Offer();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(draws, fixed ? 0 : 1);
        EXPECT_EQ(offer->type, ENUM_REWARD::CommonPuzzle);
        EXPECT_EQ(offer->puzzleName, prize);
        EXPECT_TRUE(Shown(REWARD + "/btn_ads")) << "the prize needs a video";
        EXPECT_FALSE(Shown(REWARD + "/btn_close"));
        EXPECT_EQ(Save().GetPuzzleData(prize), before) << "nothing before the video";

        TakeWithVideo();
        EXPECT_EQ(Save().GetPuzzleData(prize), before + 1);
        EXPECT_EQ(Player().CardTickets, tickets);
        EXPECT_TRUE(IsOpen("RewardPanel2")) << "the notice of the piece";
        CloseBubbles();
        EXPECT_FALSE(runtime->Ads().IsShowing()) << "a visit with a watched video ends without an interstitial";
    }
}

TEST_F(BubblePanelTest, AnEmptyDrawGivesOneCardTicketAndTheDrawsCardNamesOneOrTwo) {
    BootGame();
    for (const auto& [name, tickets] : std::map<std::string, int32_t>{{"", 1}, {"card1", 1}, {"card2", 2}}) {
        SCOPED_TRACE("drawn \"" + name + "\"");
        FreshDay();
        drawn = name;
        OpenBubbles();
        const int32_t before = Player().CardTickets;
        ASSERT_TRUE(Tapped(Bubble(4)));
        RewardPanel* offer = Offer();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->type, ENUM_REWARD::ClassicCardTicket);
        EXPECT_FLOAT_EQ(offer->count, static_cast<float>(tickets));
        EXPECT_TRUE(offer->ads);
        EXPECT_FALSE(offer->multiAds);
        TakeWithVideo();
        EXPECT_EQ(Player().CardTickets, before + tickets);
        CloseBubbles();
    }
}

// Every way to answer a bubble's prize (the video button with a video to watch or with none to be had, and the
// decline), pressed twice in one frame or followed in that frame by another: paid once when the video was the
// first answer and watched, otherwise never; the bubble is taken either way. A hurried double tap on the bubble
// opens one prize.
TEST_F(BubblePanelTest, EveryWayToAnswerAPrizeTriedTwiceOrFollowedByAnotherPaysAtMostOnce) {
    enum Press { Video, No };
    const char* names[] = {"video", "no"};
    for (const bool adverts : {true, false}) {
        for (const Press first : {Video, No}) {
            for (const Press second : {Video, No}) {
                SCOPED_TRACE(std::string(adverts ? "adverts, " : "no adverts, ") + names[first] + " then " +
                             names[second]);
                BootGame();
                if (!adverts) {
                    NoMoreAdverts();
                }
                OpenBubbles();
                draws = 0;
                const int32_t before = Save().GetPuzzleData(drawn);
                PressAll({CentreOf(Bubble(4)), CentreOf(Bubble(4))});
                ASSERT_NE(Offer(), nullptr);
                int offers = 0;
                for (const auto& panel : Ui().openedPanel) {
                    offers += panel->ClassName() == "RewardPanel" && !panel->IsClosed() ? 1 : 0;
                }
                EXPECT_EQ(offers, 1) << "one bubble, one prize";
                EXPECT_EQ(draws, 1);

                const auto point = [&](Press press) {
                    return CentreOf(REWARD + (press == Video ? "/btn_ads" : "/btn_no"));
                };
                PressAll({point(first), point(second)});
                if (first == Video && adverts) {
                    WatchVideo();
                } else if (first == Video) {
                    ASSERT_TRUE(Until([] { return IsOpen("TipsPanel"); }, 2.0f)) << "no video: the message";
                    Seconds(0.5f);
                    PressAll({CentreOf(MESSAGE_OK), CentreOf(MESSAGE_OK)});
                }
                Seconds(1.0f);
                EXPECT_EQ(Save().GetPuzzleData(drawn), before + (first == Video && adverts ? 1 : 0));
                EXPECT_EQ(Open<RewardPanel>(), nullptr);
                EXPECT_FALSE(IsOpen("TipsPanel"));
                EXPECT_TRUE(BubblePanel::IsTaken(4)) << "a bubble whose video is not watched is lost for the day";
                EXPECT_NE(Open<BubblePanel>(), nullptr) << "the screen stays";
            }
        }
    }
}

// A video whose reward is reported a moment after the advert has closed, as advert services often send it: the
// prize dialog waits for it (a press on its buttons meanwhile answers nothing) and pays the piece once, also when
// the bubbles were closed in the meantime.
TEST_F(BubblePanelTest, APrizeWhoseRewardComesAfterTheVideoClosedIsPaidOnceWhateverIsPressedMeanwhile) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the bubbles closed meanwhile" : "the bubbles open");
        BootGame();
        runtime->GetSettings().Set("ads.reward_after_close", "1");
        OpenBubbles();
        const int32_t before = Save().GetPuzzleData("tv");
        ASSERT_TRUE(Tapped(Bubble(0)));
        ASSERT_NE(Offer(), nullptr);
        ASSERT_TRUE(Tapped(REWARD + "/btn_ads"));
        WatchVideo();
        EXPECT_EQ(Save().GetPuzzleData("tv"), before) << "the reward is still to come";
        if (leave) {
            Back();
            ASSERT_TRUE(Until([] { return Open<BubblePanel>() == nullptr; }, 0.5f));
        }
        PressAll({CentreOf(REWARD + "/btn_no"), CentreOf(REWARD + "/btn_ads")});
        EXPECT_NE(Open<RewardPanel>(), nullptr) << "the dialog waits for the video's answer";
        Seconds(1.5f);
        EXPECT_EQ(Save().GetPuzzleData("tv"), before + 1);
        EXPECT_EQ(Open<RewardPanel>(), nullptr);
        Seconds(4.0f);
        EXPECT_EQ(Save().GetPuzzleData("tv"), before + 1) << "once";
    }
}

// --- the day's six ---

TEST_F(BubblePanelTest, AfterTheSixthBubbleOnlyTheTipsShowThatDayAndTheNextDayBringsSixNewOnes) {
    BootGame();
    OpenBubbles();
    EXPECT_FALSE(Shown(PANEL + "/node_tips"));
    for (int i = 0; i < BubblePanel::BUBBLE_COUNT; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Tapped(Bubble(i))) << "a floating bubble is where it is drawn";
        ASSERT_NE(Offer(), nullptr);
        EXPECT_EQ(Shown(PANEL + "/node_tips"), i + 1 == BubblePanel::BUBBLE_COUNT);
        Decline();
    }
    EXPECT_FALSE(Shown(PANEL + "/node_reward"));
    EXPECT_FALSE(Shown(PANEL + "/txt_hint"));
    EXPECT_TRUE(Shown(PANEL + "/node_tips"));
    EXPECT_EQ(TextOf(PANEL + "/node_tips/txt_content"),
              Singleton<Localization>::Instance().GetText(ConstData::BUBBLE_ALL_TAKEN));

    // Opened again, and after a restart the same day: the tips alone.
    CloseBubbles();
    OpenBubbles();
    EXPECT_FALSE(Shown(PANEL + "/node_reward"));
    EXPECT_FALSE(Shown(PANEL + "/txt_hint"));
    EXPECT_TRUE(Shown(PANEL + "/node_tips"));
    CloseBubbles();
    Restart();
    OpenBubbles();
    EXPECT_TRUE(Shown(PANEL + "/node_tips"));
    CloseBubbles();

    // The next day: six new bubbles.
    Restart(1);
    OpenBubbles();
    EXPECT_FALSE(Shown(PANEL + "/node_tips"));
    EXPECT_TRUE(Shown(PANEL + "/txt_hint"));
    for (int i = 0; i < BubblePanel::BUBBLE_COUNT; ++i) {
        EXPECT_TRUE(Shown(Bubble(i))) << i;
    }
}

// --- the round, the list and the banner ---

TEST_F(BubblePanelTest, TheRoundPausesWhileTheBubblesAreOpenAndResumesWhenTheQuitButtonOrTheBackKeyClosesThem) {
    BootGame();
    OpenBubbles();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::None) << "no round in the lobby";
    CloseBubbles();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::None);
    EXPECT_FALSE(Shown(QUIT)) << "the lobby's buttons are back";

    PlayClassicRound(1);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "quit button");
        const int32_t called = Game().currentBallIndex;
        OpenBubbles();
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
        Seconds(8.0f);
        EXPECT_EQ(Game().currentBallIndex, called) << "no ball is called while the bubbles are open";
        if (byKey) {
            Back();
        } else {
            ASSERT_TRUE(Tapped(QUIT));
        }
        ASSERT_TRUE(Until([] { return Open<BubblePanel>() == nullptr; }, 2.0f));
        DismissInterstitial();
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
        EXPECT_TRUE(IsOpen("ClassicGamePanel"));
    }
}

TEST_F(BubblePanelTest, TheListShowsEveryCollectionsProgressAndMovesAboveABanner) {
    for (const auto& [height, group] :
         std::vector<std::pair<float, int32_t>>{{1280.0f, 1}, {1600.0f, 0}, {1600.0f, 1}}) {
        SCOPED_TRACE(std::to_string(height) + " group " + std::to_string(group));
        BootGame(60.0f, height);
        FreshDay();
        Player().ShowAd = group;
        Pieces("tv", 3);
        BubblePanel* panel = OpenBubbles();
        ASSERT_NE(panel, nullptr);
        const bool banner = height == 1600.0f && group == 1;
        EXPECT_FLOAT_EQ(At(PANEL + "/node_progress")->anchoredPosition.y,
                        banner ? BubblePanel::PROGRESS_Y_WITH_BANNER : 130.0f);

        RecurWrapScroll& list = *panel->progressScroll;
        EXPECT_EQ(list.ScrollCount(), static_cast<int32_t>(Player().PuzzleCount.size()));
        const auto tv = std::find_if(Player().PuzzleCount.begin(), Player().PuzzleCount.end(),
                                     [](const PuzzleData& p) { return p.Name == "tv"; });
        const int32_t tvIndex = static_cast<int32_t>(tv - Player().PuzzleCount.begin());
        const auto row = [&]() -> Engine::Node* {
            for (int32_t i = 0; i < list.RecurCount(); ++i) {
                if (list.RecurItem(i)->listparam == tvIndex && list.RecurItem(i)->GetNode()->ActiveSelf()) {
                    return list.RecurItem(i)->GetNode();
                }
            }
            return nullptr;
        };
        // A finger drags the list along to its far end, where the tv collection's row is.
        ASSERT_EQ(tvIndex, list.ScrollCount() - 1);
        ASSERT_TRUE(Try("drag " + PANEL + "/node_progress -1600 0 0.5")) << lastError;
        Seconds(2.0f);
        ASSERT_NE(row(), nullptr) << "the tv collection's row shows";
        EXPECT_EQ(row()->Find("txt_progress")->GetText(), "3/10");
        EXPECT_FLOAT_EQ(row()->Find("img_bar")->Image()->fillAmount, 0.3f);
        EXPECT_EQ(row()->Find("icon_mask/img_icon")->Image()->sprite, "Common/icon_tv");

        // The tv bubble's piece, watched for: the row shows it at once, and the bubble of a collection now at
        // four pieces would give a drawn prize.
        ASSERT_TRUE(Tapped(Bubble(0)));
        ASSERT_NE(Offer(), nullptr);
        TakeWithVideo();
        EXPECT_EQ(row()->Find("txt_progress")->GetText(), "4/10");
        CloseBubbles();
    }
}

// --- floating ---

// At 10 to 120 frames a second every bubble bobs up by 30 to 50 pixels and back to where it started, without
// drifting, and stays tappable.
TEST_F(BubblePanelTest, TheBubblesFloatUpAndDownByTheirRiseAtEveryFrameRate) {
    for (const float fps : {10.0f, 24.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        BootGame(fps);
        FreshDay();
        OpenBubbles();
        std::vector<float> low(6, 1e9f), high(6, -1e9f), lateLow(6, 1e9f), x(6);
        for (int i = 0; i < 6; ++i) {
            x[static_cast<size_t>(i)] = At(Bubble(i))->anchoredPosition.x;
        }
        const int frames = static_cast<int>(20.0f * fps);
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            for (size_t i = 0; i < 6; ++i) {
                const Engine::Vec2 at = At(Bubble(static_cast<int>(i)))->anchoredPosition;
                EXPECT_FLOAT_EQ(at.x, x[i]);
                low[i] = std::min(low[i], at.y);
                high[i] = std::max(high[i], at.y);
                if (f > frames / 2) {
                    lateLow[i] = std::min(lateLow[i], at.y);
                }
            }
        }
        for (size_t i = 0; i < 6; ++i) {
            const float rise = high[i] - low[i];
            EXPECT_LT(rise, static_cast<float>(BubblePanel::RISE_MAX)) << "bubble " << i + 1;
            // A slow frame may step past the top by a few pixels' worth of time.
            EXPECT_GT(rise, static_cast<float>(BubblePanel::RISE_MIN) - 50.0f / (1.6f * fps)) << "bubble " << i + 1;
            EXPECT_NEAR(lateLow[i], low[i], 50.0f / (1.6f * fps) + 0.01f) << "no drift, bubble " << i + 1;
        }
        ASSERT_TRUE(Tapped(Bubble(2))) << "a floating bubble takes its tap";
        EXPECT_NE(Offer(), nullptr);
    }
}

// --- layout ---

TEST_F(BubblePanelTest, NothingOverlapsAndEveryTextFitsAtBothHeightsInEveryLanguage) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        BootGame(60.0f, height);
        Player().ShowAd = 1; // the banner where the tall screen shows it
        // Looked at as soon as the screen is up, while the bubbles are still where they rest.
        ASSERT_TRUE(Tapped(EntrancePath(PeripheralsEntrancePanel::BUBBLES)));
        ASSERT_TRUE(Until([] { return Open<BubblePanel>() && Open<BubblePanel>()->Root(); }, 2.0f));
        // Each bubble's whole way, from where it rests to the top of the highest rise, stands in for it.
        Engine::Node* reward = At(PANEL + "/node_reward");
        std::vector<const Engine::Node*> parts = {At(PANEL + "/node_title"), At(PANEL + "/txt_hint"),
                                                  At(PANEL + "/node_progress")};
        for (int i = 0; i < BubblePanel::BUBBLE_COUNT; ++i) {
            const Engine::Node* bubble = At(Bubble(i));
            Engine::Node* way = reward->CreateChild("way_" + std::to_string(i + 1));
            const float rise = static_cast<float>(BubblePanel::RISE_MAX);
            way->sizeDelta = bubble->sizeDelta + Engine::Vec2{0.0f, rise};
            way->anchoredPosition = bubble->anchoredPosition + Engine::Vec2{0.0f, rise / 2.0f};
            parts.push_back(way);
            EXPECT_GE(bubble->sizeDelta.x, MIN_TOUCH_SIDE);
        }
        ExpectLaidOut(parts, height, 120.0f);
        for (int i = 0; i < BubblePanel::BUBBLE_COUNT; ++i) {
            reward->Find("way_" + std::to_string(i + 1))->Destroy();
        }

        // The tips as the sixth bubble leaves them, with the list, in every language.
        At(PANEL + "/node_tips")->SetActive(true);
        ExpectLaidOut({At(PANEL + "/node_title"), At(PANEL + "/txt_hint"), At(PANEL + "/node_tips"),
                       At(PANEL + "/node_progress")},
                      height, 120.0f);
        for (const int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            Singleton<Localization>::Instance().SetLanguage(language);
            Frames(1);
            ExpectTextsFit(*At(PANEL));
        }
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
    }
}

// The picture at both heights, checked at chosen pixels: a bubble still to take shows its light rim, a taken one
// the night sky. ZEMBRIN_SHOT_DIR=/tmp/shots keeps the pictures.
TEST_F(BubblePanelTest, BubblesStillToTakeShowAndTakenOnesAreGone) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        BootGame(60.0f, height);
        Pieces("tv", 6);
        Pieces("laptop", 2);
        Pieces("lvBag", 9);
        Save().DailyPuzzleBubbleClicked() = {0, 0, 1, 0, 0, 0};
        OpenBubbles();
        Seconds(1.0f);
        Picture("bubbles-" + std::to_string(static_cast<int>(height)) + ".png");
        const auto pixel = [this](Engine::Vec2 world) { return PixelAt(world); };
        // The rim's white ring at the left edge of a bubble still to take; the sky where the taken one was.
        const Engine::Node* shown = At(Bubble(1));
        const auto rim = pixel(shown->WorldCenter() + Engine::Vec2{-shown->Size().x / 2.0f + 5.0f, 0.0f});
        EXPECT_GT(rim.r + rim.g + rim.b, 3 * 150) << "a light rim";
        const Engine::Node* taken = At(Bubble(2));
        EXPECT_FALSE(taken->ActiveSelf());
        const auto sky = pixel(taken->WorldCenter() + Engine::Vec2{-taken->Size().x / 2.0f + 5.0f, 0.0f});
        EXPECT_LT(sky.r + sky.g + sky.b, 3 * 150) << "the night sky";
    }
}

} // namespace
} // namespace Zembrin::Testing
