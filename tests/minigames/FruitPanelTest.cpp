// The fruit collection, played in the whole game: the grid with its counts and faint shapes and the bar; the free
// fruit of the day for a watched video, shown large and flown into the grid at every frame rate; every way to pay
// it pressed twice or followed by another (paid once at most); a video that ends after the screen closed (only
// the fruit, once); the videos that fail or cannot show; the redeem note; the round paused and resumed; never
// kind 29; and a layout where nothing overlaps and every text fits in every language on both canvas shapes.
#include <algorithm>
#include <numeric>
#include <set>

#include "AttractionTestFixture.h"
#include "minigames/FruitPanel.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"

namespace Zembrin::Testing {
namespace {

const std::string PANEL = "Popup/FruitPanel";
const std::string MAIN = PANEL + "/node_main";
const std::string ADD = MAIN + "/btn_add";
const std::string TOMORROW = MAIN + "/txt_free_tomorrow";
const std::string REDEEM = MAIN + "/node_progress/btn_redeem";
const std::string BIG = PANEL + "/RewardPanel";
const std::string QUIT = "Top/TopPanel/node_main/btn_quit";
const std::string MESSAGE_OK = "Balloon/TipsPanel/node_main/btn_no";

std::string Item(int kind) {
    return MAIN + "/node_items/item_" + std::to_string(kind + 1);
}

class FruitPanelTest : public AttractionTest {
protected:
    // Opens the collection with a tap on its entrance.
    FruitPanel* OpenFruit() {
        FruitPanel* panel = OpenFromEntrance<FruitPanel>(PeripheralsEntrancePanel::FRUIT);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    void CloseFruit() {
        ASSERT_TRUE(Tapped(QUIT));
        ASSERT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 2.0f));
        Seconds(0.5f);
        DismissInterstitial();
    }
    static int32_t Total() {
        const std::vector<int32_t>& counts = Player().FruitCount;
        return std::accumulate(counts.begin(), counts.end(), 0);
    }
    // The kind whose count is above what `before` had, or -1.
    static int32_t Gained(const std::vector<int32_t>& before) {
        for (size_t k = 0; k < before.size(); ++k) {
            if (Player().FruitCount[k] > before[k]) {
                return static_cast<int32_t>(k);
            }
        }
        return -1;
    }
    enum class Adverts { Ready, None, Failing };
    // How the advert service behaves from now on; a ready advert is loaded before this returns.
    void UseAdverts(Adverts mode) {
        Engine::Settings& settings = runtime->GetSettings();
        settings.Set("ads.show_fail", mode == Adverts::Failing ? "true" : "false");
        if (mode == Adverts::None) {
            NoMoreAdverts();
            return;
        }
        settings.Set("ads.available", "true");
        runtime->Ads().LoadRewarded();
        ASSERT_TRUE(Until([this] { return runtime->Ads().IsRewardedAvailable(); }, 2.0f));
    }
};

// --- the collection ---

TEST_F(FruitPanelTest, TheGridShowsEachKindsCountTheFaintShapesOfTheOthersAndTheBarOfKindsCollected) {
    BootGame();
    struct Case {
        std::set<int> kinds;
        const char* text;
        float bar;
    };
    std::set<int> twelve = {0, 1, 2, 5, 7, 9, 11, 13, 16, 20, 24, 27};
    std::set<int> all;
    for (int k = 0; k < FruitPanel::KIND_COUNT; ++k) {
        all.insert(k);
    }
    for (const Case& c : {Case{{}, "0/30", 0.0f}, Case{twelve, "12/30", 0.4f}, Case{all, "30/30", 1.0f}}) {
        SCOPED_TRACE(c.text);
        for (int k = 0; k < FruitPanel::KIND_COUNT; ++k) {
            Player().FruitCount[static_cast<size_t>(k)] = c.kinds.count(k) ? k + 1 : 0;
        }
        OpenFruit();
        EXPECT_EQ(TextOf(MAIN + "/node_progress/txt_progress"), c.text);
        EXPECT_FLOAT_EQ(At(MAIN + "/node_progress/img_progress_bar")->Image()->fillAmount, c.bar);
        for (int k = 0; k < FruitPanel::KIND_COUNT; ++k) {
            const bool has = c.kinds.count(k) > 0;
            EXPECT_EQ(Shown(Item(k) + "/img_icon"), has) << "kind " << k;
            EXPECT_EQ(Shown(Item(k) + "/img_none"), !has) << "kind " << k;
            EXPECT_EQ(TextOf(Item(k) + "/txt_count"), std::to_string(has ? k + 1 : 0));
            EXPECT_EQ(At(Item(k) + "/img_icon")->Image()->sprite, "Fruits/" + std::to_string(k + 1));
            EXPECT_EQ(At(Item(k) + "/img_none")->Image()->sprite, "Fruits/" + std::to_string(k + 1));
        }
        CloseFruit();
    }

    // A fruit won while the collection is open shows at once.
    Player().FruitCount.assign(30, 0);
    OpenFruit();
    Player().FruitCount[3] = 1;
    Save().SavePlayerData(true);
    Frames(1);
    EXPECT_TRUE(Shown(Item(3) + "/img_icon"));
    EXPECT_EQ(TextOf(Item(3) + "/txt_count"), "1");
    EXPECT_EQ(TextOf(MAIN + "/node_progress/txt_progress"), "1/30");
}

// --- the free fruit ---

TEST_F(FruitPanelTest, TheFreeFruitComesOnceADayForAWatchedVideoAndFliesIntoItsPlaceAtEveryFrameRate) {
    for (const float fps : {10.0f, 30.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        BootGame(fps);
        Player().FruitCount.assign(30, 0);
        OpenFruit();
        EXPECT_TRUE(Shown(ADD));
        EXPECT_FALSE(Shown(TOMORROW));
        EXPECT_FALSE(Shown(BIG));

        ASSERT_TRUE(Tapped(ADD));
        WatchVideo();
        ASSERT_TRUE(Until([this] { return Shown(BIG); }, 1.0f)) << "the free fruit shows large";
        const int32_t kind = Gained(std::vector<int32_t>(30, 0));
        ASSERT_GE(kind, 0);
        EXPECT_NE(kind, 29);
        EXPECT_EQ(Total(), 1);
        EXPECT_EQ(Save().GetFruitByAdsTimes(), 1);
        EXPECT_EQ(At(BIG + "/img_icon")->Image()->sprite, "Fruits/" + std::to_string(kind + 1));
        EXPECT_FALSE(Shown(ADD)) << "today's is taken";
        EXPECT_TRUE(Shown(TOMORROW));
        // The grid shows it once it has flown in.
        EXPECT_EQ(TextOf(Item(kind) + "/txt_count"), "0");
        EXPECT_TRUE(Shown(Item(kind) + "/img_none"));

        // The collect button, pressed twice in one frame: one flight.
        PressAll({CentreOf(BIG + "/btn_close"), CentreOf(BIG + "/btn_close")});
        EXPECT_FALSE(Shown(BIG));
        Engine::Node* flying = At(MAIN + "/img_flying");
        ASSERT_NE(flying, nullptr);
        const Engine::Vec2 target = At(Item(kind) + "/img_icon")->WorldPosition();
        const float startDistance = (flying->WorldPosition() - target).Length();
        Seconds(FruitPanel::FLIGHT_SECONDS / 2.0f);
        if (Engine::Node* half = At(MAIN + "/img_flying")) {
            EXPECT_LT((half->WorldPosition() - target).Length(), startDistance) << "on its way";
        }
        float largest = 1.0f;
        for (int f = 0; f < static_cast<int>(1.2f * fps); ++f) {
            Frames(1);
            largest = std::max(largest, At(Item(kind) + "/txt_count")->scale.x);
        }
        EXPECT_EQ(At(MAIN + "/img_flying"), nullptr) << "the flying picture has landed and gone";
        EXPECT_EQ(TextOf(Item(kind) + "/txt_count"), "1");
        EXPECT_TRUE(Shown(Item(kind) + "/img_icon"));
        EXPECT_FALSE(Shown(Item(kind) + "/img_none"));
        EXPECT_GT(largest, 1.3f) << "its count pops";
        EXPECT_FLOAT_EQ(At(Item(kind) + "/txt_count")->scale.x, 1.0f);
        EXPECT_EQ(TextOf(MAIN + "/node_progress/txt_progress"), "1/30");
        EXPECT_EQ(Total(), 1);

        // Opened again, and after a restart the same day: no second free fruit.
        CloseFruit();
        EXPECT_FALSE(runtime->Ads().IsShowing()) << "a visit with a watched video ends without an interstitial";
        OpenFruit();
        EXPECT_FALSE(Shown(ADD));
        EXPECT_TRUE(Shown(TOMORROW));
        CloseFruit();
        Restart();
        OpenFruit();
        EXPECT_FALSE(Shown(ADD));
        CloseFruit();
        // The next day it is back.
        Restart(1);
        OpenFruit();
        EXPECT_TRUE(Shown(ADD));
        EXPECT_EQ(Total(), 1);
    }
}

// Every way to take the free fruit, the first pressed twice in one frame (but a failing video, which closes the
// screen at once) and each followed by another on a new opening: the fruit is paid once, by the first video watched to
// its end (within the visit or after it), and a video that cannot show or fails closes the screen and pays nothing.
TEST_F(FruitPanelTest, EveryWayToPayTheFreeFruitTriedTwiceOrFollowedByAnotherPaysOnlyOnce) {
    enum Path { Video, Late, NoVideo, Failed };
    const char* names[] = {"video", "late video", "no video", "failed video"};
    const auto pays = [](Path path) { return path == Video || path == Late; };
    for (const Path first : {Video, Late, NoVideo, Failed}) {
        for (const Path second : {Video, Late, NoVideo, Failed}) {
            SCOPED_TRACE(std::string(names[first]) + " then " + names[second]);
            BootGame();
            int32_t total = Total();
            const auto tryPath = [&](Path path, bool twice) {
                UseAdverts(path == NoVideo ? Adverts::None : path == Failed ? Adverts::Failing : Adverts::Ready);
                if (path == Late) {
                    runtime->GetSettings().Set("ads.reward_after_close", "1");
                }
                OpenFruit();
                if (!FruitPanel::CanGetFruitByAds()) {
                    EXPECT_FALSE(Shown(ADD)) << "once paid, nothing more to press";
                    CloseFruit();
                    return;
                }
                const Engine::Vec2 add = CentreOf(ADD);
                // A failed video closes the screen at the first press: a second would land on the lobby under it.
                const bool again = twice && path != Failed;
                PressAll(again ? std::vector<Engine::Vec2>{add, add} : std::vector<Engine::Vec2>{add});
                switch (path) {
                case Video:
                    WatchVideo();
                    ASSERT_TRUE(Until([this] { return Shown(BIG); }, 1.0f));
                    ASSERT_TRUE(Tapped(BIG + "/btn_close"));
                    Seconds(1.0f);
                    CloseFruit();
                    break;
                case Late:
                    // The video ends and its reward comes a second after its close, once the screen has closed.
                    WatchVideo();
                    Back();
                    ASSERT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 0.5f));
                    Seconds(1.5f);
                    break;
                case NoVideo:
                    ASSERT_TRUE(Until([] { return IsOpen("TipsPanel"); }, 2.0f)) << "the message";
                    Seconds(0.5f);
                    EXPECT_EQ(TextOf("Balloon/TipsPanel/node_main/txt_content"),
                              Singleton<Localization>::Instance().GetText(ConstData::VIDEO_NOT_PREPARED));
                    PressAll({CentreOf(MESSAGE_OK), CentreOf(MESSAGE_OK)});
                    EXPECT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 1.0f)) << "its button closes";
                    Seconds(0.5f);
                    break;
                case Failed:
                    EXPECT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 1.0f)) << "a failure closes";
                    EXPECT_TRUE(Logged("FruitPanel Play Video Fail:"));
                    Seconds(0.5f);
                    break;
                }
                DismissInterstitial();
                runtime->GetSettings().Set("ads.reward_after_close", "-1");
            };
            tryPath(first, true);
            EXPECT_EQ(Total(), total + (pays(first) ? 1 : 0));
            EXPECT_EQ(Save().GetFruitByAdsTimes(), pays(first) ? 1 : 0);
            tryPath(second, false);
            const bool paid = pays(first) || pays(second);
            EXPECT_EQ(Total(), total + (paid ? 1 : 0));
            EXPECT_EQ(Save().GetFruitByAdsTimes(), paid ? 1 : 0);
            EXPECT_EQ(Player().FruitCount[29], 0);
            EXPECT_FALSE(IsOpen("FruitPanel"));
        }
    }
}

