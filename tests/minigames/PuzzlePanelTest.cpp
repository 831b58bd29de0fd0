// The puzzle-box screen on the game's assets: a set of opened boxes kept across closing and restarting until the
// ninth box, the no-clover hint, what each prize hands the reward dialog and what taking or declining it pays,
// the clover video and its daily limit, the interstitial on closing, the round paused while the screen is open,
// the banner, and a layout where nothing overlaps on both canvas shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "minigames/PuzzlePanel.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "support/GameFrame.h"
#include "support/LayoutCheck.h"
#include "support/TestRuntime.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"
#include "ui/widgets/EnPreferredLayout.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin {
namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vec2;

// One call of the reward dialog's entry point, with the actions the screen handed it.
struct Offer {
    ENUM_REWARD type = ENUM_REWARD::None;
    float count = 0;
    bool ads = false;
    bool multiAds = false;
    int32_t multi = 0;
    std::function<void()> close;
    std::function<void()> success;
    int32_t fruit = 0;
    std::string puzzle;
    int32_t box = -1;
};
struct Notice {
    ENUM_REWARD type;
    float count;
    int32_t fruit;
    std::string puzzle;
};

class PuzzlePanelTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        Start(1280.0f);
        Save().LoadFromJson("");
    }
    void TearDown() override {
        Stop();
        Testing::RuntimeTest::TearDown();
    }
    // The managers of one run of the game (the record is loaded by the caller).
    void Start(float height) {
        TestReset();
        Main::BindSeams();
        MakeRuntime(height);
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        Singleton<MyUIManager>::Instance().Init();
        Singleton<MyConfigManager>::Instance();
        Singleton<MyAdManager>::Instance().Init();
        MyEventHandler::Register(ConstData::EVENTS_ON_PERIPHERAL_OPEN,
                                 GameEventHandler(this, "peripheral", [this](const EventData& data) {
                                     announced.push_back(data.empty() ? ObjectRef() : *data[0].Get<ObjectRef>());
                                 }));
        Seconds(1.0f); // the adverts have loaded
    }
    // The game's end, as the host ends it (the record goes to disk).
    void Stop() {
        panel.reset();
        gameFrame.End();
        TestReset();
    }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    // A new process on the same data folder: the record is written out and read back.
    void Restart() {
        Stop();
        Start(1280.0f);
        Save().LoadFromJson(runtime->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, ""));
    }

    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Save().PlayerData(); }
    static std::vector<RewardInfo>& Opened() { return Save().OpenedPuzzleBoxReward().AllItems; }

    void Frame(int count = 1) { gameFrame.Frames(count); }
    void Seconds(float seconds) { gameFrame.Seconds(seconds); }

    PuzzlePanel::Dialogs Recorders() {
        PuzzlePanel::Dialogs dialogs;
        dialogs.Reward = [this](ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi,
                                std::function<void()> close, std::function<void()> success, int32_t fruit,
                                const std::string& puzzle) {
            offers.push_back({type, count, ads, multiAds, multi, close, success, fruit, puzzle, clickedBox});
        };
        dialogs.Reward2 = [this](ENUM_REWARD type, float count, int32_t fruit, const std::string& puzzle) {
            notices.push_back({type, count, fruit, puzzle});
        };
        dialogs.Tips = [this](const std::string& title, const std::string& content, const std::string& left,
                              const std::string& right, std::function<void()> leftCall, std::function<void()> rightCall,
                              bool isSingle) {
            tips.push_back({title, content, left, right});
            EXPECT_TRUE(isSingle);
            EXPECT_FALSE(leftCall);
            EXPECT_FALSE(rightCall) << "the message's button only closes it";
        };
        return dialogs;
    }
    PuzzlePanel& Open() {
        panel = PuzzlePanel::NewPanel(Recorders());
        Frame(2);
        EXPECT_TRUE(Singleton<MyUIManager>::Instance().IsPanelExist<PuzzlePanel>());
        return *panel;
    }
    void Close() {
        panel->Close();
        Frame();
    }
    Node* Find(const std::string& path) const { return panel->FindChild(path); }
    Node* Box(int32_t index) const { return panel->boxBtns.at(static_cast<size_t>(index)).Get(); }
    // The token placed on box `index`, or null.
    Node* Token(int32_t index) const {
        Node* node = Find("node_reward/token_" + std::to_string(index + 1));
        return node && !node->IsDestroyed() ? node : nullptr;
    }
    int TokenCount() const {
        int count = 0;
        for (const auto& child : Find("node_reward")->Children()) {
            count += child->Name().rfind("token_", 0) == 0 && !child->IsDestroyed() ? 1 : 0;
        }
        return count;
    }
    // A finger on the node: down, then up a frame later.
    void Tap(Node& node) {
        const Vec2 at = node.WorldCenter();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
        Frame();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        Frame();
    }
    // Opens box `index` with a clover to spend.
    void OpenBox(int32_t index) {
        Player().CloverCount = std::max(Player().CloverCount, 1);
        clickedBox = index;
        Node* box = Box(index);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->ActiveInHierarchy()) << "box " << index;
        Tap(*box);
        clickedBox = -1;
    }
    // Opens boxes (across sets when needed) until the reward dialog was offered a prize of `type`.
    const Offer* OpenUntilOffered(ENUM_REWARD type) {
        for (int round = 0; round < 60; ++round) {
            for (int32_t i = 0; i < PuzzlePanel::BOX_COUNT; ++i) {
                if (Box(i)->ActiveSelf()) {
                    const size_t before = offers.size();
                    OpenBox(i);
                    if (offers.size() > before && offers.back().type == type) {
                        return &offers.back();
                    }
                }
            }
            Seconds(4.0f); // the full set closes again
        }
        ADD_FAILURE() << "no prize of kind " << static_cast<int>(type) << " was drawn";
        return nullptr;
    }

    Testing::GameFrame gameFrame;
    std::shared_ptr<PuzzlePanel> panel;
    std::vector<Offer> offers;
    std::vector<Notice> notices;
    std::vector<std::vector<std::string>> tips;
    std::vector<ObjectRef> announced;
    int32_t clickedBox = -1;
};

