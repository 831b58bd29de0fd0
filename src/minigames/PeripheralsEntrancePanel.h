// The side-feature entrances: a small panel of buttons to the daily tasks, the puzzle boxes, the bubbles, the
// fruit, the prize wheel and the lotto. The lobby opens it once and it stays for the whole run, above the lobby
// and, in a classic round, beside the cards, so the side features open in the middle of a round too. Each entrance
// shows a red dot while something waits there; the puzzle and fruit entrances show how far the collections are.
// It is hidden in the 90-ball scenes, and its taps do nothing while a round is won or paused.
//
// The screens it opens are reached through its seams (Seams(), bound by Main::BindSeams): an entrance whose
// screen is not bound is drawn greyed out, shows no dot and opens nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "engine/core/Node.h"
#include "round/GamePanel.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PeripheralsEntrancePanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/PeripheralsEntrancePanel";
    // The entrances, by index; their nodes are "node_peripherals_1".."node_peripherals_6" (index + 1). The lotto
    // has the sixth: without it nothing in the game would open the lotto.
    enum Entrance : int32_t { TASKS = 0, PUZZLE = 1, BUBBLES = 2, FRUIT = 3, SPIN = 4, LOTTO = 5 };
    static constexpr int32_t ENTRANCE_COUNT = 6;
    // The three layouts: nodes whose children "pos_1".."pos_6" are where the entrances go.
    static constexpr const char* LOBBY_LAYOUT = "node_lobby";
    static constexpr const char* ONE_CARD_LAYOUT = "node_1card";
    static constexpr const char* TWO_CARD_LAYOUT = "node_2card";

    // What each entrance opens. Tests bind recorders.
    struct Openers {
        using Action = std::function<void()>;
        Action Tasks;
        Action Puzzle;
        Action Bubbles;
        Action Fruit;
        Action Spin;
        Action Lotto;
        // Whether something waits in the lotto (its dot); empty: the lotto entrance has no dot.
        std::function<bool()> LottoWaiting;

        const Action& Of(int32_t index) const;
    };
    // The one set of openers every entrance panel uses.
    static Openers& Seams();

    // Opens the panel on the popup layer; nothing when one is open already (it is kept for the whole run).
    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // A tap on entrance `index`: nothing while the round is won or paused, or when its screen is not bound.
    void OnEntranceClick(int32_t index);
    // The two progress bars, then the dots.
    void OnUpdatePlayerWealth(const EventData& data);
    // Shown and laid out for the scene: hidden in the 90-ball scenes.
    void OnSceneChange(const EventData& data);
    // Every entrance's dot by its rule.
    void OnUpdateEntranceStatus(const EventData& data);

    // --- the rules, from the record as it stands ---
    // Whether entrance `index` has something waiting (its dot, when its screen is bound).
    static bool HasWaiting(int32_t index);
    // The puzzle pieces held over the pieces all puzzles need, 0..1.
    static float PuzzleFill();
    // The fruit kinds of which at least one is held.
    static int32_t FruitKindsHeld();
    // The layout of a scene with that many cards; empty in the scenes where the entrances hide.
    static std::string LayoutFor(ENUM_SCENE_TYPE scene, int32_t cardCount);

    // The layout the entrances stand in ("" while hidden).
    const std::string& Layout() const { return layout_; }
    Engine::Node* EntranceNode(int32_t index) const;

    std::vector<Engine::NodeHandle> entranceLists;
    Engine::NodeHandle puzzleBar;
    Engine::NodeHandle puzzleProgressTxt;
    Engine::NodeHandle fruitBar;
    Engine::NodeHandle fruitProgressTxt;

private:
    // Greys out the entrances whose screens are not bound (again whenever a binding changes).
    void RefreshAvailability();
    void PlaceEntrances(const std::string& layout);

    std::array<bool, ENTRANCE_COUNT> available_{};
    bool availabilityKnown_ = false;
    std::string layout_;
    // Where the round's screen said the entrances go, when they were last placed.
    GamePanel::EntranceSpot spot_;
};

} // namespace Zembrin
