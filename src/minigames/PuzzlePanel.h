// The puzzle-box screen where the player spends lucky clovers: nine closed boxes, each opened with one clover to
// reveal a prize drawn at that moment (coins, cash, card tickets, a fruit, a puzzle piece or nothing). Opened boxes
// keep their prize tokens, also across closing the screen and restarting the game, until all nine are open; then
// a fresh set starts. Above the boxes a banner scrolls the collections' pictures, below them a list shows each
// collection's progress. With no clover left a video refills three, at most twenty times a day. Opening the
// screen pauses a running round, closing it (the top bar's quit button or the back key) resumes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RecurWrapScroll;

class PuzzlePanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/PuzzlePanel";
    static constexpr int32_t BOX_COUNT = 9;
    // Where the collections list goes when a banner advert covers the bottom of the screen.
    static constexpr float PROGRESS_Y_WITH_BANNER = 200.0f;
    // Seconds the no-clover hint stays up.
    static constexpr float TIPS_SECONDS = 2.0f;
    // The clover refill by video: how many clovers, and how many refills a day.
    static constexpr int32_t CLOVERS_BY_ADS = 3;
    static constexpr int32_t MAX_CLOVER_ADS_PER_DAY = 20;
    // A new token: the light turns this far while it shows, the token pops in, and this long after its pop the
    // set is checked for completion (so the ninth token is seen before the grid closes).
    static constexpr float LIGHT_TURN_DEGREES = 100.0f;
    static constexpr float LIGHT_SECONDS = 3.0f;
    static constexpr float POP_SCALE = 1.2f;
    static constexpr float POP_GROW_SECONDS = 0.33f;
    static constexpr float POP_SETTLE_SECONDS = 0.16f;
    static constexpr float CLEAR_CHECK_SECONDS = 3.0f;
    // The clover video button's pulse.
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 1.2f;
    // The scale each prize picture shows at on its token.
    static constexpr float COIN_ICON_SCALE = 0.8f;
    static constexpr float CASH_ICON_SCALE = 1.0f;
    static constexpr float TICKET_ICON_SCALE = 0.7f;
    static constexpr float FRUIT_ICON_SCALE = 1.0f;
    static constexpr float PUZZLE_ICON_SCALE = 0.7f;

    // The dialogs the screen opens (the reward dialog, the received notice and the message box). NewPanel() binds
    // the real ones; tests bind recorders.
    using Dialogs = DialogOpeners;

    // Opens the screen on the popup layer.
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<PuzzlePanel> NewPanel(Dialogs dialogs);

    // --- nodes ---
    std::vector<Engine::NodeHandle> boxBtns; // "node_box/btn_1".."btn_9"; box index = number - 1
    Engine::NodeHandle rewardNode;           // "node_reward": the parent of the prize tokens
    Engine::NodeHandle cloverCountTxt;       // "node_clover/txt_count"
    Engine::NodeHandle adsBtn;               // "btn_ads": the clover video
    Engine::NodeHandle noBtn;                // "btn_no": hidden and never shown
    Engine::NodeHandle tipsNode;             // "node_tips": the no-clover hint
    Engine::SequenceHandle tipsSeq;
    std::unique_ptr<RecurWrapScroll> progressScroll; // the collections list on "node_progress"

    // --- the prize banner ---
    std::vector<Engine::NodeHandle> prizeList; // one picture per configured puzzle
    float prizeSpace = 165.0f;                 // units between two pictures
    float prizeSpeed = 50.0f;                  // units per second
    float prizeEndPos = 0.0f;                  // world x of "end_pos", where a picture jumps back to the left
    bool startLoop = false;                    // the banner moves once a picture has loaded

    PuzzlePanel();
    ~PuzzlePanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // Opens box `index` (0..8): with a clover, spends it, draws the prize, offers it and places its token;
    // without one, shows the hint.
    void OnBoxClick(int32_t index);
    // Places the prize token of box `index`. `init`: rebuilding a box opened earlier (nothing is recorded);
    // otherwise a new opening, which is recorded and saved. `anim`: the light and the pop, then the set check.
    void GenerateReward(ENUM_REWARD type, int32_t index, float count, bool anim, int32_t fruitId,
                        const std::string& puzzleName, bool init);
    // Shows the tokens of the current set (a complete set is reset first).
    void RewardInit();
    // A complete set (nine openings) is emptied and saved, every box closes again and every token goes.
    void CheckIsAllClear();
    // The clover video button.
    void OnAdsClick();
    void OnPlayerWealthUpdate(const EventData& data);

    // The shown state of the clover video button: only with no clover and refills left today.
    static bool CanGetCloverByAds();
    // The token text of a puzzle piece: the collection's title and " x1 puzzle", in the player's language.
    static std::string PuzzleTokenText(const std::string& puzzleName);
    // The localized title of a puzzle's collection.
    static std::string PuzzleTitle(const std::string& puzzleName);

    const Dialogs& GetDialogs() const { return dialogs_; }

protected:
    // Closing resumes the round and, unless a video was watched during the visit, shows an interstitial.
    void OnClose() override;

private:
    void InitBanner();
    void InitProgress();
    void RefreshClover();
    // The template of a token kind, copied into "node_reward"; null for a kind that places none.
    Engine::Node* MakeToken(ENUM_REWARD type);
    // Offers the drawn prize through the reward dialog; what it pays runs when the player takes it.
    void OfferPrize(ENUM_REWARD type, float count, int32_t multi, int32_t fruitId, const std::string& puzzleName);

    Dialogs dialogs_;
    Engine::SequenceHandle adsPulse_;
};

} // namespace Zembrin