// --- the set of boxes ---

TEST_F(PuzzlePanelTest, ASetSurvivesClosingAndRestartingAndTheNinthBoxStartsAFreshOne) {
    Open();
    for (int32_t box : {1, 4, 6, 8}) {
        OpenBox(box);
    }
    Seconds(4.0f);
    ASSERT_EQ(Opened().size(), 4u);
    std::map<int32_t, RewardInfo> first;
    for (const RewardInfo& item : Opened()) {
        first[item.BoxID] = item;
    }
    EXPECT_EQ(TokenCount(), 4);

    // Closed and opened again, then the game restarted: the same tokens on the same boxes, without animation.
    for (const char* when : {"reopened", "restarted"}) {
        SCOPED_TRACE(when);
        Close();
        if (std::string(when) == "restarted") {
            Restart();
        }
        Open();
        ASSERT_EQ(Opened().size(), 4u);
        for (int32_t i = 0; i < PuzzlePanel::BOX_COUNT; ++i) {
            const bool open = first.count(i) > 0;
            EXPECT_EQ(Box(i)->ActiveSelf(), !open) << "box " << i;
            Node* token = Token(i);
            ASSERT_EQ(token != nullptr, open) << "box " << i;
            if (!open) {
                continue;
            }
            EXPECT_EQ(Opened()[0].BoxID, 1);
            EXPECT_NEAR(token->WorldPosition().x, Box(i)->WorldPosition().x, 0.01f);
            EXPECT_NEAR(token->WorldPosition().y, Box(i)->WorldPosition().y, 0.01f);
            EXPECT_FLOAT_EQ(token->scale.x, 1.0f) << "no pop when rebuilt";
            EXPECT_TRUE(token->Find("img_bg")->ActiveSelf());
            EXPECT_FALSE(token->Find("img_light")->ActiveSelf());
        }
        EXPECT_EQ(TokenCount(), 4);
    }

    // The ninth box: its token shows, and a moment later the grid is closed and empty again.
    for (int32_t box : {0, 2, 3, 5, 7}) {
        OpenBox(box);
    }
    EXPECT_EQ(Opened().size(), 9u);
    ASSERT_NE(Token(7), nullptr);
    Seconds(3.0f);
    EXPECT_EQ(TokenCount(), 9) << "the last token is seen before the set closes";
    Seconds(0.6f);
    EXPECT_TRUE(Opened().empty());
    Frame();
    EXPECT_EQ(TokenCount(), 0);
    for (int32_t i = 0; i < PuzzlePanel::BOX_COUNT; ++i) {
        EXPECT_TRUE(Box(i)->ActiveSelf()) << "box " << i;
    }
}

