// The 90-ball card: its prize squares, the jackpot against the house, several rows completed at once, the hint on a
// row's last missing number, the to-go badge, a coin square paid once, and the same rules on a card with a screen
// object: numbers in their places, hints, the badge and the line display that lasts as long as its animation.
#include <set>

#include "engine/core/FileAssetStore.h"
#include "engine/core/SpriteCache.h"
#include "ninety/NinetyTestFixture.h"
#include "services/Localization.h"

namespace Zembrin::Testing {
namespace {

// These tests check the rules of a dealt card by reading and setting its state directly. The
// helpers give a card known rows, offer it a single number outside the frame loop, and count its
// one-to-go rows and hints from the two sides that must agree. A test opens a room, buys cards
// with a fixed seed, and then either arranges one card by hand or runs frames until the round
// ends. The fixture's lists of balls, sounds and win announcements show what each step caused.
class UKCardTest : public NinetyTest {
protected:
    // The numbers of a row go to every second column, so five numbers take columns 0, 2, 4, 6 and
    // 8, the last of the nine. InitCard comes after the rows are filled because the tests look the
    // new numbers up in numObjs straight away; the null argument leaves the card without a screen
    // object.
    static void Arrange(UKCard& card, const std::vector<std::vector<int32_t>>& rows) {
        card.ballNums.clear();
        for (const std::vector<int32_t>& numbers : rows) {
            UKCardRow row;
            for (size_t i = 0; i < numbers.size(); ++i) {
                row.push_back({static_cast<int32_t>(2 * i), numbers[i]});
            }
            card.ballNums.push_back(row);
        }
        card.InitCard(nullptr);
    }
    // Balls called so far, with `number` as the next.
    static void Offer(UKCard& card, int32_t ballIndex, int32_t number) {
        // The index is set before the number is offered, since the card's choice between house and
        // jackpot depends on it. The call goes straight to the card, so panel.balls does not grow.
        Game().currentBallIndex = ballIndex;
        card.CreateBall(number);
    }
    // Rows of the card with exactly one number still to come.
    static int OneToGoRows(const UKCard& card) {
        int rows = 0;
        for (const UKCardRow& row : card.ballNums) {
            // The comparison adds 1 or 0 per row: four of five numbers called adds 1, while a
            // complete row or one with two missing adds nothing.
            rows += std::count_if(row.begin(), row.end(),
                                  [&](const UKSquare& s) { return !card.numObjs.at(s.number).isCalled; }) == 1;
        }
        return rows;
    }
    static int Hints(const UKCard& card) {
        return static_cast<int>(std::count_if(card.numObjs.begin(), card.numObjs.end(),
                                              [](const auto& entry) { return entry.second.hasHint; }));
    }
};

TEST_F(UKCardTest, EveryCardCarriesTwoCoinAndTwoCashSquaresOnFourDifferentNumbers) {
    OpenRoom(1);
    Buy(24, 0, 31, false);
    for (const auto& card : round->Cards()) {
        // The entries are keyed by number, so fifteen entries mean fifteen different numbers, and
        // each holds one item. Finding two coins and two cash among them therefore proves that the
        // four prizes sit on four different numbers.
        ASSERT_EQ(card->numObjs.size(), 15u);
        int coins = 0;
        int cash = 0;
        for (const auto& [number, data] : card->numObjs) {
            coins += data.item == ITEM_TYPE::COIN;
            cash += data.item == ITEM_TYPE::CASH;
            EXPECT_FALSE(data.isCalled);
        }
        EXPECT_EQ(coins, UKCard::COIN_COUNT);
        EXPECT_EQ(cash, UKCard::CASH_COUNT);
        EXPECT_EQ(card->order, UKCard::NO_NEED);
        EXPECT_EQ(card->togoCount, 0);
        EXPECT_EQ(card->textId[0], '#');
        // The limit counts the leading '#', which leaves at most six characters after it.
        EXPECT_LE(card->textId.size(), 7u);
    }
}

TEST_F(UKCardTest, AHouseWithinThirtyBallsIsTheJackpotAndFromBallThirtyOneAHouse) {
    OpenRoom(1);
    // Each pair is the ball index and the level expected there: 30 is the last ball that gives the
    // jackpot (4), and 31 the first that gives a plain house (3).
    for (const auto& [ball, lines] : std::vector<std::pair<int32_t, int32_t>>{{29, 4}, {30, 4}, {31, 3}, {60, 3}}) {
        Buy(1, 0, 3, false);
        UKCard& card = Card(0);
        bingos.clear();
        Arrange(card, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
        // The card is put at two lines with 14 numbers marked directly, which announces nothing.
        // Number 15 then completes the last row, so the house is the only win that can reach
        // bingos.
        card.bingoLines = 2;
        for (int32_t n = 1; n < 15; ++n) {
            card.numObjs.at(n).isCalled = true;
        }
        Offer(card, ball, 15);
        EXPECT_EQ(card.bingoLines, lines) << "the house on ball " << ball;
        EXPECT_EQ(bingos, std::vector<int32_t>{lines});
        EXPECT_EQ(card.order, 0);
    }
}

TEST_F(UKCardTest, RowsCompletedTogetherAnnounceOnlyTheLevelTheyReach) {
    OpenRoom(1);
    Buy(1, 0, 4, false);
    UKCard& card = Card(0);
    Arrange(card, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
    // Two rows whose numbers were all marked before the card counted them.
    for (int32_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        card.numObjs.at(n).isCalled = true;
    }
    Offer(card, 45, 10);
    EXPECT_EQ(card.bingoLines, UKCard::LINE_2);
    EXPECT_EQ(bingos, std::vector<int32_t>{UKCard::LINE_2}) << "no Line 1 first";
    EXPECT_EQ(Count(sounds, "sound_line"), 1);
}

TEST_F(UKCardTest, ThroughAWholeRoundEachOneToGoRowHintsItsNumberOnceAndTheBadgeShowsTheNeedUpToThree) {
    OpenRoom(2);
    Buy(24, 3, 58);
    std::set<int32_t> badges;
    int hinted = 0;
    // The bound is 400 game seconds at 60 frames a second, so a round that never ends fails the
    // assertion after the loop instead of hanging the test.
    for (int i = 0; i < 60 * 400 && !round->IsRoundOver(); ++i) {
        const size_t before = panel.balls.size();
        Frame(1.0f / 60.0f);
        // A longer ball list shows that this frame called a number. Frames without a call are
        // skipped, so the cards are compared just after they have counted.
        if (panel.balls.size() == before) {
            continue;
        }
        for (const auto& card : round->Cards()) {
            // Counting stops once the jackpot is made; every other card has just counted.
            if (card->bingoLines == UKCard::JACKPOT) {
                continue;
            }
            EXPECT_EQ(Hints(*card), OneToGoRows(*card)) << "card " << card->dealIdx;
            for (const auto& [number, data] : card->numObjs) {
                EXPECT_FALSE(data.isCalled && data.hasHint) << "a called number keeps no hint";
            }
            // This adds up the hints standing after each ball, so one hint is counted again for as
            // long as it stays. The total only serves to show that hints appeared at all.
            hinted += Hints(*card);
            if (card->order == 0) {
                EXPECT_EQ(card->togoCount, 0) << "a new line hides the badge";
            } else if (card->order >= 1 && card->order <= 3) {
                EXPECT_EQ(card->togoCount, card->order);
            } else if (card->order != UKCard::NO_NEED) {
                // An order of NO_NEED is left out of these checks, as it states no distance to a
                // next line.
                EXPECT_EQ(card->togoCount, 0) << "four or more to go: no badge";
            }
            badges.insert(card->togoCount);
        }
    }
    ASSERT_TRUE(round->IsRoundOver());
    EXPECT_GT(hinted, 0);
    // The exact set requires each badge value from 0 to 3 to occur at least once and no other
    // value. Whether all of them occur depends on the deal and the call order, so a change of seed
    // or of the random draws can alter this result.
    EXPECT_EQ(badges, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(UKCardTest, ACoinSquareIsPaidOnceAndEachCollectedSquareCounts) {
    OpenRoom(1);
    Buy(12, 0, 66);
    ASSERT_TRUE(PlayToEnd(30.0f));
    int coins = 0;
    int cash = 0;
    for (const auto& card : round->Cards()) {
        for (const auto& [number, data] : card->numObjs) {
            coins += data.isCalled && data.item == ITEM_TYPE::COIN;
            cash += data.isCalled && data.item == ITEM_TYPE::CASH;
        }
    }
    // The results are compared with the number of called prize squares, so each square adds
    // exactly one, whatever the bet or the number of cards.
    EXPECT_EQ(Game().UKResultCoin, coins);
    EXPECT_EQ(Game().UKResultCash, cash);
    EXPECT_EQ(Count(sounds, "claim_coin"), coins);
    EXPECT_EQ(Count(sounds, "mini_element"), cash);
    // The same number offered again pays nothing more.
    UKCard* card = round->cardList.front();
    for (const auto& [number, data] : card->numObjs) {
        if (data.item == ITEM_TYPE::COIN && data.isCalled) {
            card->CreateBall(number);
        }
    }
    EXPECT_EQ(Game().UKResultCoin, coins);
}

// ---- On screen ----

class UKCardScreenTest : public UKCardTest {
protected:
    // The base SetUp runs first because the runtime and its canvas must exist before the cards'
    // parent node is made. The card template is built by hand with the node names the card looks
    // for, while the number, hint and win templates come from the game's assets. The loaded
    // prototypes stay in the map after the local store is gone.
    void SetUp() override {
        UKCardTest::SetUp();
        // The card as the round view places it (its template comes with the round view's screen).
        auto text = [](Engine::Node& parent, const char* name) { parent.CreateChild(name)->AddText(); };
        auto card = std::make_shared<Engine::Node>("Card");
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= 9; ++c) {
                // Names hold the row and then the column, both from 1, giving 27 places from n11
                // to n39. A square in row index 2 and column 8 belongs in n39.
                card->CreateChild("n" + std::to_string(r) + std::to_string(c));
            }
        }
        card->CreateChild("aniPos")->SetLocalPosition({0.0f, 120.0f});
        Engine::Node* togo = card->CreateChild("togo");
        text(*togo, "Text");
        togo->CreateChild("tag_bg")->AddImage();
        text(*card, "TextID");
        cardTemplate = card;
        // The game's own number, hint and win templates.
        Engine::FileAssetStore store(ZEMBRIN_DEFAULT_ASSET_DIR, sprites);
        for (const std::string& path : {std::string(UKCard::NumberTemplate(1)), std::string(UKCard::HINT_TEMPLATE),
                                        std::string(UKCard::WinTemplate(1)), std::string(UKCard::WinTemplate(2)),
                                        std::string(UKCard::WinTemplate(3)), std::string(UKCard::WinTemplate(4))}) {
            std::vector<std::string> problems;
            const auto asset = store.LoadNow(path, Engine::AssetKind::Template, &problems);
            ASSERT_TRUE(asset && asset->prototype) << path;
            templates[path] = asset->prototype;
        }
        cards = runtime->Canvas().CreateChild("cards");
    }
    // Call this after OpenRoom, which creates the round, and before Buy, which deals the cards and
    // needs these two functions to give them screen objects. A path that SetUp did not load yields
    // null.
    void OnScreen() {
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        round->screen.GetLoadedResource = [this](std::string_view path) -> std::shared_ptr<const Engine::Node> {
            const auto found = templates.find(std::string(path));
            return found == templates.end() ? nullptr : found->second;
        };
        round->screen.NewCardObject = [this](int32_t) { return cards->AddChild(cardTemplate->Clone()); };
    }
    // The length of the line display's animation in the game's template.
    float LineAnimation() const { return templates.at(UKCard::WinTemplate(1))->Clip()->animations.at(0).length; }

    Engine::SpriteCache sprites;
    std::shared_ptr<Engine::Node> cardTemplate;
    std::map<std::string, std::shared_ptr<const Engine::Node>> templates;
    Engine::Node* cards = nullptr;
};

TEST_F(UKCardScreenTest, TheCardShowsItsNumbersPrizesHintsBadgeAndLineDisplay) {
    OpenRoom(1);
    OnScreen();
    Buy(6, 0, 44);
    UKCard& card = Card(0);
    ASSERT_NE(card.Root(), nullptr);
    for (size_t r = 0; r < 3; ++r) {
        for (const UKSquare& square : card.ballNums[r]) {
            const std::string place = "n" + std::to_string(r + 1) + std::to_string(square.column + 1) + "/Number";
            const Engine::Node* number = card.Root()->Find(place);
            ASSERT_NE(number, nullptr) << place;
            EXPECT_EQ(number->Find("num")->GetText(), std::to_string(square.number));
            EXPECT_TRUE(number->Find("bg")->ActiveSelf());
            EXPECT_FALSE(number->Find("bg_called")->ActiveSelf());
            const ITEM_TYPE item = card.numObjs.at(square.number).item;
            EXPECT_EQ(number->Find("item")->ActiveSelf(), item != ITEM_TYPE::NONE);
            if (item != ITEM_TYPE::NONE) {
                EXPECT_EQ(number->Find("item")->Image()->sprite,
                          item == ITEM_TYPE::COIN ? "Common/icon_coin" : "Common/icon_cash2");
            }
        }
    }
    EXPECT_EQ(card.Root()->Find("TextID")->GetText(), card.textId);
    EXPECT_FALSE(card.Root()->Find("togo")->ActiveSelf());

    // The round on screen: after each ball the pictures say what the rules say.
    bool lineShown = false;
    for (int i = 0; i < 60 * 400 && !round->IsRoundOver(); ++i) {
        const size_t before = panel.balls.size();
        const size_t winsBefore = bingos.size();
        Frame(1.0f / 60.0f);
        if (panel.balls.size() == before) {
            continue;
        }
        for (const auto& each : round->Cards()) {
            for (const auto& [number, data] : each->numObjs) {
                const Engine::Node* obj = data.obj.Get();
                ASSERT_NE(obj, nullptr);
                // A hint is checked by whether its node exists under the number, while the called
                // look is checked by whether a node that is always there is active.
                EXPECT_EQ(obj->Find("hint") != nullptr, data.hasHint) << number;
                EXPECT_EQ(obj->Find("num_called")->ActiveSelf(), data.isCalled);
            }
            const Engine::Node* togo = each->Root()->Find("togo");
            EXPECT_EQ(togo->ActiveSelf(), each->togoCount > 0);
            if (each->togoCount > 0) {
                EXPECT_EQ(togo->Find("Text")->GetText(), std::to_string(each->togoCount));
                EXPECT_EQ(togo->Find("tag_bg")->ActiveSelf(), each->togoCount == 1);
            }
        }
        // The size check is needed because all_of is true for an empty range. A frame that also
        // brought a higher level is left out, so that the pause and the display compared below
        // belong to a single line alone.
        const bool onlyLines =
            bingos.size() > winsBefore && std::all_of(bingos.begin() + static_cast<long>(winsBefore), bingos.end(),
                                                      [](int32_t level) { return level == UKCard::LINE_1; });
        if (!lineShown && onlyLines) {
            lineShown = true;
            // The frame updates the round before the manager calls the ball, so the pause is read
            // here before the round's next update and must still have its full length.
            EXPECT_FLOAT_EQ(round->pauseTime, LineAnimation()) << "a line holds the calls for its animation";
            const Engine::Node* display = runtime->Canvas().FindDeep("1_line");
            ASSERT_NE(display, nullptr);
            EXPECT_EQ(display->Find("txt_title")->GetText(), "1 Line");
            // The extra 0.05 seconds is three frames at 60 a second, enough to step past the end
            // of the animation.
            Seconds(LineAnimation() + 0.05f);
            EXPECT_EQ(runtime->Canvas().FindDeep("1_line"), nullptr) << "the line display goes when it ends";
        }
    }
    EXPECT_TRUE(lineShown);
    EXPECT_TRUE(round->IsRoundOver());
}

TEST_F(UKCardScreenTest, CardsOnScreenPlayTheSameRoundAsCardsWithout) {
    auto play = [this](bool onScreen) {
        OpenRoom(1);
        if (onScreen) {
            OnScreen();
        }
        // Both runs use the same seed, so they match only while nothing done for the screen draws
        // from the game's random generator; one extra draw would shift what follows.
        Buy(18, 2, 404);
        EXPECT_TRUE(PlayToEnd());
        std::vector<std::string> events;
        for (const std::string& line : roundLog) {
            // The fixture puts the frame number and a space before each line, so "412 summary"
            // becomes "summary". The runs are thus compared by the content and order of their
            // events, not by the frame.
            events.push_back(line.substr(line.find(' ') + 1));
        }
        return events;
    };
    const std::vector<std::string> headless = play(false);
    // The fixture is taken down and set up by hand so that the second run gets a fresh runtime and
    // an empty round log. SetUp also points cards at a node of the new canvas, as the old one
    // belonged to the first runtime.
    TearDown();
    SetUp();
    const std::vector<std::string> onScreen = play(true);
    EXPECT_EQ(onScreen, headless);
}

} // namespace
} // namespace Zembrin::Testing