// A video whose reward is reported after its close, by which time the player has left the collection (the back
// key, in a round), adds its fruit once and changes nothing else: no screen comes back, the round plays on, no
// picture shows.
TEST_F(FruitPanelTest, AVideoRewardedAfterTheScreenClosedAddsOnlyItsFruitOnce) {
    BootGame();
    PlayClassicRound(1);
    runtime->GetSettings().Set("ads.reward_after_close", "1.5");
    OpenFruit();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
    const std::vector<int32_t> before = Player().FruitCount;
    const int32_t total = std::accumulate(before.begin(), before.end(), 0);
    ASSERT_TRUE(Tapped(ADD));
    WatchVideo();
    EXPECT_EQ(Total(), total) << "the reward is still to come";
    EXPECT_FALSE(Shown(BIG));
    Back();
    ASSERT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 0.5f));
    DismissInterstitial();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing) << "closing resumed the round";
    std::vector<std::string> panels;
    for (const auto& panel : Ui().openedPanel) {
        panels.push_back(panel->ClassName());
    }
    EXPECT_EQ(Total(), total) << "nothing before the reward";

    Seconds(2.0f);
    const int32_t kind = Gained(before);
    ASSERT_GE(kind, 0) << "the video was watched to its end: its fruit is the player's";
    EXPECT_EQ(Total(), total + 1);
    EXPECT_EQ(Save().GetFruitByAdsTimes(), 1);
    std::vector<std::string> after;
    for (const auto& panel : Ui().openedPanel) {
        after.push_back(panel->ClassName());
    }
    EXPECT_EQ(after, panels) << "no screen opens or closes";
    EXPECT_EQ(At(PANEL), nullptr);
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    Seconds(3.0f);
    EXPECT_EQ(Total(), total + 1) << "once";

    // The fruit is in the grid on the next visit, and today's is taken.
    OpenFruit();
    EXPECT_FALSE(Shown(ADD));
    EXPECT_TRUE(Shown(Item(kind) + "/img_icon"));
    EXPECT_EQ(TextOf(Item(kind) + "/txt_count"), std::to_string(Player().FruitCount[static_cast<size_t>(kind)]));
}

