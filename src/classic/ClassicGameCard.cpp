// A classic card: set-up by tag, hints, auto-daub, square prizes, bingo detection and effects, slot results and
// power-ups. The rules run whether or not the card has a screen object.
//
// Sections:
//   (top, unmarked)      the card for a scene, building and resetting it, its numbers and squares, daub hooks
//   Hints and auto-daub
//   Square prizes
//   Bingos               detection, the count, the effects
//   Power-ups
#include "classic/ClassicGameCard.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "classic/BingoBurst.h"
#include "classic/ClassicGameCard1.h"
#include "classic/ClassicGameCard2.h"
#include "classic/ClassicGameCard3.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "ui/MyResourceManager.h"

namespace Zembrin {

// Runs the rules of one classic card and plays the effects that go with them. A mark on a square
// leads to CheckBingo, which records matched patterns and calls the round manager when some are
// not yet settled; FinishBingo then settles them, starts the celebration and owes the slot spins.
// Prizes and power-ups pick their squares at random from filtered lists. Timers and flights belong
// to the card in the scheduler, while template loads check alive_ before they touch it. Where
// nodes are absent, the timed steps still run, so the results do not depend on the display.
std::shared_ptr<GameCard> ClassicGameCard::ForScene(int32_t sceneId) {
    switch (sceneId) {
    case 1:
        return std::make_shared<ClassicGameCard1>();
    case 2:
        return std::make_shared<ClassicGameCard2>();
    case 3:
        return std::make_shared<ClassicGameCard3>();
    default:
        return std::make_shared<ClassicGameCard>();
    }
}

namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

Engine::Scheduler& Sched() {
    return Engine::Runtime::Get().GetScheduler();
}

// Square picks draw from the game's random source, not the cosmetic one that BingoBurst uses, so
// visual effects do not shift the sequence of picks.
Engine::RandomGenerator& Random() {
    return Engine::Runtime::Get().GameRandom();
}

Engine::NodeHandle HandleOf(const Engine::Node* node) {
    return node ? node->Handle() : Engine::NodeHandle();
}

// Pooled objects made as a card is built, enough for the rings, flights and collections that play at once in a
// four-card round, so that play itself copies none.
constexpr size_t CARD_EFFECTS_AHEAD = 8;
constexpr size_t ITEM_REWARDS_AHEAD = 3;
constexpr size_t ITEM_COLLECTIONS_AHEAD = 2;

// Drops squares chosen at random until at most `keep` remain.
void KeepAtMost(std::vector<ClassicGameNum*>& squares, size_t keep) {
    while (squares.size() > keep) {
        const int k = Random().Range(0, static_cast<int>(squares.size()));
        squares.erase(squares.begin() + k);
    }
}

// A power-up's name (as the round names it) and its flying icon's sprite, kept for the whole run: a flight refers
// to them instead of copying the texts into every step.
const std::pair<const std::string, std::string>& SkillSprite(const std::string& name) {
    // A std::map does not move its entries when others are added, so a reference or pointer handed
    // out here stays valid while later names are inserted.
    static std::map<std::string, std::string, std::less<>> sprites;
    auto found = sprites.find(name);
    if (found == sprites.end()) {
        found = sprites.emplace(name, "ClassicGame/" + name).first;
    }
    return *found;
}

} // namespace

ClassicGameCard::~ClassicGameCard() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        // The card's timers and flights capture this and raw square pointers, so they must be
        // stopped before the squares are destroyed. TryGet covers a card that outlives the
        // runtime.
        runtime->GetScheduler().KillOwner(this);
    }
}

const char* ClassicGameCard::BingoAnimation(int32_t bingo) const {
    switch (bingo) {
    case 1:
        return "Items/ClassicGame/AnimBingo1_1";
    case 2:
        return "Items/ClassicGame/AnimBingo1_2";
    default:
        return "Items/ClassicGame/AnimBingo1_3";
    }
}