TEST_F(PuzzlePanelTest, ACompleteSetFoundOnOpeningIsResetBeforeItShows) {
    for (int32_t i = 0; i < PuzzlePanel::BOX_COUNT; ++i) {
        Opened().emplace_back(i, ENUM_REWARD::Coin, 10.0f, 0, "");
    }
    Open();
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(TokenCount(), 0);
    EXPECT_TRUE(Box(0)->ActiveSelf());
}

TEST_F(PuzzlePanelTest, WithoutACloverABoxShowsTheHintForTwoSecondsAndSpendsNothing) {
    Player().CloverCount = 0;
    Open();
    Node* hint = Find("node_tips");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveSelf());
    Tap(*Box(3));
    EXPECT_TRUE(hint->ActiveSelf());
    EXPECT_TRUE(Box(3)->ActiveSelf());
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(Player().CloverCount, 0);
    Seconds(1.5f);
    Tap(*Box(5)); // a new press starts the two seconds again
    Seconds(1.8f);
    EXPECT_TRUE(hint->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(PuzzlePanelTest, OpeningABoxSpendsOneCloverWhateverThePlayerDoesInTheDialog) {
    Player().CloverCount = 1;
    Open();
    const std::string storedBefore = runtime->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, "");
    OpenBox(0);
    EXPECT_EQ(Player().CloverCount, 0);
    EXPECT_FALSE(Box(0)->ActiveSelf());
    EXPECT_EQ(Find("node_clover/txt_count")->GetText(), "0");
    EXPECT_TRUE(Find("btn_ads")->ActiveSelf()) << "no clover left: the video offer shows";
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0].BoxID, 0);
    // The save manager's turn in the same frames wrote the change: the stored text is the record as it is now.
    const std::string stored = runtime->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, "");
    EXPECT_NE(stored, storedBefore);
    EXPECT_EQ(stored, SaveText::Write(Save().Record()));
}

// --- the prizes and the reward dialog ---