TEST_F(FruitPanelTest, FreeFruitsDayAfterDayAreNeverOfKind29) {
    BootGame();
    runtime->GetSettings().Set("ads.countdown", "0");
    Player().FruitCount.assign(30, 0);
    std::set<int32_t> kinds;
    for (int day = 0; day < 150; ++day) {
        // What the daily reset does at the start of each day, then the day's visit.
        Save().GetFruitByAdsTimes(0);
        OpenFruit();
        const std::vector<int32_t> before = Player().FruitCount;
        ASSERT_TRUE(Tapped(ADD)) << "day " << day;
        WatchVideo();
        ASSERT_TRUE(Until([this] { return Shown(BIG); }, 1.0f));
        const int32_t kind = Gained(before);
        ASSERT_GE(kind, 0);
        kinds.insert(kind);
        ASSERT_TRUE(Tapped(BIG + "/btn_close"));
        Seconds(0.7f);
        CloseFruit();
    }
    EXPECT_EQ(kinds.count(29), 0u);
    EXPECT_EQ(Player().FruitCount[29], 0);
    EXPECT_EQ(Total(), 150);
    EXPECT_GE(kinds.size(), 15u) << "the draw gives many kinds";
}

// --- the redeem note ---

TEST_F(FruitPanelTest, RedeemShowsItsNoteForTwoSecondsAndRedeemsNothing) {
    for (const float fps : {10.0f, 120.0f}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        BootGame(fps);
        Player().FruitCount.assign(30, 3);
        OpenFruit();
        const std::vector<int32_t> before = Player().FruitCount;
        EXPECT_FALSE(Shown(PANEL + "/node_tips"));
        ASSERT_TRUE(Tapped(REDEEM));
        EXPECT_TRUE(Shown(PANEL + "/node_tips"));
        EXPECT_EQ(TextOf(PANEL + "/node_tips/txt_content"),
                  Singleton<Localization>::Instance().GetText(ConstData::FRUIT_REDEEM_TIPS));
        Seconds(1.5f);
        ASSERT_TRUE(Tapped(REDEEM)) << "the note does not cover the button";
        Seconds(1.7f);
        EXPECT_TRUE(Shown(PANEL + "/node_tips")) << "a new press starts the two seconds again";
        Seconds(0.4f);
        EXPECT_FALSE(Shown(PANEL + "/node_tips"));
        EXPECT_EQ(Player().FruitCount, before);
    }
}