// Without a parent the squares are made at once and have no nodes. With one, they exist only after
// the template has loaded, so until then allCardNums is empty. The list is cleared first because
// SetData adds only the squares that are missing. The card's tag is index + 1.
void ClassicGameCard::Init(Engine::Node* parent, int32_t index) {
    allCardNums.clear();
    if (!parent) {
        SetData(index + 1, std::vector<int32_t>(CardNum.begin(), CardNum.end()));
        return;
    }
    const Engine::NodeHandle parentHandle = parent->Handle();
    // The load can finish after the card or its slot has been destroyed. The callback tests this
    // weak pointer and the slot's handle before it uses either.
    std::weak_ptr<bool> alive = alive_;
    Singleton<MyResourceManager>::Instance().Load(
        TemplatePath(), [this, alive, parentHandle, index](const std::shared_ptr<const Engine::Asset>& asset) {
            Engine::Node* slot = parentHandle.Get();
            if (alive.expired() || !slot || !asset || !asset->prototype) {
                return;
            }
            Engine::Node* copy = slot->AddChild(asset->prototype->Clone());
            Build(copy, index);
        });
}

void ClassicGameCard::Build(Engine::Node* copy, int32_t index) {
    transform = copy->Handle();
    bingoRoot = HandleOf(FindChild("node_effect/node_bingo"));
    markRoot = HandleOf(FindChild("node_effect/node_mark"));
    CollectRoot = HandleOf(FindChild("node_effect/node_collect"));
    // The template's own effect node serves as the prefab: it is hidden, registered under
    // CARD_EFFECT and then used to fill the pool beneath its parent.
    if (Engine::Node* effect = FindChild("spine_effect")) {
        effect->SetActive(false);
        Game().SetPrefab(ClassicGameNum::CARD_EFFECT, effect->Handle());
        Game().Prewarm(ClassicGameNum::CARD_EFFECT, effect->Parent(), CARD_EFFECTS_AHEAD);
    }
    // Prize flights and collections, once their templates are in.
    Game().Prewarm(ClassicGameNum::ITEM_REWARD, bingoRoot.Get(), ITEM_REWARDS_AHEAD);
    Game().Prewarm(ClassicGameNum::ITEM_COLLECTED, CollectRoot.Get(), ITEM_COLLECTIONS_AHEAD);
    SetData(index + 1, std::vector<int32_t>(CardNum.begin(), CardNum.end()));
}

void ClassicGameCard::Reset() {
    ResultCollected = {};
    // The flags cover at least PATTERN_COUNT patterns, even when the round's list is shorter or
    // still empty. CheckBingo enlarges them if the list turns out longer.
    const size_t patterns = std::max<size_t>(Game().BingoPatterns.size(), MyGameManager::PATTERN_COUNT);
    matchedPatterns.assign(patterns, 0);
    bingoedPatterns.assign(patterns, 0);
    AllBingoed = false;
    AnimationCount = 0;
    currentBingos = 0;
}

void ClassicGameCard::SetData(int32_t tag, const std::vector<int32_t>& nums) {
    Reset();
    allNums = nums;
    Tag = tag;
    // Starts after the squares already present, so only missing ones are made: an empty card with
    // 25 numbers gets tags 1 to 25, and tag t takes nums[t - 1]. A shorter list gives fewer
    // squares, and existing squares are left alone.
    for (int32_t t = static_cast<int32_t>(allCardNums.size()) + 1; t <= 25 && t <= static_cast<int32_t>(nums.size());
         ++t) {
        std::unique_ptr<ClassicGameNum> square = NewNum();
        Engine::Node* node = Root() ? FindChild("node_" + std::to_string(t) + "/game_num") : nullptr;
        square->Init(node, this);
        // The square itself stays in place when the vector grows, since only the owning pointers
        // move. That is why raw square pointers can be kept in lists and flights until allCardNums
        // is cleared.
        ClassicGameNum* raw = square.get();
        allCardNums.push_back(std::move(square));
        raw->SetData(t, nums[static_cast<size_t>(t - 1)]);
    }
}