TEST_F(PuzzlePanelTest, DecliningAPrizeThatNeedsAVideoForfeitsItWhileItsTokenStillShows) {
    Open();
    for (const ENUM_REWARD type : {ENUM_REWARD::CommonPuzzle, ENUM_REWARD::ClassicCardTicket, ENUM_REWARD::Fruit}) {
        SCOPED_TRACE(static_cast<int>(type));
        const PlayerData before = Player();
        const Offer* offer = OpenUntilOffered(type);
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(offer->ads) << "a video is required";
        EXPECT_FALSE(offer->multiAds);
        EXPECT_FALSE(offer->close) << "declining pays nothing";
        ASSERT_TRUE(offer->success);
        // Declined: the wallet is as it was (apart from the clovers), the token shows the prize.
        PlayerData now = Player();
        now.CloverCount = before.CloverCount;
        EXPECT_EQ(now, before);
        Node* token = Token(offer->box);
        ASSERT_NE(token, nullptr);
        if (type == ENUM_REWARD::CommonPuzzle) {
            EXPECT_EQ(token->Find("txt_count")->GetText(),
                      MyConfigManager().GetPuzzleTotalName(offer->puzzle) + " x1 puzzle");
        } else {
            EXPECT_EQ(token->Find("txt_count")->GetText(), "+" + std::to_string(static_cast<int>(offer->count)));
        }
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(PuzzlePanelTest, EachPrizeIsOfferedAsItsKindNeedsAndTakingItPaysOnceWhateverRunsTwice) {
    Open();
    struct Case {
        ENUM_REWARD type;
        bool ads;
        bool multiAds;
    };
    for (const Case& c : {Case{ENUM_REWARD::Coin, false, false}, Case{ENUM_REWARD::Cash, false, true},
                          Case{ENUM_REWARD::ClassicCardTicket, true, false}, Case{ENUM_REWARD::Fruit, true, false},
                          Case{ENUM_REWARD::CommonPuzzle, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Offer* found = OpenUntilOffered(c.type);
        ASSERT_NE(found, nullptr);
        const Offer offer = *found;
        EXPECT_EQ(offer.ads, c.ads);
        if (c.type == ENUM_REWARD::Cash) {
            // The video is offered for a multiplier above 1 (the next test draws many).
            EXPECT_EQ(offer.multiAds, offer.multi > 1);
        } else {
            EXPECT_EQ(offer.multiAds, c.multiAds);
            EXPECT_EQ(offer.multi, 1);
        }
        const PlayerData before = Player();
        const int32_t pieces = offer.puzzle.empty() ? 0 : Save().GetPuzzleData(offer.puzzle);
        notices.clear();
        // Every action the dialog holds, each run twice: one payment.
        for (int i = 0; i < 2; ++i) {
            if (offer.close) {
                offer.close();
            }
            offer.success();
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].type, c.type);
        switch (c.type) {
        case ENUM_REWARD::Coin:
            EXPECT_EQ(Player().Coin, before.Coin + static_cast<int32_t>(offer.count));
            EXPECT_FLOAT_EQ(notices[0].count, offer.count);
            break;
        case ENUM_REWARD::Cash:
            EXPECT_FLOAT_EQ(Player().Cash, before.Cash + offer.count) << "Collect ran first: the plain amount";
            break;
        case ENUM_REWARD::ClassicCardTicket:
            EXPECT_EQ(Player().CardTickets, before.CardTickets + static_cast<int32_t>(offer.count));
            break;
        case ENUM_REWARD::Fruit: {
            EXPECT_EQ(offer.fruit, notices[0].fruit);
            int total = 0, totalBefore = 0;
            for (size_t k = 0; k < Player().FruitCount.size(); ++k) {
                total += Player().FruitCount[k];
                totalBefore += before.FruitCount[k];
            }
            EXPECT_EQ(total, totalBefore + 1);
            EXPECT_EQ(Player().FruitCount[static_cast<size_t>(offer.fruit)],
                      before.FruitCount[static_cast<size_t>(offer.fruit)] + 1);
            break;
        }
        case ENUM_REWARD::CommonPuzzle:
            EXPECT_EQ(Save().GetPuzzleData(offer.puzzle), pieces + 1);
            EXPECT_EQ(notices[0].puzzle, offer.puzzle);
            break;
        default:
            break;
        }
    }
}

// The cash prize's video multiplies by a real multiplier, drawn by the player's cash as the slot machine and the
// prize wheel draw theirs: 1 to 5 below 15 cash, none from 90 on (and then no video is offered for nothing).
TEST_F(PuzzlePanelTest, ACashPrizesVideoOffersARealMultiplierDrawnByThePlayersCash) {
    Open();
    struct Band {
        float cash;
        int32_t most;
    };
    for (const Band band : {Band{0.0f, 5}, Band{50.0f, 3}, Band{92.0f, 1}}) {
        SCOPED_TRACE(band.cash);
        std::set<int32_t> seen;
        for (int draws = 0; draws < 24; ++draws) {
            Player().Cash = band.cash;
            const Offer* found = OpenUntilOffered(ENUM_REWARD::Cash);
            ASSERT_NE(found, nullptr);
            const Offer offer = *found;
            seen.insert(offer.multi);
            EXPECT_EQ(offer.multiAds, offer.multi > 1) << "a video only for a multiplier above x1";
            if (offer.multi > 1) {
                // Taken with the video: the multiplied amount, once.
                notices.clear();
                const float before = Player().Cash;
                offer.success();
                offer.close();
                EXPECT_FLOAT_EQ(Player().Cash, before + offer.count * static_cast<float>(offer.multi));
                EXPECT_EQ(notices.size(), 1u);
            }
        }
        EXPECT_GE(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), band.most) << "the band's top multiplier comes up";
        if (band.most > 1) {
            EXPECT_GE(seen.size(), 2u);
        }
    }
}

// --- the clover video ---

TEST_F(PuzzlePanelTest, TheCloverVideoRefillsThreeAtMostTwentyTimesADay) {
    Player().CloverCount = 0;
    Save().GetCloverByAdsTimes(PuzzlePanel::MAX_CLOVER_ADS_PER_DAY - 1);
    Open();
    Node* ads = Find("btn_ads");
    ASSERT_TRUE(ads->ActiveSelf());
    Tap(*ads);
    ASSERT_TRUE(runtime->Ads().IsShowing());
    Seconds(6.0f);
    runtime->Ads().Close();
    Frame();
    EXPECT_EQ(Player().CloverCount, PuzzlePanel::CLOVERS_BY_ADS);
    EXPECT_EQ(Save().GetCloverByAdsTimes(), PuzzlePanel::MAX_CLOVER_ADS_PER_DAY);
    EXPECT_EQ(Find("node_clover/txt_count")->GetText(), "3");
    EXPECT_FALSE(ads->ActiveSelf());

    // The twentieth refill was the last today: with the clovers spent, the offer stays away.
    for (int32_t box = 0; box < 3; ++box) {
        Tap(*Box(box));
    }
    EXPECT_EQ(Player().CloverCount, 0);
    EXPECT_FALSE(ads->ActiveSelf());
    const int shown = runtime->Ads().ShownCount();
    panel->OnAdsClick();
    Frame();
    EXPECT_EQ(runtime->Ads().ShownCount(), shown);

    // A watched video during the visit: no interstitial on closing.
    Close();
    EXPECT_FALSE(runtime->Ads().IsShowing());
}

TEST_F(PuzzlePanelTest, WithNoVideoTheMessageShowsAndNothingChanges) {
    Player().CloverCount = 0;
    runtime->GetSettings().Set("ads.available", "false");
    runtime->Ads().LoadRewarded();
    // The loaded advert is used up first, so that none is left.
    ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowRewardedVideo(nullptr, nullptr));
    runtime->Ads().Close();
    Seconds(1.0f);
    Open();
    panel->OnAdsClick();
    Frame();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0][1], Singleton<Localization>::Instance().GetText(ConstData::VIDEO_NOT_PREPARED));
    EXPECT_EQ(tips[0][3], Singleton<Localization>::Instance().GetText(ConstData::MSGBOX_DEFAULT_OK));
    EXPECT_EQ(Player().CloverCount, 0);
    EXPECT_EQ(Save().GetCloverByAdsTimes(), 0);
}