// --- the round ---

TEST_F(FruitPanelTest, TheRoundPausesWhileTheCollectionIsOpenAndResumesWhenTheQuitButtonOrTheBackKeyClosesIt) {
    BootGame();
    OpenFruit();
    EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::None);
    CloseFruit();
    EXPECT_TRUE(runtime->Ads().ShownCount() > 0) << "a visit without a video ends with an interstitial";

    PlayClassicRound(1);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "quit button");
        const int32_t called = Game().currentBallIndex;
        OpenFruit();
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Pause);
        Seconds(8.0f);
        EXPECT_EQ(Game().currentBallIndex, called);
        if (byKey) {
            Back();
        } else {
            ASSERT_TRUE(Tapped(QUIT));
        }
        ASSERT_TRUE(Until([] { return Open<FruitPanel>() == nullptr; }, 2.0f));
        DismissInterstitial();
        EXPECT_EQ(Game().GameStatus, ENUM_GAME_STATUS::Playing);
    }
}

// --- layout ---

TEST_F(FruitPanelTest, NothingOverlapsAndEveryTextFitsAtBothHeightsInEveryLanguage) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        BootGame(60.0f, height);
        Player().FruitCount.assign(30, 0);
        for (int k = 0; k < 29; ++k) {
            Player().FruitCount[static_cast<size_t>(k)] = k % 3 == 0 ? 0 : 99999;
        }
        OpenFruit();
        std::vector<const Engine::Node*> board = {At(MAIN + "/img_title"), At(MAIN + "/node_progress"),
                                                  At(MAIN + "/node_items"), At(ADD)};
        ExpectLaidOut({At(MAIN)}, height, 120.0f);
        ExpectLaidOut(board, height, 120.0f);
        std::vector<const Engine::Node*> cells;
        for (int k = 0; k < FruitPanel::KIND_COUNT; ++k) {
            cells.push_back(At(Item(k) + "/img_slot"));
        }
        ExpectLaidOut(cells, height, 120.0f);
        std::vector<const Engine::Node*> row = {At(MAIN + "/node_progress/img_icon"),
                                                At(MAIN + "/node_progress/txt_progress"),
                                                At(MAIN + "/node_progress/img_progress_bg"), At(REDEEM)};
        ExpectLaidOut(row, height, 120.0f);

        // Every text in every language: the note, the line in the free fruit's place, and the large picture.
        At(PANEL + "/node_tips")->SetActive(true);
        At(TOMORROW)->SetActive(true);
        ExpectLaidOut({At(PANEL + "/node_tips"), At(MAIN + "/node_progress")}, height, 120.0f);
        for (const bool big : {false, true}) {
            At(BIG)->SetActive(big);
            if (big) {
                ExpectLaidOut({At(BIG + "/txt_title"), At(BIG + "/img_light"), At(BIG + "/btn_close")}, height, 120.0f);
            }
            for (const int language : Localization::LANGUAGES) {
                SCOPED_TRACE(language);
                Singleton<Localization>::Instance().SetLanguage(language);
                Frames(1);
                At(ADD)->SetActive(true); // the button and the line in its place, each in turn
                ExpectTextsFit(*At(PANEL));
                At(ADD)->SetActive(false);
                ExpectTextsFit(*At(PANEL));
            }
        }
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
    }
}