// Tags count from 1, so tag 1 is index 0. A tag outside the card gives null, which callers have to
// check; CheckBingo treats such a square as unmarked.
ClassicGameNum* ClassicGameCard::Square(int32_t tag) const {
    if (tag < 1 || tag > static_cast<int32_t>(allCardNums.size())) {
        return nullptr;
    }
    return allCardNums[static_cast<size_t>(tag - 1)].get();
}

void ClassicGameCard::BadCall(int32_t /*tag*/) {
    ResultCollected.penalty += 1;
}

void ClassicGameCard::AfterMarkNum(int32_t /*tag*/, bool /*manual*/, bool /*by_item*/) {
    CheckBingo();
}

// ---------------------------------------------------------------------------------------------------------------
// Hints and auto-daub

void ClassicGameCard::Hint(int32_t num, float delay) {
    // Called numbers pile up in createdNum, and each call goes through the whole list: after 7 and
    // then 12, the second call asks squares with either number to show a hint. A repeated number
    // is stored once.
    if (std::find(createdNum.begin(), createdNum.end(), num) == createdNum.end()) {
        createdNum.push_back(num);
    }
    for (const std::unique_ptr<ClassicGameNum>& square : allCardNums) {
        if (std::find(createdNum.begin(), createdNum.end(), square->CardNum) != createdNum.end()) {
            square->ShowHint(delay);
        }
    }
}

bool ClassicGameCard::HasHintNum() {
    return std::any_of(allCardNums.begin(), allCardNums.end(), [](const auto& square) { return square->IsHint; });
}

void ClassicGameCard::HideHint() {
    for (const std::unique_ptr<ClassicGameNum>& square : allCardNums) {
        square->HideHint();
    }
}