TEST_F(PuzzlePanelTest, AVisitWithoutAVideoEndsWithAnInterstitial) {
    Open();
    Close();
    EXPECT_TRUE(runtime->Ads().IsShowing());
    EXPECT_EQ(Singleton<MyAdManager>::Instance()._rewardCnt, 0);
}

// --- the round and the top bar ---

TEST_F(PuzzlePanelTest, TheRoundPausesWhileTheScreenIsOpenAndResumesWhenTheTopBarClosesIt) {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
    game.GameStatus = ENUM_GAME_STATUS::Playing;
    Open();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Pause);
    // The screen announced itself as the side panel the quit button and the back key close.
    ASSERT_EQ(announced.size(), 1u);
    BasePanel* sidePanel = announced[0].As<BasePanel>();
    ASSERT_EQ(sidePanel, panel.get());
    sidePanel->Close();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::Playing);
    Frame();
    EXPECT_FALSE(Singleton<MyUIManager>::Instance().IsPanelExist<PuzzlePanel>());
}

TEST_F(PuzzlePanelTest, OpenedFromTheLobbyItLeavesNoRoundRunning) {
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    game.CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
    Open();
    Close();
    EXPECT_EQ(game.GameStatus, ENUM_GAME_STATUS::None);
}

// --- the banner and the collections ---

