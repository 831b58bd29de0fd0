// One square of a classic card: daubing, bad calls, the blinking hint, the printed prize and the bingo highlight.
// Every rule runs whether or not the square has a screen object; the pictures follow when it has one.
//
// Sections (functions in this order; no markers in the body):
//   set-up        Init, DataInit, Reset, ResetMark, SetData
//   daubing       CheckClick, Mark, AfterMark
//   the hint      ShowHint, HideHint
//   effects       the collect, card and mark effects
//   prizes        Available, the prize sprites, PutItem, and the prizes changed by power-ups and the slot machine
#include "classic/ClassicGameNum.h"

#include <cmath>

#include "app/Singleton.h"
#include "classic/ClassicGameCard.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "ui/MyResourceManager.h"

namespace Zembrin {

namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

Engine::Scheduler& Sched() {
    return Engine::Runtime::Get().GetScheduler();
}

// A handle that was never set, or whose node is gone, yields null here and the call does nothing.
// The state changes in the methods below can therefore run unchanged on a square without a screen
// object.
void Show(const Engine::NodeHandle& handle, bool shown) {
    if (Engine::Node* node = handle.Get()) {
        node->SetActive(shown);
    }
}

// A node that has no image component yet is given one, so a sprite can be set on a bare node too.
void SetSprite(const Engine::NodeHandle& handle, const char* sprite) {
    Engine::Node* node = handle.Get();
    if (!node) {
        return;
    }
    Engine::ImageComponent& image = node->Image() ? *node->Image() : node->AddImage();
    image.sprite = sprite;
}

} // namespace

// The sequences and delayed calls below are created with this square as their owner, and the
// delayed call in UpdateSelectedImg captures the bare pointer. Killing them by owner keeps them
// from running on a destroyed square. When there is no runtime any more, there is no scheduler to
// tidy.
ClassicGameNum::~ClassicGameNum() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
}

// Binds the square to its node and card, but gives it no number: SetData has to follow before it
// can be played. A child missing from the template leaves an empty handle, which the later methods
// check for and skip.
void ClassicGameNum::Init(Engine::Node* trans, ClassicGameCard* card) {
    transform = trans ? trans->Handle() : Engine::NodeHandle();
    gameCard = card;
    numState = ENUM_GAME_NUM_STATE::None;
    if (trans) {
        const auto find = [this](std::string_view path) {
            const Engine::Node* node = FindChild(path);
            return node ? node->Handle() : Engine::NodeHandle();
        };
        selectedImg = find("img_selected");
        rewardImg = find("img_reward");
        itemImg = find("img_item");
        numTxt = find("txt_num");
        selectedNumTxt = find("img_selected/txt_num");
        hintTxt = find("txt_num_hint");
        hintImg = find("img_hint");
        badcallImg = find("img_badcall");
        // FontName is virtual, so each scene variant gets its own font on all three copies of the
        // number: the plain one, the hint and the one on the daub mark.
        for (Engine::NodeHandle* text : {&numTxt, &hintTxt, &selectedNumTxt}) {
            if (Engine::Node* node = text->Get(); node && node->Text()) {
                node->Text()->font = FontName();
            }
        }
    }
    DataInit();
    if (trans) {
        MyResourceManager& resources = Singleton<MyResourceManager>::Instance();
        // The callbacks capture nothing, so a load may finish after this square is gone. The
        // prefabs are registered under the same keys that PutItem and CollectEffect pass to
        // GetObj. A load without a prototype registers nothing.
        resources.Load(ITEM_REWARD, [](const std::shared_ptr<const Engine::Asset>& asset) {
            if (asset && asset->prototype) {
                Game().SetPrefab(ITEM_REWARD, asset->prototype);
            }
        });
        resources.Load(ITEM_COLLECTED, [](const std::shared_ptr<const Engine::Asset>& asset) {
            if (asset && asset->prototype) {
                Game().SetPrefab(ITEM_COLLECTED, asset->prototype);
            }
        });
    }
}