void ClassicGameCard::AutoDuab(int32_t tempNewBallNum) {
    for (size_t i = 0; i < allCardNums.size(); ++i) {
        // The search does not stop at the first match, so each square carrying the number is
        // clicked.
        if (allCardNums[i]->CardNum == tempNewBallNum) {
            allCardNums[i]->CheckClick(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Square prizes

std::vector<ClassicGameNum*>& ClassicGameCard::Squares(const std::function<bool(const ClassicGameNum&)>& keep) {
    // One buffer is reused for each filter, so the returned list is valid only until the next call
    // of Squares. Callers may erase from it freely, as the card's own list is not touched.
    scratch_.clear();
    for (const std::unique_ptr<ClassicGameNum>& square : allCardNums) {
        if (keep(*square)) {
            scratch_.push_back(square.get());
        }
    }
    return scratch_;
}

void ClassicGameCard::PutItem(ENUM_REWARD item, int32_t count, float delay) {
    if (count <= 0) {
        return;
    }
    // Each chosen square is erased from the list, so one call does not put two items on the same
    // square. When count exceeds the free squares, the loop ends early: 3 items with 2 free
    // squares place 2.
    std::vector<ClassicGameNum*>& free = Squares([](const ClassicGameNum& square) { return square.Available(); });
    for (int32_t printed = 0; printed < count && !free.empty(); ++printed) {
        const int k = Random().Range(0, static_cast<int>(free.size()));
        free[static_cast<size_t>(k)]->PutItem(item, markRoot.Get(), delay, true, false);
        free.erase(free.begin() + k);
    }
}

// Coins and cash are only added to the card's result here, while clovers and wheel spins go into
// the player's save at once. The manual flag affects only the sound, not what is collected.
void ClassicGameCard::CollectNum(bool manual, ENUM_REWARD reward, float rewardCount) {
    MyGameManager& game = Game();
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    switch (reward) {
    case ENUM_REWARD::Coin:
        ResultCollected.coins += rewardCount;
        if (manual) {
            game.PlaySound("claim_coin");
        }
        break;
    case ENUM_REWARD::Cash:
        ResultCollected.tickets += rewardCount;
        if (manual) {
            game.PlaySound("mini_element");
        }
        break;
    case ENUM_REWARD::LuckyClover:
        if (manual) {
            game.PlaySound("mini_element");
        }
        // The stored count is capped at 3: a clover raises 2 to 3, and one collected at 3 leaves
        // it there. The wheel spins below follow the same cap.
        save.PlayerData().CloverCount = std::min(Wallet::Sum(save.PlayerData().CloverCount, 1), 3);
        save.SavePlayerData(true);
        game.OpenCloverPanel(false);
        break;
    case ENUM_REWARD::Wheel:
        if (manual) {
            game.PlaySound("mini_element");
        }
        save.PlayerData().SpinCount = std::min(Wallet::Sum(save.PlayerData().SpinCount, 1), 3);
        save.SavePlayerData(true);
        break;
    default:
        return;
    }
    // The text is put together only while notes are being taken. Rewards of other kinds have
    // already returned above and leave no note.
    if (game.Noting()) {
        game.Note("collect card " + std::to_string(Tag) + " " + std::to_string(static_cast<int>(reward)) + " x" +
                  std::to_string(rewardCount).substr(0, 3));
    }
}

void ClassicGameCard::UpdateRewardBySlots(ENUM_REWARD type) {
    // Double and triple results both act on squares that already hold the matching kind of prize;
    // the exact type is passed on to each square. Any other slot result leaves the card unchanged.
    ENUM_REWARD target = ENUM_REWARD::None;
    if (type == ENUM_REWARD::DoubleCoin || type == ENUM_REWARD::TripleCoin) {
        target = ENUM_REWARD::Coin;
    } else if (type == ENUM_REWARD::DoubleCash || type == ENUM_REWARD::TripleCash) {
        target = ENUM_REWARD::Cash;
    } else {
        return;
    }
    std::vector<ClassicGameNum*> squares;
    for (const std::unique_ptr<ClassicGameNum>& square : allCardNums) {
        if (square->Available(target)) {
            squares.push_back(square.get());
        }
    }
    // With five matching squares, two are dropped at random and three are changed; with three or
    // fewer, all of them are.
    KeepAtMost(squares, 3);
    for (ClassicGameNum* square : squares) {
        square->UpdateRewardBySlots(type);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Bingos

void ClassicGameCard::CheckBingo() {
    const std::vector<std::vector<int32_t>>& patterns = Game().BingoPatterns;
    if (matchedPatterns.size() < patterns.size()) {
        matchedPatterns.resize(patterns.size(), 0);
        bingoedPatterns.resize(patterns.size(), 0);
    }
    for (size_t p = 0; p < patterns.size(); ++p) {
        // A pattern counts once each of its tags names an existing, rightly marked square. A
        // pattern without tags would count as well, because all_of is true for an empty range.
        const bool all = std::all_of(patterns[p].begin(), patterns[p].end(), [this](int32_t tag) {
            const ClassicGameNum* square = Square(tag);
            return square && square->RightMarked();
        });
        if (all) {
            // The flag is only ever set here; Reset clears it. A matched pattern therefore stays
            // matched for the rest of the round.
            matchedPatterns[p] = 1;
        }
    }
    const int32_t matched = std::accumulate(matchedPatterns.begin(), matchedPatterns.end(), 0);
    const int32_t processed = std::accumulate(bingoedPatterns.begin(), bingoedPatterns.end(), 0);
    // Flags are 0 or 1, so the sums count patterns. With 3 matched and 2 settled there is a new
    // one, and the round manager is called instead of this card's own FinishBingo, which needs the
    // two counts from its caller.
    if (matched > processed) {
        Game().FinishBingo();
    }
}

void ClassicGameCard::FinishBingo(int32_t& bingo_count, int32_t& blackout_count) {
    MyGameManager& game = Game();
    const std::vector<std::vector<int32_t>>& patterns = game.BingoPatterns;
    std::vector<int32_t> newSquares;
    for (size_t p = 0; p < patterns.size() && p < matchedPatterns.size(); ++p) {
        // Collects the squares of patterns that are matched but not yet settled. A square shared
        // by two new patterns is listed twice, once in each pattern's group.
        if (matchedPatterns[p] == 1 && bingoedPatterns[p] == 0) {
            newSquares.insert(newSquares.end(), patterns[p].begin(), patterns[p].end());
        }
    }
    // Goes down by one per call, even if several patterns were completed by the same mark, and
    // does not drop below zero.
    if (bingo_count > 0) {
        bingo_count -= 1;
        game.PlaySoundLater("sound_bingo", 0.38f);
    }
    int32_t total = std::accumulate(matchedPatterns.begin(), matchedPatterns.end(), 0);
    // ResultCollected.bingo still holds the total from the previous call, so the difference is
    // what was won this time. It must be logged before the field is overwritten further down.
    Engine::Log::Info("card " + std::to_string(Tag) + " bingos_won " + std::to_string(total - ResultCollected.bingo));
    Engine::Log::Info("finish_bingo total_bingos" + std::to_string(total));
    bool finished = false;
    if (currentBingos < total) {
        game.Note("bingo card " + std::to_string(Tag) + " total " + std::to_string(total));
        // The display depends on the new total, not on the number just won. Going from 0 straight
        // to 2 plays the double display and passes on 2 wins. Reaching 3 or more plays the full
        // house once, only when the earlier total was at most 2: from 1 to 4 it plays, from 3 to 4
        // it does not.
        if (total == 1) {
            game.PlaySound("voice_bingo");
            EffectBingo(1, total - currentBingos);
        } else if (total == 2) {
            ResultCollected.doublebingo = 1;
            game.PlaySound("voice_bingo");
            EffectBingo(2, total - currentBingos);
        } else if (currentBingos <= 2) {
            game.PlaySound("sound_house");
            ResultCollected.multibingo = 1;
            EffectFullHouse();
            finished = true;
        }
        currentBingos = total;
    }
    ResultCollected.bingo = total;
    for (size_t i = 0; i < newSquares.size(); ++i) {
        // Lights the squares in groups of five: 0.03 s between neighbours and 0.33 s between
        // groups. Index 7 is third in the second group and waits 0.06 + 0.33 = 0.39 s. The last
        // argument below is true for the final square of each group.
        const float delay = static_cast<float>(i % 5) * 0.03f + static_cast<float>(i / 5) * 0.33f;
        if (ClassicGameNum* square = Square(newSquares[i])) {
            square->UpdateSelectedImg(total, delay, 1, true, (i + 1) % 5 == 0);
        }
    }
    const bool lit = !newSquares.empty();
    // AnimationCount holds the number of light-ups still running on this card. The callback gets
    // the same lit value, so it takes away only what was added here.
    if (lit) {
        AnimationCount += 1;
    }
    // The wait grows with the number of squares: five give 0.4 + 0.5 = 0.9 s, ten give 1.3 s. When
    // light-ups overlap, only a callback that finds the count at zero reports to the round
    // manager. A call with nothing new also reports, provided no other light-up is running.
    Sched().DelayedCall(
        static_cast<float>(newSquares.size()) * 0.08f + 0.5f,
        [this, lit] {
            if (lit) {
                AnimationCount -= 1;
            }
            if (AnimationCount == 0) {
                Game().WaitAllCardAnimCompleted();
            }
        },
        this);
    if (finished) {
        // Set before CheckIsOver, so the card already counts as finished while the round is being
        // checked.
        AllBingoed = true;
        game.CheckIsOver();
        if (blackout_count > 0) {
            blackout_count -= 1;
        }
    }
    // Marks everything matched so far as settled. Without this copy, CheckBingo would see the same
    // patterns as new on the next mark.
    bingoedPatterns = matchedPatterns;
}

// Loads and places the display for a bingo; the caller's timer decides how long it lasts. The two
// share the Celebration object, because the template may arrive before or after that timer fires.
// A card without a bingo node returns early and the timer still runs.
void ClassicGameCard::Celebrate(int32_t bingo, const std::shared_ptr<Celebration>& celebration) {
    MyGameManager& game = Game();
    Engine::Node* card = Root();
    if (card && !card->ActiveInHierarchy() && game.gamePanel) {
        game.gamePanel->ShowHiddenBingo(Tag);
    }
    Engine::Node* root = bingoRoot.Get();
    if (!root) {
        return;
    }
    const Engine::NodeHandle rootHandle = root->Handle();
    std::weak_ptr<bool> alive = alive_;
    Singleton<MyResourceManager>::Instance().Load(
        BingoAnimation(bingo),
        [this, bingo, rootHandle, celebration, alive](const std::shared_ptr<const Engine::Asset>& asset) {
            Engine::Node* parent = rootHandle.Get();
            // A template that arrives after the celebration is over is dropped, since no timer
            // would be left to remove or settle its display. The node check stops a second display
            // for the same celebration.
            if (alive.expired() || !parent || !asset || !asset->prototype || celebration->over ||
                celebration->node.Get()) {
                return;
            }
            Engine::Node* node = parent->AddChild(asset->prototype->Clone());
            Engine::AnimatorParams& animator = node->Animator() ? *node->Animator() : node->AddAnimator();
            animator.ints["AnimIndex"] = bingo >= 3 ? 3 : 1;
            if (Engine::Node* sub = node->Find("txt_sub")) {
                Singleton<Localization>::Instance().SetLabel(*sub, bingo >= 3 ? ConstData::CLASSIC_BINGO_FULL_HOUSE
                                                                              : ConstData::CLASSIC_BINGO_DOUBLE);
            }
            if (Engine::Node* done = node->Find("node_done/txt_done")) {
                Singleton<Localization>::Instance().SetLabel(*done, ConstData::CLASSIC_BINGO_FULL_HOUSE);
            }
            // The card comes in front of its neighbour, so the burst flies over it.
            if (Engine::Node* own = Root(); own && own->Parent()) {
                own->Parent()->SetAsLastSibling();
            }
            if (Engine::Node* particles = node->Find("node_particles")) {
                // The burst is thrown after a delay, by which time the display may have been
                // destroyed, so the callback looks the node up again through its handle.
                const Engine::NodeHandle holder = particles->Handle();
                Sched().DelayedCall(
                    BINGO_BURST_DELAY,
                    [this, holder] {
                        if (Engine::Node* at = holder.Get()) {
                            BingoBurst::Throw(*at, this);
                        }
                    },
                    this);
            }
            celebration->node = node->Handle();
            // Only the full house is remembered, because its display stays on the card and
            // HideBingoEffect has to find it later.
            if (bingo >= 3) {
                bingoEffect_ = node->Handle();
            }
        });
}

// Turns the full-house display into its lasting form: the title parts fade out while node_done
// appears. Parts that a template does not have are skipped.
void ClassicGameCard::SettleFullHouse(Engine::Node& display) {
    Engine::Scheduler& scheduler = Sched();
    for (const char* part : {"img_rays", "img_burst", "txt_title_shadow", "txt_title", "img_sub", "txt_sub"}) {
        if (Engine::Node* node = display.Find(part)) {
            scheduler.PlayTween(Engine::NodeTweens::Fade(node->Handle(), 0.0f, FULL_HOUSE_SETTLE_SECONDS));
        }
    }
    if (Engine::Node* done = display.Find("node_done")) {
        done->SetActive(true);
        // Starts small so that the OutBack ease makes it grow slightly past full size and spring
        // back to 1.
        done->scale = {0.3f, 0.3f};
        scheduler.PlayTween(
            Engine::NodeTweens::Scale(done->Handle(), 1.0f, FULL_HOUSE_SETTLE_SECONDS, Engine::Ease::OutBack));
    }
}

// Spins are owed by the timer, not by the display, so they are granted even if the template never
// loads. singleBingo is the number of patterns newly won: going from 0 to 2 owes two spins, from 1
// to 2 one.
void ClassicGameCard::EffectBingo(int32_t bingo, int32_t singleBingo) {
    MyGameManager& game = Game();
    game.GamePause(false);
    auto celebration = std::make_shared<Celebration>();
    Celebrate(bingo, celebration);
    Sched().DelayedCall(
        BINGO_CELEBRATION_SECONDS,
        [celebration, singleBingo] {
            // Set before the node is looked up, so a template still loading at this point will not
            // place a display that nobody removes.
            celebration->over = true;
            if (Engine::Node* node = celebration->node.Get()) {
                node->Destroy();
            }
            celebration->node = Engine::NodeHandle();
            Singleton<MyGameManager>::Instance().OweSlotSpins(singleBingo);
        },
        this);
}

// Works like EffectBingo with two differences: the display is kept on the card, and one spin is
// owed however many patterns were completed together.
void ClassicGameCard::EffectFullHouse() {
    MyGameManager& game = Game();
    game.GamePause(false);
    auto celebration = std::make_shared<Celebration>();
    Celebrate(3, celebration);
    Sched().DelayedCall(
        BINGO_CELEBRATION_SECONDS,
        [celebration] {
            celebration->over = true;
            // The display stays on the finished card, as its ribbon.
            if (Engine::Node* node = celebration->node.Get()) {
                SettleFullHouse(*node);
            }
            Singleton<MyGameManager>::Instance().OweSlotSpins(1);
        },
        this);
}

void ClassicGameCard::HideBingoEffect() {
    // The handle is empty unless a full house has been shown, and then nothing happens.
    if (Engine::Node* node = bingoEffect_.Get()) {
        node->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Power-ups

Engine::Node* ClassicGameCard::FlyingIcon(Engine::Vec2 pos, const std::string& sprite, float scale) {
    Engine::Node* root = bingoRoot.Get();
    Engine::Node* icon = root ? Game().GetObj(ClassicGameNum::ITEM_REWARD, root) : nullptr;
    if (!icon) {
        return nullptr;
    }
    icon->SetWorldPosition(pos);
    icon->scale = {scale, scale};
    if (Engine::Node* image = icon->Find("img_icon"); image && image->Image()) {
        image->Image()->sprite = sprite;
    }
    return icon;
}

// Moves the icon to the target and then runs onArrival. The sequence belongs to the card, so
// destroying the card cancels a flight without calling onArrival.
void ClassicGameCard::Fly(Engine::Node* icon, const ClassicGameNum& target, float seconds, float toScale,
                          std::function<void()> onArrival) {
    Engine::SequenceHandle seq = Sched().CreateSequence(this);
    if (icon && target.Root() && icon->Parent()) {
        // The target's place in the icon's parent.
        const Engine::Vec2 world = target.Root()->WorldPosition();
        const Engine::NodeHandle handle = icon->Handle();
        const Engine::Vec2 from = icon->anchoredPosition;
        // The tween works in anchored coordinates, so the icon is put on the target for a moment
        // to read its anchored position there, then moved back to its start before anything is
        // drawn.
        icon->SetWorldPosition(world);
        const Engine::Vec2 to = icon->anchoredPosition;
        icon->anchoredPosition = from;
        seq.Append(Engine::NodeTweens::AnchorPos(handle, to, seconds));
        if (toScale != icon->scale.x) {
            seq.Join(Engine::NodeTweens::Scale(handle, toScale, seconds));
        }
    } else {
        // With no icon or no target node, the same time passes before onArrival, so the effect on
        // the rules comes at the same moment as with a visible flight.
        seq.AppendInterval(seconds);
    }
    seq.AppendCallback(std::move(onArrival));
}

// Picks one square that is not rightly marked and clicks it when the icon lands, 0.6 s later.
// Returns false, with no flight started, when the whole card is already marked.
bool ClassicGameCard::UseFreeDaubSkill(Engine::Vec2 pos) {
    const std::vector<ClassicGameNum*>& undaubed =
        Squares([](const ClassicGameNum& square) { return !square.RightMarked(); });
    if (undaubed.empty()) {
        return false;
    }
    ClassicGameNum* chosen = undaubed[static_cast<size_t>(Random().Range(0, static_cast<int>(undaubed.size())))];
    Engine::Node* icon = FlyingIcon(pos, SkillSprite(Game().CurrentSkill.Name).second, 1.2f);
    const Engine::NodeHandle iconHandle = HandleOf(icon);
    Fly(icon, *chosen, 0.6f, 1.2f, [iconHandle, chosen] {
        if (Engine::Node* node = iconHandle.Get()) {
            Singleton<MyGameManager>::Instance().ReleaseObj(ClassicGameNum::ITEM_REWARD, node, 0.0f);
        }
        chosen->CheckClick(false);
    });
    return true;
}

bool ClassicGameCard::AddRewardBySkill(Engine::Vec2 pos) {
    // The icon is taken before the free squares are checked, so the empty case below has to give
    // it back to the pool.
    Engine::Node* icon = FlyingIcon(pos, SkillSprite(Game().CurrentSkill.Name).second, 1.0f);
    const std::vector<ClassicGameNum*>& free = Squares([](const ClassicGameNum& square) { return square.Available(); });
    if (free.empty()) {
        if (icon) {
            Game().ReleaseObj(ClassicGameNum::ITEM_REWARD, icon, 0.0f);
        }
        return false;
    }
    ClassicGameNum* chosen = free[static_cast<size_t>(Random().Range(0, static_cast<int>(free.size())))];
    // Only the ticket power-up prints cash; any other name prints coins.
    const ENUM_REWARD kind = Game().CurrentSkill.Name == "skill_icon_ticket" ? ENUM_REWARD::Cash : ENUM_REWARD::Coin;
    // The prize is placed at launch, not on landing, so it can be collected while the icon is
    // still in the air. The flight is for show, and its callback only returns the icon.
    chosen->PutItem(kind, markRoot.Get(), 0.0f, false, true);
    const Engine::NodeHandle iconHandle = HandleOf(icon);
    Fly(icon, *chosen, 0.6f, 1.5f, [iconHandle] {
        if (Engine::Node* node = iconHandle.Get()) {
            Singleton<MyGameManager>::Instance().ReleaseObj(ClassicGameNum::ITEM_REWARD, node, 0.0f);
        }
    });
    return true;
}

bool ClassicGameCard::UpdateRewardBySkill(Engine::Vec2 pos) {
    // Kept apart from the round's: the round draws the next power-up 0.8 s after this one fired, and on a slow
    // frame that can come before the icons land.
    const auto& [name, sprite] = SkillSprite(Game().CurrentSkill.Name);
    // A plain pointer to the name in the static map. The callbacks can copy it cheaply, whereas
    // C++17 does not let a lambda capture a structured binding.
    const std::string* skill = &name;
    ENUM_REWARD target = ENUM_REWARD::None;
    if (name == "skill_icon_midcoin" || name == "skill_icon_2coin" || name == "skill_icon_3coin") {
        target = ENUM_REWARD::Coin;
    } else if (name == "skill_icon_midticket" || name == "skill_icon_2ticket" || name == "skill_icon_3ticket") {
        target = ENUM_REWARD::Cash;
    } else {
        return false;
    }
    std::vector<ClassicGameNum*>& squares =
        Squares([target](const ClassicGameNum& square) { return square.Available(target); });
    if (squares.empty()) {
        return false;
    }
    KeepAtMost(squares, 3);
    // The list is the shared scratch buffer, so nothing called inside this loop may call Squares.
    // The callbacks run later and hold their own square pointers.
    for (ClassicGameNum* square : squares) {
        Engine::Node* icon = FlyingIcon(pos, sprite, 1.0f);
        const Engine::NodeHandle iconHandle = HandleOf(icon);
        Fly(icon, *square, 0.6f, 1.0f, [this, iconHandle, square, skill] {
            // The prize changes 0.16 s after the 0.6 s flight, so 0.76 s after the launch, and the
            // icon is released in the same step. The timer belongs to the card, which keeps the
            // square pointer from being used after the card is destroyed.
            Sched().DelayedCall(
                0.16f,
                [iconHandle, square, skill] {
                    square->UpdateRewardBySkill(*skill);
                    if (Engine::Node* node = iconHandle.Get()) {
                        Singleton<MyGameManager>::Instance().ReleaseObj(ClassicGameNum::ITEM_REWARD, node, 0.0f);
                    }
                },
                this);
        });
    }
    return true;
}

} // namespace Zembrin