// The grid part-collected at both heights, checked at chosen pixels: a collected kind's picture in its colours,
// one not found yet a faint shape on the slot. ZEMBRIN_SHOT_DIR=/tmp/shots keeps the pictures.
TEST_F(FruitPanelTest, CollectedKindsShowInTheirColoursAndTheOthersAsFaintShapes) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        BootGame(60.0f, height);
        Player().FruitCount.assign(30, 0);
        for (int k : {0, 1, 2, 5, 7, 8, 11, 13, 16, 20, 21, 26}) {
            Player().FruitCount[static_cast<size_t>(k)] = 1 + k % 4;
        }
        OpenFruit();
        Seconds(0.5f);
        Picture("fruit-" + std::to_string(static_cast<int>(height)) + ".png");
        const auto pixel = [this](const std::string& path, Engine::Vec2 offset) {
            return PixelAt(At(path)->WorldCenter() + offset);
        };
        // The strawberry's red body and the orange's orange; a dragon fruit not found yet is only a faint shape
        // over the pale slot.
        const auto strawberry = pixel(Item(7) + "/img_icon", {0.0f, -6.0f});
        EXPECT_GT(strawberry.r, strawberry.g + 80);
        const auto orange = pixel(Item(5) + "/img_icon", {0.0f, 0.0f});
        EXPECT_GT(orange.r, orange.b + 80) << "collected: orange";
        const auto faint = pixel(Item(3) + "/img_none", {0.0f, 0.0f});
        EXPECT_GT(faint.b, 120) << "not found: the pale slot shows through";
        EXPECT_LT(std::abs(static_cast<int>(faint.r) - static_cast<int>(faint.b)), 60) << "no bright colour";
    }
}

} // namespace
} // namespace Zembrin::Testing
