// The bubbles: six bubbles a day float over the night sky, each holding a puzzle piece (or one or two card
// tickets) that a watched video pays. The four first hold the starter collections' pieces while the player has
// few of them, the others a piece drawn when they are popped. Below the bubbles a list shows every collection's
// progress. Once all six are popped the screen says to come back tomorrow. Opening the screen pauses a running
// round, closing it (the top bar's quit button or the back key) resumes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EventValue.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RecurWrapScroll;

class BubblePanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/BubblePanel";
    static constexpr int32_t BUBBLE_COUNT = 6;
    // The collections of the four first bubbles, and the pieces below which a bubble holds its own collection's
    // piece rather than a drawn prize.
    static constexpr std::array<const char*, 4> FIXED_PUZZLES = {"tv", "laptop", "lvBag", "phone"};
    static constexpr int32_t FIXED_BELOW = 4;
    // What a surprise bubble passes as its puzzle: only "drawn" counts for it.
    static constexpr const char* SURPRISE_PUZZLE = "phone";
    // Where the collections list goes when a banner advert covers the bottom of the screen.
    static constexpr float PROGRESS_Y_WITH_BANNER = 200.0f;
    // A bubble floats up by a whole number of pixels in [RISE_MIN, RISE_MAX) and down again, each way taking a
    // time in [FLOAT_MIN_SECONDS, FLOAT_MAX_SECONDS], drawn once per bubble and opening.
    static constexpr int32_t RISE_MIN = 30;
    static constexpr int32_t RISE_MAX = 50;
    static constexpr float FLOAT_MIN_SECONDS = 1.6f;
    static constexpr float FLOAT_MAX_SECONDS = 2.4f;

    // The dialogs the screen opens (the reward dialog and the received notice); NewPanel() binds the real ones.
    using Dialogs = DialogOpeners;

    // Opens the screen on the popup layer.
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<BubblePanel> NewPanel(Dialogs dialogs);

    // --- nodes ---
    Engine::NodeHandle rewardNode;                   // "node_reward": the bubbles
    std::vector<Engine::NodeHandle> bubbleItems;     // "node_reward/item_1".."item_6"; bubble index = number - 1
    Engine::NodeHandle tipsNode;                     // "node_tips": all of today's bubbles are taken
    std::unique_ptr<RecurWrapScroll> progressScroll; // the collections list on "node_progress"

    // The piece a surprise bubble holds, drawn when it is popped: the game's puzzle draw unless replaced.
    std::function<std::string()> DrawPuzzle;

    BubblePanel();
    ~BubblePanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // Pops bubble `index` (0..5): marks it taken for today and saved, hides it and offers its prize. A bubble
    // taken already does nothing.
    void OnBubbleTap(int32_t index);
    // Offers the prize of a popped bubble: a piece of `name`, or with `random` a drawn one; an empty draw gives a
    // card ticket, the draw's "card1" and "card2" one and two. The prize needs a video and is paid once.
    void OnBubbleClick(const std::string& name, bool random);
    void OnPlayerWealthUpdate(const EventData& data);

    // The collection bubble `index` holds ("" for the two surprise bubbles) and whether its prize is drawn now.
    static std::string FixedPuzzle(int32_t index);
    static bool IsDrawn(int32_t index);
    // True when bubble `index` was popped today.
    static bool IsTaken(int32_t index);
    static bool AllTaken();

protected:
    // Closing resumes the round and, unless a video was watched during the visit, shows an interstitial.
    void OnClose() override;

private:
    void InitProgress();
    // The record's puzzle counters the list shows: the configured puzzles, in the record's order.
    // Shows the bubbles not taken today with the picture of what they hold, floating; or the tips once all are
    // taken.
    void RefreshBubbles();
    void ShowTips();
    void Float(Engine::Node& bubble);

    Dialogs dialogs_;
};

} // namespace Zembrin
