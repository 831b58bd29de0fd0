// The three reels of the slot machine: one shared strip of 21 symbols, four pictures a reel that slide down one
// row per step, the spin's timeline (wait, speed up, hold, slow down) and the stop of each reel on its target in
// the middle row. The reels run with or without pictures: without a node they keep the same state, so the
// landing rules can be driven directly, as fast as the machine allows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Enums.h"
#include "config/DrawSource.h"
#include "engine/core/Node.h"
#include "ui/UICommon.h"

namespace Zembrin {

class SlotsNode : public UICommon {
public:
    static constexpr int32_t REEL_COUNT = 3;
    static constexpr int32_t IMAGES_PER_REEL = 4;
    static constexpr int32_t circularLength = 21;
    // The strip every reel shows, top to bottom in the order symbols enter.
    static const std::array<ENUM_REWARD, circularLength> circularList;
    // The five rows a picture passes, top to bottom; symbols are 106 units apart and the middle row is 0.
    static constexpr std::array<float, 5> elementPos{212.0f, 106.0f, 0.0f, -106.0f, -212.0f};
    static constexpr float ROW_HEIGHT = 106.0f;

    // The timeline of a spin, in seconds from StartSlots: the reels start after SPIN_DELAY, speed up from 3 to
    // 20 steps a second over RAMP_SECONDS, hold for HOLD_SECONDS, slow to 8 over RAMP_SECONDS; then reel 0
    // starts looking for its target, and each later reel STOP_TO_NEXT after the one before it has stopped.
    static constexpr float SPIN_DELAY = 0.5f;
    static constexpr float RAMP_SECONDS = 0.5f;
    static constexpr float HOLD_SECONDS = 1.0f;
    static constexpr int32_t START_SPEED = 3;
    static constexpr int32_t TOP_SPEED = 20;
    static constexpr int32_t SLOW_SPEED = 8;
    static constexpr float STOP_TO_NEXT = 0.21f;
    static constexpr float LAST_STOP_TO_END = 0.32f;
    // The little drop of a stopping reel: down and back up by this much, each leg this long.
    static constexpr float BOUNCE_DISTANCE = 15.0f;
    static constexpr float BOUNCE_SECONDS = 0.16f;
    // Steps a reel still takes once it is slowing and not yet seen its target: the target enters at the top
    // and two more symbols follow, which brings it to the middle row.
    static constexpr int32_t MOVES_TO_STOP = 3;
    // Every symbol is shown in a square of this size (the icons share one drawing grid).
    static constexpr float SYMBOL_SIZE = 92.0f;

    // Gives the symbol reel `col` must stop on; asked when a spin starts.
    using TargetFunction = std::function<ENUM_REWARD(int32_t col)>;
    using SoundFunction = std::function<void(const std::string& name)>;

    // `mask` is the reels' window ("node_main/node_mask", holding "node_column_1" to "node_column_3" with four
    // pictures each); null runs the reels without pictures. `random` places each reel's first symbol.
    SlotsNode(Engine::Node* mask, TargetFunction targets, std::function<void()> onEnd, DrawSource random);
    ~SlotsNode() override;
    SlotsNode(const SlotsNode&) = delete;
    SlotsNode& operator=(const SlotsNode&) = delete;

    // Runs the reels once; when the last one has stopped (and settled) the end action runs. A spin already
    // running starts over.
    void StartSlots();
    // Advances the reels by the frame time. Long frames are cut at every step of every reel and every point of
    // the timeline, so each symbol that enters is counted and each reel stops on the step it reached.
    void Update(float deltaTime);

    // The picture of a symbol ("Common/icon_coin"); a kind outside the pool shows the coin.
    std::string GetRewardSprite(ENUM_REWARD type) const;

    // --- state, for the panel and for tests ---
    bool IsRunning() const { return running_; }
    // True once a reel has stopped in this spin.
    bool IsStopped(int32_t col) const;
    // The symbol reel `col` shows at the height `y` (one of the rows; the middle row is 0), or None when no
    // picture is there.
    ENUM_REWARD SymbolAt(int32_t col, float y) const;
    std::array<ENUM_REWARD, REEL_COUNT> MiddleRow() const;
    // Where picture `k` of reel `col` sits in its column (before the stop's bounce).
    float ImageY(int32_t col, int32_t k) const;
    ENUM_REWARD Target(int32_t col) const { return targetIndex[static_cast<size_t>(col)]; }

    // The current speed in steps per second.
    float animSpeed = 0.0f;
    std::array<int32_t, REEL_COUNT> currentIndex{};
    std::array<float, REEL_COUNT> progress{};
    std::array<int32_t, REEL_COUNT> lastCountUp{};
    std::array<ENUM_REWARD, REEL_COUNT> targetIndex{};
    std::array<bool, REEL_COUNT> isSlowToTarget{};
    // Steps left before each reel stops (0: stopped); empty before the first start and until the reels move.
    std::vector<int32_t> isMove;
    // Plays the reels' sounds ("slots_spin", "slots_stop"); may be empty.
    SoundFunction playSound;

private:
    struct Picture {
        std::string sprite;
        float scale = 1.0f;
    };

    void BuildReels();
    // Picture k of reel c shows the next symbol of the strip; a slowing reel counts towards its stop.
    void TakeNext(int32_t c, int32_t k);
    // One step of reel c: the next picture wraps to the top and takes the next symbol.
    void Cross(int32_t c);
    void StopReel(int32_t c);
    void RunDueEvents();
    double NextEventTime() const;
    // The speed at the spin's clock (whole steps per second).
    int32_t SpeedAt(double clock) const;
    void Place(int32_t c);
    void ShowSymbol(int32_t c, int32_t k);
    void Bounce(int32_t c);

    TargetFunction targets_;
    std::function<void()> onEnd_;
    DrawSource random_;

    std::map<ENUM_REWARD, Picture> elementSprite;
    std::array<std::array<Engine::NodeHandle, IMAGES_PER_REEL>, REEL_COUNT> circularImageList;
    // What each picture shows, whether or not it is drawn.
    std::array<std::array<ENUM_REWARD, IMAGES_PER_REEL>, REEL_COUNT> shown_{};
    // Whole steps taken in the current round of four, and the fraction of the next one.
    std::array<int32_t, REEL_COUNT> step_{};
    std::array<double, REEL_COUNT> fraction_{};
    std::array<float, REEL_COUNT> bounce_{};

    bool running_ = false;
    double clock_ = 0.0;
    bool moving_ = false;
    std::array<double, REEL_COUNT> slowAt_{};
    double endAt_ = -1.0;
};

} // namespace Zembrin