TEST_F(PuzzlePanelTest, TheBannerScrollsRoundEndlesslyAndTheListShowsEachCollectionsProgress) {
    Save().AddPuzzleData("tv", 4);
    Open();
    Frame();
    const size_t puzzles = Singleton<MyConfigManager>::Instance().PuzzleList.size();
    ASSERT_EQ(panel->prizeList.size(), puzzles);
    EXPECT_TRUE(panel->startLoop);
    const float loop = panel->prizeSpace * static_cast<float>(puzzles);
    std::vector<float> start;
    for (const auto& item : panel->prizeList) {
        start.push_back(item->anchoredPosition.x);
    }
    Seconds(30.0f); // 1500 units: most pictures have gone round once
    for (size_t i = 0; i < puzzles; ++i) {
        Node* item = panel->prizeList[i].Get();
        const float moved = item->anchoredPosition.x - start[i];
        const float off = std::fabs(std::fmod(moved - 1500.0f + 10 * loop, loop));
        EXPECT_LE(std::min(off, loop - off), 1.0f) << "picture " << i << " moved " << moved;
        EXPECT_LE(item->WorldPosition().x, panel->prizeEndPos);
        EXPECT_GE(item->WorldPosition().x, panel->prizeEndPos - loop - 1.0f);
    }

    // The collections list: "tv" shows 4 of its 10 pieces.
    RecurWrapScroll& list = *panel->progressScroll;
    EXPECT_EQ(list.ScrollCount(), static_cast<int32_t>(Player().PuzzleCount.size()));
    const auto tv = std::find_if(Player().PuzzleCount.begin(), Player().PuzzleCount.end(),
                                 [](const PuzzleData& p) { return p.Name == "tv"; });
    const int32_t tvIndex = static_cast<int32_t>(tv - Player().PuzzleCount.begin());
    list.ScrollToIndex(static_cast<float>(tvIndex), 0.0f, true);
    Frame();
    const RecurWrapScrollItem* row = nullptr;
    for (int32_t i = 0; i < list.RecurCount(); ++i) {
        if (list.RecurItem(i)->listparam == tvIndex) {
            row = list.RecurItem(i);
        }
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetNode()->Find("txt_progress")->GetText(), "4/10");
    EXPECT_FLOAT_EQ(row->GetNode()->Find("img_bar")->Image()->fillAmount, 0.4f);
    EXPECT_EQ(row->GetNode()->Find("icon_mask/img_icon")->Image()->sprite, "Common/icon_tv");
    // A piece won while the screen is open shows at once.
    Save().AddPuzzleData("tv", 1);
    Save().SavePlayerData(true);
    EXPECT_EQ(row->GetNode()->Find("txt_progress")->GetText(), "5/10");
}

// --- layout ---

// Everything a finger taps is large enough, nothing overlaps, everything stays on the canvas and every text fits
// in every language, with the prize tokens and the hint showing.
TEST_F(PuzzlePanelTest, NothingOverlapsAndEveryTextFitsAtBothHeightsInEveryLanguage) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Stop();
        Start(height);
        Save().LoadFromJson("");
        Open();
        Player().CloverCount = 0;
        MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH, MyEventHandler::ALL);
        // Tokens of every kind on the boxes, and the hint.
        panel->GenerateReward(ENUM_REWARD::Coin, 0, 100, false, 0, "", false);
        panel->GenerateReward(ENUM_REWARD::Cash, 1, 0.05f, false, 0, "", false);
        panel->GenerateReward(ENUM_REWARD::None, 2, 1, false, 0, "", false);
        panel->GenerateReward(ENUM_REWARD::ClassicCardTicket, 3, 2, false, 0, "", false);
        panel->GenerateReward(ENUM_REWARD::Fruit, 4, 1, false, 6, "", false);
        Frame();
        const float half = height / 2;
        std::vector<Node*> parts = {Find("node_best_prize"), Find("node_clover"), Find("btn_ads"),
                                    Find("node_progress")};
        for (int32_t i = 0; i < PuzzlePanel::BOX_COUNT; ++i) {
            parts.push_back(Box(i));
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr);
            const Rect box = WorldBox(*parts[i]);
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(box, WorldBox(*parts[j]))) << parts[i]->Name() << " and " << parts[j]->Name();
            }
            EXPECT_GE(box.x, -360.0f) << parts[i]->Name();
            EXPECT_LE(box.x + box.w, 360.0f) << parts[i]->Name();
            EXPECT_GE(box.y, -half) << parts[i]->Name();
            // The top bar holds the top of the screen.
            EXPECT_LE(box.y + box.h, half - 120.0f) << parts[i]->Name();
            if (parts[i]->Click()) {
                EXPECT_GE(box.w, 48.0f);
                EXPECT_GE(box.h, 48.0f);
            }
        }
        Find("node_tips")->SetActive(true);
        for (const int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            Singleton<Localization>::Instance().SetLanguage(language);
            // The longest collection titles, on tokens made in this language.
            for (const char* puzzle : {"lvBag", "perfume", "tv", "lipstick", "phone"}) {
                panel->GenerateReward(ENUM_REWARD::CommonPuzzle, 5, 1, false, 0, puzzle, true);
            }
            std::vector<Node*> stack{panel->Root()};
            while (!stack.empty()) {
                Node* node = stack.back();
                stack.pop_back();
                for (const auto& child : node->Children()) {
                    stack.push_back(child.get());
                }
                const Engine::TextComponent* text = node->Text();
                if (!text || !node->ActiveInHierarchy() || node->GetText().empty()) {
                    continue;
                }
                const Vec2 size = node->Size();
                const Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
                if (!text->wrap) {
                    EXPECT_LE(need.x, size.x) << node->PathFrom(panel->Root()) << ": " << node->GetText();
                }
                EXPECT_LE(need.y, size.y) << node->PathFrom(panel->Root()) << ": " << node->GetText();
                EXPECT_GE(text->fontSize, 20) << node->PathFrom(panel->Root());
            }
            for (const auto& child : Find("node_reward")->Children()) {
                if (child->Name() == "token_6") {
                    child->Destroy();
                }
            }
            Frame();
        }
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
    }
}

} // namespace
} // namespace Zembrin