// Channels run from 0 to 1. The default hint colour is white with zero alpha and the hint colour
// is the same white in full, so tinting between them is a pure fade. Reset, HideHint and the bad
// call read these values, so they have to be set before SetData.
void ClassicGameNum::DataInit() {
    defaultColor = {0.122f, 0.161f, 0.255f, 1.0f};
    defaultHintColor = {1.0f, 1.0f, 1.0f, 0.0f};
    badcallColor = {0.651f, 0.09f, 0.09f, 1.0f};
    markedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    hintColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Puts the pictures, the prize and the daub state back to an untouched square. The number, tag,
// hint flag, bingo count and afterMarkState are not touched here; SetData sets those itself.
void ClassicGameNum::Reset() {
    if (Engine::Node* node = Root()) {
        node->SetActive(true);
        node->scale = {1.0f, 1.0f};
        node->anchoredPosition.x = 0.0f;
    }
    Show(selectedImg, false);
    Show(hintImg, false);
    Show(badcallImg, false);
    Show(rewardImg, false);
    Show(itemImg, false);
    Show(hintTxt, false);
    Show(numTxt, true);
    if (Engine::Node* node = numTxt.Get()) {
        node->color = defaultColor;
        node->scale = {1.0f, 1.0f};
    }
    if (Engine::Node* node = hintTxt.Get()) {
        node->color = defaultHintColor;
    }
    // This text is a child of img_selected, so it can stay active all the time: it comes into view
    // with the mark when MarkEffect activates its parent.
    if (Engine::Node* node = selectedNumTxt.Get()) {
        node->color = markedColor;
        node->scale = {1.0f, 1.0f};
        node->SetActive(true);
    }
    if (Engine::Node* node = itemImg.Get()) {
        node->scale = {1.0f, 1.0f};
        node->color = Engine::Color::White();
    }
    numState = ENUM_GAME_NUM_STATE::None;
    RewardType = ENUM_REWARD::None;
    RewardCount = 1.0f;
    collectEffected = false;
    bingoMarked = false;
    collected = false;
    ResetMark();
}

void ClassicGameNum::ResetMark() {
    SetSprite(selectedImg, MarkSprite());
    if (Engine::Node* node = selectedImg.Get()) {
        node->color = Engine::Color::White();
    }
}

// Tags come in counted from 1 and are stored from 0: tag 13 is kept as 12. AfterMark adds the 1
// back and hands the card 13, while a bad call hands it the stored 12. Keep the two bases apart
// when adding calls to the card.
void ClassicGameNum::SetData(int32_t tag, int32_t num) {
    Tag = tag - 1;
    Reset();
    CardNum = num;
    afterMarkState = 0;
    const std::string text = std::to_string(num);
    for (Engine::NodeHandle* handle : {&numTxt, &hintTxt, &selectedNumTxt}) {
        if (Engine::Node* node = handle->Get()) {
            node->SetText(text);
        }
    }
    bingoCount = 0;
    IsHint = false;
    // Taps are taken by the parent of the number's text. An existing listener is reused and its
    // handler replaced, so dealing new numbers to the same square does not make one tap count
    // twice. The handler holds a bare pointer, so the square has to outlive taps on that node.
    if (Engine::Node* node = numTxt.Get(); node && node->Parent()) {
        Engine::Node* button = node->Parent();
        Engine::ClickListener& click = button->Click() ? *button->Click() : button->AddClick();
        click.onClick = [this] { CheckClick(true); };
    }
}

// Only a manual attempt is checked against the called numbers; an automatic one is daubed without
// asking, so its caller must have chosen a valid number. False means already daubed. A bad call
// also returns true, so the result does not tell whether the daub succeeded, and the square stays
// open for another try.
bool ClassicGameNum::CheckClick(bool manual) {
    if (numState == ENUM_GAME_NUM_STATE::Marked) {
        return false;
    }
    MyGameManager& game = Game();
    if (manual && !game.CheckValidNum(CardNum)) {
        Engine::Log::Info("mark bad");
        game.PlaySound("sound_badcall");
        game.Note("bad call card " + std::to_string(gameCard ? gameCard->Tag : 0) + " num " + std::to_string(CardNum));
        game.UpdateSkillProgress(false);
        // An earlier bad call may be stopped halfway through its shrink or shake. The scale and
        // sideways offset are therefore put back to rest below before the new sequence starts.
        if (badcallSeq.IsActive()) {
            badcallSeq.Kill();
        }
        if (Engine::Node* node = Root()) {
            node->scale = {1.0f, 1.0f};
            node->anchoredPosition.x = 0.0f;
            if (Engine::Node* text = numTxt.Get()) {
                text->color = badcallColor;
            }
            // The closing callback works from copied handles and a copied colour and looks each
            // node up again when it runs. It comes after 0.15 + 0.05 + 0.15 + 0.5 = 0.85 seconds,
            // and then the red number and the cross go together.
            const Engine::NodeHandle self = transform;
            const Engine::NodeHandle text = numTxt;
            const Engine::NodeHandle cross = badcallImg;
            const Engine::Color back = defaultColor;
            badcallSeq = Sched().CreateSequence(this);
            badcallSeq.Append(Engine::NodeTweens::Scale(self, 0.9f, 0.15f))
                .AppendInterval(0.05f)
                .Append(Engine::NodeTweens::Scale(self, 1.0f, 0.15f))
                .AppendInterval(0.5f)
                .AppendCallback([self, text, cross, back] {
                    if (Engine::Node* t = text.Get()) {
                        t->color = back;
                    }
                    if (Engine::Node* square = self.Get()) {
                        square->anchoredPosition.x = 0.0f;
                    }
                    Show(cross, false);
                });
            // This has to come after badcallSeq is created, because the shake is inserted into
            // that same sequence.
            ShowBadCall();
        }
        if (gameCard) {
            gameCard->BadCall(Tag);
        }
        return true;
    }
    Engine::Log::Info("mark good");
    game.PlaySound("daub");
    Mark(manual, false, false);
    game.UpdateSkillProgress(true);
    return true;
}

// Does not check whether the square is already daubed; CheckClick does that before calling. The
// state becomes Marked first, so whatever the card does in the calls below already sees this
// square as daubed. CollectEffect has to run before the prize is cleared, since it picks its icon
// from RewardType.
void ClassicGameNum::Mark(bool manual, bool by_item, bool /*by_init*/) {
    numState = ENUM_GAME_NUM_STATE::Marked;
    Show(rewardImg, false);
    Show(itemImg, false);
    MyGameManager& game = Game();
    if (game.Noting()) {
        game.Note("daub card " + std::to_string(gameCard ? gameCard->Tag : 0) + " num " + std::to_string(CardNum) +
                  (manual ? " tap" : " auto"));
    }
    MarkEffect();
    CollectEffect();
    // The prize is handed over once: the flag is cleared again only by Reset or by a new prize in
    // PutItem. A cash square raised to three passes Cash and 3.0, then falls back to None and 1.0.
    // A square without a prize still reports to the card, with None.
    if (!collected) {
        collected = true;
        if (gameCard) {
            gameCard->CollectNum(manual, RewardType, RewardCount);
        }
        RewardType = ENUM_REWARD::None;
        RewardCount = 1.0f;
    }
    AfterMark(manual, by_item);
    game.RefreshSwitchLight();
}

// Once afterMarkState is 1, ShowHint refuses to start, and it stays so until SetData deals a new
// number. The state is settled before the card is told, so the card finds the hint already gone.
void ClassicGameNum::AfterMark(bool manual, bool by_item) {
    IsHint = false;
    afterMarkState = 1;
    HideHint();
    if (gameCard) {
        gameCard->AfterMarkNum(Tag + 1, manual, by_item);
    }
}

// The flag is set before the text is looked up, so a square without a screen object still counts
// as hinted. A second call while the hint is on is ignored, which keeps two blink sequences from
// running at once. The delay is not used.
void ClassicGameNum::ShowHint(float /*delay*/) {
    if (afterMarkState == 1 || IsHint) {
        return;
    }
    IsHint = true;
    Engine::Node* text = hintTxt.Get();
    if (!text) {
        return;
    }
    text->SetActive(true);
    text->color = defaultHintColor;
    // The ring round the square blinks with the number, and never quite goes, so a called number is found at a
    // glance whenever the player looks.
    if (Engine::Node* ring = hintImg.Get()) {
        ring->SetActive(true);
        ring->alpha = HINT_RING_LOW_ALPHA;
    }
    // Each Join runs alongside the Append before it, so number and ring brighten together for 0.3
    // seconds, dim for 0.3 and rest for 0.5: one blink every 1.1 seconds. It loops without end, so
    // HideHint has to kill it.
    hintSeq = Sched().CreateSequence(this);
    hintSeq.Append(Engine::NodeTweens::Tint(hintTxt, hintColor, 0.3f))
        .Join(Engine::NodeTweens::Fade(hintImg, 1.0f, 0.3f))
        .Append(Engine::NodeTweens::Tint(hintTxt, defaultHintColor, 0.3f))
        .Join(Engine::NodeTweens::Fade(hintImg, HINT_RING_LOW_ALPHA, 0.3f))
        .AppendInterval(0.5f)
        .SetLoops(-1);
}

// May be called with no hint showing, as every daub does through AfterMark. It also returns the
// number to its default colour, so a daub made while a bad call is still red clears the red at
// once.
void ClassicGameNum::HideHint() {
    IsHint = false;
    if (hintSeq.IsActive()) {
        hintSeq.Kill();
    }
    hintSeq = {};
    Show(hintTxt, false);
    Show(hintImg, false);
    if (Engine::Node* node = numTxt.Get()) {
        node->color = defaultColor;
    }
}

// Shows the collected prize's icon over the square, at most once between resets. The flag is set
// before the nodes are checked, so a square that could not show the effect does not try again.
// Kinds without a case of their own use the coin icon.
void ClassicGameNum::CollectEffect() {
    if (RewardType == ENUM_REWARD::None || collectEffected) {
        return;
    }
    collectEffected = true;
    Engine::Node* root = gameCard ? gameCard->CollectRoot.Get() : nullptr;
    if (!root || !Root()) {
        return;
    }
    MyGameManager& game = Game();
    Engine::Node* effect = game.GetObj(ITEM_COLLECTED, root);
    if (!effect) {
        return;
    }
    effect->SetWorldPosition(Root()->WorldPosition());
    const char* sprite = "Common/icon_coin";
    switch (RewardType) {
    case ENUM_REWARD::Cash:
        sprite = "Common/icon_cash2";
        break;
    case ENUM_REWARD::Wheel:
        sprite = "Common/icon_wheel";
        break;
    case ENUM_REWARD::LuckyClover:
        sprite = "Common/icon_clover";
        break;
    default:
        break;
    }
    if (Engine::Node* item = effect->Find("img_item"); item && item->Image()) {
        item->Image()->sprite = sprite;
    }
    game.ReleaseObj(ITEM_COLLECTED, effect, 0.7f);
}

// Plays the pooled effect at the prize icon's place. The object goes back to the pool when its
// clip completes; one without a clip is returned at once, as no completion would ever release it.
void ClassicGameNum::PlayCardEffect(Engine::Node* parent) {
    MyGameManager& game = Game();
    Engine::Node* effect = parent ? game.GetObj(CARD_EFFECT, parent) : nullptr;
    if (!effect) {
        return;
    }
    if (Engine::Node* at = rewardImg.Get()) {
        effect->SetWorldPosition(at->WorldPosition());
    }
    if (effect->Clip()) {
        const Engine::NodeHandle handle = effect->Handle();
        effect->Clip()->onComplete = [handle](const std::string&) {
            if (Engine::Node* node = handle.Get()) {
                Singleton<MyGameManager>::Instance().ReleaseObj(CARD_EFFECT, node, 0.0f);
            }
        };
        Engine::ClipPlayer::Play(*effect, CARD_EFFECT_CLIP, false);
    } else {
        game.ReleaseObj(CARD_EFFECT, effect, 0.0f);
    }
}

// The mark starts at zero scale, waits 0.16 seconds and grows for 0.16, so it is full after 0.32.
// The plain number below is hidden when the ring effect ends, and the mark carries its own copy of
// the number from then on.
void ClassicGameNum::MarkEffect() {
    Engine::Node* mark = selectedImg.Get();
    if (!mark) {
        return;
    }
    mark->SetActive(true);
    mark->scale = {0.0f, 0.0f};
    Engine::Node* text = numTxt.Get();
    Engine::Node* effect = text ? Game().GetObj(CARD_EFFECT, text) : nullptr;
    if (effect) {
        // The ring spreads from the middle of the square, where the daub lands.
        effect->SetWorldPosition(text->WorldPosition());
        const Engine::NodeHandle effectHandle = effect->Handle();
        const Engine::NodeHandle textHandle = numTxt;
        auto done = [effectHandle, textHandle](const std::string&) {
            if (Engine::Node* node = effectHandle.Get()) {
                Singleton<MyGameManager>::Instance().ReleaseObj(CARD_EFFECT, node, 0.0f);
            }
            if (Engine::Node* t = textHandle.Get()) {
                t->SetActive(false);
            }
        };
        // If the clip is missing or does not start, the finishing step is run directly. Either way
        // the effect returns to the pool and the plain number is hidden.
        if (effect->Clip() && Engine::ClipPlayer::Play(*effect, CARD_EFFECT_CLIP, false)) {
            effect->Clip()->onComplete = done;
        } else {
            done(CARD_EFFECT_CLIP);
        }
    } else if (text) {
        text->SetActive(false);
    }
    markSeq_ = Sched().CreateSequence(this);
    markSeq_.AppendInterval(0.16f).Append(Engine::NodeTweens::Scale(selectedImg, 1.0f, 0.16f));
}

// bingoMarked is set at once, even without animation, so rules that read it need not wait. The
// sprite, the sound and bingoCount change only in the delayed call. Counts add up: a square lit by
// two calls of one bingo each ends with 2.
void ClassicGameNum::UpdateSelectedImg(int32_t /*bingo_patterns_matched*/, float delay, int32_t bingo_count,
                                       bool animate, bool is_play_audio) {
    // The number stays on the highlight: the player sees which numbers made the bingo.
    bingoMarked = true;
    if (!animate) {
        return;
    }
    Sched().DelayedCall(
        delay + 0.01f,
        [this, bingo_count, is_play_audio] {
            bingoCount += bingo_count;
            if (is_play_audio) {
                Game().PlaySound("sound_bingo");
            }
            SetSprite(selectedImg, HighlightSprite());
            if (Engine::Node* mark = selectedImg.Get()) {
                // If the daub's grow is still running, it would go on setting the same scale and
                // fight with the pop, so it is stopped first.
                if (markSeq_.IsActive()) {
                    markSeq_.Kill();
                }
                mark->SetActive(true);
                mark->scale = {BINGO_POP_SCALE, BINGO_POP_SCALE};
                markSeq_ = Sched().CreateSequence(this);
                markSeq_.Append(Engine::NodeTweens::Scale(selectedImg, 1.0f, BINGO_POP_SECONDS, Engine::Ease::OutBack));
            }
        },
        this);
}

// A square can take a new prize only while it is undaubed and carries none.
bool ClassicGameNum::Available() const {
    return numState != ENUM_GAME_NUM_STATE::Marked && RewardType == ENUM_REWARD::None;
}

// Finds an undaubed square whose prize of this kind has not been raised yet. The exact comparison
// works because counts are assigned as constants and never calculated: a coin square at 1.5 no
// longer qualifies.
bool ClassicGameNum::Available(ENUM_REWARD type) const {
    return numState != ENUM_GAME_NUM_STATE::Marked && RewardType == type && RewardCount == 1.0f;
}

const char* ClassicGameNum::RewardSprite(ENUM_REWARD item) {
    switch (item) {
    case ENUM_REWARD::Coin:
        return "CardItems/icon_coin";
    case ENUM_REWARD::Cash:
        return "CardItems/icon_cash";
    case ENUM_REWARD::LuckyClover:
        return "CardItems/icon_clover";
    case ENUM_REWARD::Wheel:
        return "CardItems/icon_spin";
    default:
        return "";
    }
}

// Multipliers of 1.5 and 2 share the middle icon, and 3 gets the top one. Only coins and cash have
// raised icons.
const char* ClassicGameNum::RaisedSprite(ENUM_REWARD item, float count) {
    const bool middle = count > 1.0f && count < 3.0f;
    if (item == ENUM_REWARD::Coin) {
        return middle ? "CardItems/icon_coin2" : "CardItems/icon_coin3";
    }
    if (item == ENUM_REWARD::Cash) {
        return middle ? "CardItems/icon_cash2" : "CardItems/icon_cash3";
    }
    return "";
}

// The prize is stored before any picture is touched, so a square without an icon node still holds
// it and pays it out on a daub. With `anim` an icon drops onto the square and `effect` is not
// looked at; otherwise the printed icon fades in, after the card effect if that was asked for.
void ClassicGameNum::PutItem(ENUM_REWARD item, Engine::Node* parent, float delay, bool anim, bool effect) {
    const char* sprite = RewardSprite(item);
    if (*sprite == '\0') {
        return;
    }
    collected = false;
    RewardType = item;
    RewardCount = 1.0f;
    if (Game().Noting()) {
        Game().Note("prize card " + std::to_string(gameCard ? gameCard->Tag : 0) + " num " + std::to_string(CardNum) +
                    " " + std::to_string(static_cast<int>(item)));
    }
    Engine::Node* image = rewardImg.Get();
    if (!image) {
        return;
    }
    SetSprite(rewardImg, sprite);
    image->SetActive(true);
    image->scale = {0.8f, 0.8f};
    image->alpha = 0.0f;
    const Engine::NodeHandle imageHandle = rewardImg;
    if (anim) {
        MyGameManager& game = Game();
        Engine::Node* flying = parent ? game.GetObj(ITEM_REWARD, parent) : nullptr;
        Engine::SequenceHandle seq = Sched().CreateSequence(this);
        if (flying) {
            flying->scale = {1.0f, 1.0f};
            if (Engine::Node* icon = flying->Find("img_icon"); icon && icon->Image()) {
                icon->Image()->sprite = sprite;
            } else if (flying->Image()) {
                flying->Image()->sprite = sprite;
            }
            // Placing the flying icon by world position first lets its anchored position be read
            // as the landing point in its own parent's coordinates. It is then lifted 100 units
            // and falls back to that point.
            flying->SetWorldPosition(image->WorldPosition());
            const Engine::Vec2 target = flying->anchoredPosition;
            flying->anchoredPosition = target + Engine::Vec2{0.0f, 100.0f};
            const Engine::NodeHandle flyingHandle = flying->Handle();
            seq.AppendInterval(delay).Append(Engine::NodeTweens::AnchorPos(flyingHandle, target, 0.45f));
            seq.AppendCallback([flyingHandle] {
                if (Engine::Node* node = flyingHandle.Get()) {
                    Singleton<MyGameManager>::Instance().ReleaseObj(ITEM_REWARD, node, 0.0f);
                }
            });
        } else {
            // With no flying icon, the wait covers the 0.45 seconds its fall would take, so the
            // printed icon appears at the same moment either way. With a delay of 0.2 the fade
            // starts at 0.65 and ends at 0.9 seconds.
            seq.AppendInterval(delay + 0.45f);
        }
        seq.Append(Engine::NodeTweens::Fade(imageHandle, REWARD_ICON_ALPHA, 0.25f));
        return;
    }
    if (effect) {
        PlayCardEffect(gameCard ? gameCard->markRoot.Get() : nullptr);
    }
    // This path does not use `delay`: the icon waits a fixed half second and then fades in.
    Engine::SequenceHandle seq = Sched().CreateSequence(this);
    seq.AppendInterval(0.5f).Append(Engine::NodeTweens::Fade(imageHandle, REWARD_ICON_ALPHA, 0.25f));
}

void ClassicGameNum::ShowBadCall() {
    if (Engine::Node* cross = badcallImg.Get()) {
        cross->SetActive(true);
        cross->scale = {0.3f, 0.3f};
        Engine::SequenceHandle pop = Sched().CreateSequence(this);
        pop.Append(Engine::NodeTweens::Scale(badcallImg, 1.0f, 0.15f, Engine::Ease::OutBack));
    }
    // A sideways shake that dies away where the square belongs, as part of the bad call's own sequence (a new
    // bad call stops it with the rest).
    const Engine::NodeHandle self = transform;
    // The sine makes three full swings as t goes from 0 to 1, while the factor 1 - t shrinks them
    // to nothing. The first peak, at t = 1/12, is 7 × 11/12, about 6.4 units, and at t = 1 the
    // offset is zero. Inserted at time zero, it runs alongside the shrink.
    badcallSeq.Insert(0.0f, Engine::Tween::Custom(
                                BADCALL_SHAKE_SECONDS,
                                [self](float t) {
                                    if (Engine::Node* node = self.Get()) {
                                        node->anchoredPosition.x =
                                            BADCALL_SHAKE_PIXELS * (1.0f - t) * std::sin(t * 6.0f * 3.14159265f);
                                    }
                                },
                                Engine::Ease::Linear));
}

// Clover and wheel squares keep the icon they were printed with.
void ClassicGameNum::ShowRaisedIcon() {
    if (RewardType == ENUM_REWARD::Coin || RewardType == ENUM_REWARD::Cash) {
        SetSprite(rewardImg, RaisedSprite(RewardType, RewardCount));
    }
}

void ClassicGameNum::UpdateRewardBySkill(const std::string& name) {
    PlayCardEffect(gameCard ? gameCard->CollectRoot.Get() : nullptr);
    float multiplier = 0.0f;
    ENUM_REWARD kind = ENUM_REWARD::None;
    if (name == "skill_icon_midcoin") {
        multiplier = 1.5f;
        kind = ENUM_REWARD::Coin;
    } else if (name == "skill_icon_2coin") {
        multiplier = 2.0f;
        kind = ENUM_REWARD::Coin;
    } else if (name == "skill_icon_3coin") {
        multiplier = 3.0f;
        kind = ENUM_REWARD::Coin;
    } else if (name == "skill_icon_midticket") {
        multiplier = 1.5f;
        kind = ENUM_REWARD::Cash;
    } else if (name == "skill_icon_2ticket") {
        multiplier = 2.0f;
        kind = ENUM_REWARD::Cash;
    } else if (name == "skill_icon_3ticket") {
        multiplier = 3.0f;
        kind = ENUM_REWARD::Cash;
    }
    // A power-up works only on its own kind of prize; a coin multiplier leaves the count of a cash
    // square alone. The multiplier replaces the count and is not multiplied into it, so 1.5
    // followed by 2 gives 2, not 3.
    if (kind != ENUM_REWARD::None && RewardType == kind) {
        RewardCount = multiplier;
        if (Game().Noting()) {
            Game().Note("raise card " + std::to_string(gameCard ? gameCard->Tag : 0) + " num " +
                        std::to_string(CardNum) + " x" + std::to_string(multiplier).substr(0, 3));
        }
    }
    ShowRaisedIcon();
}

// As with the power-ups, the slot result sets the count outright, and only when its kind matches
// the printed prize. The raised count is paid later, when Mark passes it to the card.
void ClassicGameNum::UpdateRewardBySlots(ENUM_REWARD type) {
    if (RewardType == ENUM_REWARD::Coin) {
        if (type == ENUM_REWARD::DoubleCoin) {
            RewardCount = 2.0f;
        } else if (type == ENUM_REWARD::TripleCoin) {
            RewardCount = 3.0f;
        }
    } else if (RewardType == ENUM_REWARD::Cash) {
        if (type == ENUM_REWARD::DoubleCash) {
            RewardCount = 2.0f;
        } else if (type == ENUM_REWARD::TripleCash) {
            RewardCount = 3.0f;
        }
    }
    ShowRaisedIcon();
}

} // namespace Zembrin
