// A classic 5-by-5 card: its squares laid out by tag, daubing and hints, the prizes printed on its squares,
// bingo detection and effects, the slot results and the power-ups on it. The scene variants differ only in their
// template and pictures.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classic/ClassicGameNum.h"
#include "round/GameCard.h"

namespace Zembrin {

class ClassicGameCard : public GameCard {
public:
    // The card of a classic scene (1 to 3 have their own templates and squares; any other gets the plain card).
    static std::shared_ptr<GameCard> ForScene(int32_t sceneId);
    // How long a bingo is celebrated (its display with its burst, while the pattern lights) before its slot spins
    // are owed and the slot machine opens.
    static constexpr float BINGO_CELEBRATION_SECONDS = 1.5f;
    // The pattern lights first; the display bursts this much later, with the bingo's sound.
    static constexpr float BINGO_BURST_DELAY = 0.4f;
    // A finished card's display then gives way to the ribbon on its header over this long.
    static constexpr float FULL_HOUSE_SETTLE_SECONDS = 0.3f;

    ClassicGameCard() = default;
    ~ClassicGameCard() override;
    ClassicGameCard(const ClassicGameCard&) = delete;
    ClassicGameCard& operator=(const ClassicGameCard&) = delete;

    std::vector<int32_t> createdNum;
    std::vector<int32_t> allNums;
    std::vector<std::unique_ptr<ClassicGameNum>> allCardNums;
    std::vector<int32_t> matchedPatterns;
    std::vector<int32_t> bingoedPatterns;
    int32_t currentBingos = 0;
    Engine::NodeHandle bingoRoot;
    Engine::NodeHandle markRoot;
    Engine::NodeHandle CollectRoot;

    void Init(Engine::Node* parent, int32_t index) override;
    void Reset() override;
    void SetData(int32_t tag, const std::vector<int32_t>& nums) override;
    void Hint(int32_t num, float delay) override;
    void FinishBingo(int32_t& bingo_count, int32_t& blackout_count) override;
    void PutItem(ENUM_REWARD item, int32_t count, float delay) override;
    void AutoDuab(int32_t tempNewBallNum) override;
    void UpdateRewardBySlots(ENUM_REWARD type) override;
    void HideHint() override;
    void HideBingoEffect() override;
    bool AddRewardBySkill(Engine::Vec2 pos) override;
    bool UseFreeDaubSkill(Engine::Vec2 pos) override;
    bool UpdateRewardBySkill(Engine::Vec2 pos) override;
    bool HasHintNum() override;
    virtual void EffectBingo(int32_t bingo, int32_t singleBingo);
    virtual void EffectFullHouse();

    void BadCall(int32_t tag);
    void AfterMarkNum(int32_t tag, bool manual, bool by_item);
    void CheckBingo();
    void CollectNum(bool manual, ENUM_REWARD reward, float rewardCount);
    // The square of a tag from 1, or null.
    ClassicGameNum* Square(int32_t tag) const;

    // The scene variant's card template and its square.
    virtual const char* TemplatePath() const { return "Items/ClassicGame/Card1"; }
    virtual std::unique_ptr<ClassicGameNum> NewNum() const { return std::make_unique<ClassicGameNum>(); }
    virtual const char* BingoAnimation(int32_t bingo) const;

private:
    // One bingo's display under the card's bingo root; `over` once its celebration has ended, so a display whose
    // template arrives late is not placed at all.
    struct Celebration {
        Engine::NodeHandle node;
        bool over = false;
    };
    // Shows the display of bingo `bingo` (1, 2, or 3 for the finishing one) with its burst, or tells the screen
    // when the card is not on it.
    void Celebrate(int32_t bingo, const std::shared_ptr<Celebration>& celebration);
    // The finished card's display: the burst goes and the ribbon on the card's header stays.
    static void SettleFullHouse(Engine::Node& display);
    void Build(Engine::Node* copy, int32_t index);
    // A pooled prize icon under the card's bingo root at `pos` (the power-up icon's place), showing `sprite`.
    Engine::Node* FlyingIcon(Engine::Vec2 pos, const std::string& sprite, float scale);
    void Fly(Engine::Node* icon, const ClassicGameNum& target, float seconds, float toScale,
             std::function<void()> onArrival);
    // The squares `keep` keeps, in tag order, in a list reused from call to call (valid until the next call).
    std::vector<ClassicGameNum*>& Squares(const std::function<bool(const ClassicGameNum&)>& keep);
    std::vector<ClassicGameNum*> scratch_;
    Engine::NodeHandle bingoEffect_;
    // Loads that arrive after the card is gone find this expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Zembrin