namespace Zembrin {
namespace {

// The picture at both heights, checked at chosen pixels: an opened box shows its token's cream tray, a closed one
// the rose box. ZEMBRIN_SHOT_DIR=/tmp/shots saves the pictures (boxes with tokens, and the collections list
// scrolled along) for looking at them.
TEST_F(PuzzlePanelTest, OpenedBoxesShowTheirTokensAndClosedOnesTheBox) {
    for (const int height : {1280, 1600}) {
        SCOPED_TRACE(height);
        Stop();
        Start(static_cast<float>(height));
        Save().LoadFromJson("");
        Save().AddPuzzleData("tv", 7);
        Save().AddPuzzleData("lvBag", 3);
        Save().AddPuzzleData("ipad", 10);
        Player().CloverCount = 2;
        // Four boxes opened on an earlier visit, rebuilt as the screen opens.
        Opened().emplace_back(0, ENUM_REWARD::Coin, 50.0f, 0, "");
        Opened().emplace_back(4, ENUM_REWARD::CommonPuzzle, 1.0f, 0, "lvBag");
        Opened().emplace_back(5, ENUM_REWARD::Cash, 0.05f, 0, "");
        Opened().emplace_back(7, ENUM_REWARD::None, 1.0f, 0, "");
        Open();
        OpenBox(2); // a fresh token, still in its light
        Seconds(1.0f);
        Engine::SoftwareRenderer out(720, height, ZEMBRIN_DEFAULT_ASSET_DIR);
        ASSERT_TRUE(out.Ok());
        const auto save = [&](const std::string& name) {
            if (const char* dir = std::getenv("ZEMBRIN_SHOT_DIR")) {
                std::filesystem::create_directories(dir);
                EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / name));
            }
        };
        const auto pixel = [&](Vec2 world) {
            return out.PixelAt(static_cast<int>(360.0f + world.x), static_cast<int>(height / 2.0f - world.y));
        };
        out.Render(runtime->Canvas());
        save("puzzle-boxes-" + std::to_string(height) + ".png");
        // Just inside the tray's top edge of an opened box, and on the lid of a closed one.
        const auto tray = pixel(Token(7)->WorldPosition() + Vec2{-60, 60});
        EXPECT_GT(tray.r, 230);
        EXPECT_GT(tray.g, 210);
        const auto lid = pixel(Box(8)->WorldPosition() + Vec2{-50, 22});
        EXPECT_GT(lid.r, lid.g + 60) << "rose";

        panel->progressScroll->ScrollToIndex(4.0f, 0.0f, true);
        Frame();
        out.Render(runtime->Canvas());
        save("puzzle-collections-" + std::to_string(height) + ".png");
    }
}

} // namespace
} // namespace Zembrin
