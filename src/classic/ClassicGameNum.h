// One square of a classic card: its number, daubing and bad calls, the blinking hint, the prize printed on it
// and the bingo highlight. The scene variants differ only in their pictures.
#pragma once

#include <cstdint>
#include <string>

#include "app/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Scheduler.h"
#include "round/GameNum.h"

namespace Zembrin {

class ClassicGameCard;

class ClassicGameNum : public GameNum {
public:
    static constexpr const char* ITEM_REWARD = "Items/ClassicGame/ItemReward";
    static constexpr const char* ITEM_COLLECTED = "Items/ClassicGame/ItemCollected";
    static constexpr const char* CARD_EFFECT = "card_effect";
    static constexpr const char* CARD_EFFECT_CLIP = "dianji";
    // A prize icon, small in its corner, shows in full once it has landed.
    static constexpr float REWARD_ICON_ALPHA = 1.0f;
    // A bad call: the square shakes sideways this far and this long, and its red cross shows as long as the
    // number stays red.
    static constexpr float BADCALL_SHAKE_PIXELS = 7.0f;
    static constexpr float BADCALL_SHAKE_SECONDS = 0.35f;
    // A square of a new bingo pops from this scale as it lights.
    static constexpr float BINGO_POP_SCALE = 1.3f;
    static constexpr float BINGO_POP_SECONDS = 0.25f;
    // The hint's ring stays at least this visible between its blinks.
    static constexpr float HINT_RING_LOW_ALPHA = 0.45f;

    ClassicGameNum() = default;
    ~ClassicGameNum() override;
    ClassicGameNum(const ClassicGameNum&) = delete;
    ClassicGameNum& operator=(const ClassicGameNum&) = delete;

    Engine::Color defaultColor;
    Engine::Color defaultHintColor;
    Engine::Color badcallColor;
    Engine::Color markedColor;
    Engine::Color hintColor;
    ENUM_GAME_NUM_STATE numState = ENUM_GAME_NUM_STATE::None;
    Engine::NodeHandle selectedImg;
    Engine::NodeHandle rewardImg;
    Engine::NodeHandle itemImg;
    Engine::NodeHandle numTxt;
    Engine::NodeHandle selectedNumTxt;
    Engine::NodeHandle hintTxt;
    // The ring round a called number not yet daubed ("img_hint"), and the bad call's cross ("img_badcall").
    Engine::NodeHandle hintImg;
    Engine::NodeHandle badcallImg;
    bool bingoMarked = false;
    bool collected = false;
    bool collectEffected = false;
    int32_t afterMarkState = 0;
    int32_t bingoCount = 0;
    Engine::SequenceHandle badcallSeq;
    ClassicGameCard* gameCard = nullptr;
    int32_t Tag = 0;
    int32_t CardNum = 0;
    ENUM_REWARD RewardType = ENUM_REWARD::None;
    float RewardCount = 1.0f;
    bool IsHint = false;
    Engine::SequenceHandle hintSeq;

    // `trans` is the square's node (none: a square without a screen object).
    virtual void Init(Engine::Node* trans, ClassicGameCard* card);
    virtual void DataInit();
    virtual void Reset();
    virtual void ResetMark();
    virtual void SetData(int32_t tag, int32_t num);
    // A daub attempt; true when the square was not daubed before.
    virtual bool CheckClick(bool manual);
    virtual void Mark(bool manual, bool by_item, bool by_init);
    virtual void AfterMark(bool manual, bool by_item);
    virtual void ShowHint(float delay);
    virtual void HideHint();
    virtual void CollectEffect();
    virtual void MarkEffect();
    virtual void UpdateSelectedImg(int32_t bingo_patterns_matched, float delay, int32_t bingo_count, bool animate,
                                   bool is_play_audio);
    virtual bool Available() const;
    virtual bool Available(ENUM_REWARD type) const;
    virtual void PutItem(ENUM_REWARD item, Engine::Node* parent, float delay, bool anim, bool effect);
    // Raises the square's prize by the multiplier power-up `skill` (its name as it was when it fired: the next
    // power-up may have been drawn by the time its icon lands here).
    virtual void UpdateRewardBySkill(const std::string& skill);
    virtual void UpdateRewardBySlots(ENUM_REWARD type);

    bool RightMarked() const { return numState == ENUM_GAME_NUM_STATE::Marked; }
    // The scene whose pictures the square shows, and its bingo highlight sprite ("ClassicGame/icon_reward1").
    virtual int32_t SceneNumber() const { return 1; }
    virtual const char* HighlightSprite() const { return "ClassicGame/icon_reward1"; }
    virtual const char* MarkSprite() const { return "ClassicGame/icon_mark_1"; }
    virtual const char* FontName() const { return "Fonts/classicscene_1"; }

    // The prize icon of a kind ("CardItems/icon_coin"); empty for a kind that prints nothing.
    static const char* RewardSprite(ENUM_REWARD item);
    // The raised icon of a coin or cash square with that multiplier.
    static const char* RaisedSprite(ENUM_REWARD item, float count);

private:
    void ShowRaisedIcon();
    // The bad call's look: the cross, and the square shaken sideways back to its place.
    void ShowBadCall();
    // The daub mark's grow, stopped when a bingo lights the mark before it has grown.
    Engine::SequenceHandle markSeq_;
    void PlayCardEffect(Engine::Node* parent);
};

} // namespace Zembrin
