// The side-feature entrances: their nodes and taps, the rules of their dots, the two progress bars and the three
// layouts that follow the scene.
#include "minigames/PeripheralsEntrancePanel.h"

#include <algorithm>
#include <cmath>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

// The name under each entrance's picture; the puzzle and fruit entrances show their progress there instead.
constexpr const char* NAME_KEYS[PeripheralsEntrancePanel::ENTRANCE_COUNT] = {
    ConstData::ENTRANCE_TASKS, nullptr, ConstData::ENTRANCE_BUBBLES, nullptr, ConstData::ENTRANCE_SPIN,
    ConstData::ENTRANCE_LOTTO};

} // namespace

// Maps an entrance index to its opener by reference, so nothing is copied on the check made every
// frame. An unbound opener and an unknown index look the same to a caller: both give an empty
// function, which must be tested before it is called.
const PeripheralsEntrancePanel::Openers::Action& PeripheralsEntrancePanel::Openers::Of(int32_t index) const {
    // Static because the default case returns a reference to it, which has to stay valid after the
    // call.
    static const Action none;
    switch (index) {
    case TASKS:
        return Tasks;
    case PUZZLE:
        return Puzzle;
    case BUBBLES:
        return Bubbles;
    case FRUIT:
        return Fruit;
    case SPIN:
        return Spin;
    case LOTTO:
        return Lotto;
    default:
        return none;
    }
}

// The openers live in a singleton and not in the panel, so they can be bound before a panel exists
// and changed while one is open; Update() picks up the change.
PeripheralsEntrancePanel::Openers& PeripheralsEntrancePanel::Seams() {
    return Singleton<Openers>::Instance();
}

void PeripheralsEntrancePanel::NewPanel() {
    MyUIManager& ui = Singleton<MyUIManager>::Instance();
    // Both lists are searched, so a second call made while the first panel is still among the
    // waiting ones adds no second set. A panel that is closed but still listed does not count.
    for (const auto* list : {&ui.openedPanel, &ui.waitPanel}) {
        for (const std::shared_ptr<BasePanel>& panel : *list) {
            if (!panel->IsClosed() && dynamic_cast<PeripheralsEntrancePanel*>(panel.get())) {
                return; // one set of entrances for the whole run
            }
        }
    }
    ui.NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, std::make_shared<PeripheralsEntrancePanel>());
}

// Null for an index outside the list, for every index before InitPanel() has filled the list, and
// for an entrance the template lacks. Callers test the result.
Engine::Node* PeripheralsEntrancePanel::EntranceNode(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(entranceLists.size())) {
        return nullptr;
    }
    return entranceLists[static_cast<size_t>(index)].Get();
}

void PeripheralsEntrancePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Localization& texts = Singleton<Localization>::Instance();
    for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
        Engine::Node* entrance = FindChild("node_peripherals_" + std::to_string(i + 1));
        // A missing entrance still takes its place as an empty handle. Without it the later
        // entrances would move down one and their index would no longer match the Entrance values.
        entranceLists.push_back(entrance ? entrance->Handle() : Engine::NodeHandle());
        if (!entrance) {
            continue;
        }
        AddButtonClick(entrance, [this, i] { OnEntranceClick(i); });
        if (NAME_KEYS[i]) {
            if (Engine::Node* name = FindChild(entrance, "txt_name")) {
                texts.SetLabel(*name, NAME_KEYS[i]);
            }
        }
    }
    // These look inside the entrance nodes, so they have to come after the loop that fills
    // entranceLists.
    puzzleBar = FindHandle(EntranceNode(PUZZLE), "img_bar");
    puzzleProgressTxt = FindHandle(EntranceNode(PUZZLE), "txt_content");
    fruitBar = FindHandle(EntranceNode(FRUIT), "img_bar");
    fruitProgressTxt = FindHandle(EntranceNode(FRUIT), "txt_content");
}

void PeripheralsEntrancePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    // This comes first because the dots set by the calls below read available_, which is all false
    // until it has run.
    RefreshAvailability();
    OnUpdatePlayerWealth({});
    OnSceneChange({});
    OnUpdateEntranceStatus({});
    // The handlers are registered after the direct calls above have brought the panel up to date,
    // so it does not depend on an event arriving soon after it opens.
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&PeripheralsEntrancePanel::OnUpdatePlayerWealth>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_SCENE_CHANGE,
                             GameEventHandler::Bind<&PeripheralsEntrancePanel::OnSceneChange>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS,
                             GameEventHandler::Bind<&PeripheralsEntrancePanel::OnUpdateEntranceStatus>(this));
}

// Each call undoes one Register() of OpenPanel() with the same event, method and object. A handler
// added there needs its counterpart here, because it is bound to this panel.
void PeripheralsEntrancePanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&PeripheralsEntrancePanel::OnUpdatePlayerWealth>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_SCENE_CHANGE,
                               GameEventHandler::Bind<&PeripheralsEntrancePanel::OnSceneChange>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS,
                               GameEventHandler::Bind<&PeripheralsEntrancePanel::OnUpdateEntranceStatus>(this));
    BasePanel::UnRegisterEvent();
}

void PeripheralsEntrancePanel::Update() {
    // A screen bound after the panel opened (or unbound) changes its entrance at once.
    RefreshAvailability();
    // A round's screen tells where the entrances go once it has laid itself out, after the scene changed.
    if (!layout_.empty() && Game().CurrentSceneType() == ENUM_SCENE_TYPE::ClassicGame && Game().gamePanel) {
        const GamePanel::EntranceSpot spot = Game().gamePanel->Entrances();
        // OnSceneChange() stores the spot it used in spot_, so a changed spot leads to one new
        // placement and the following frames find nothing to do.
        if (spot.kind != spot_.kind || spot.rowY != spot_.rowY) {
            OnSceneChange({});
        }
    }
}

void PeripheralsEntrancePanel::RefreshAvailability() {
    std::array<bool, ENTRANCE_COUNT> now{};
    for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
        now[static_cast<size_t>(i)] = static_cast<bool>(Seams().Of(i));
    }
    // The flag is needed for the first call: available_ starts all false, so with no screen bound
    // the comparison alone would see no change and the buttons would never be disabled.
    if (availabilityKnown_ && now == available_) {
        return;
    }
    availabilityKnown_ = true;
    available_ = now;
    for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
        if (Engine::Node* entrance = EntranceNode(i)) {
            SetClickEnabled(entrance, available_[static_cast<size_t>(i)]);
        }
    }
    // A dot depends on its entrance being available, so the dots are worked out again after each
    // change.
    OnUpdateEntranceStatus({});
}

void PeripheralsEntrancePanel::OnEntranceClick(int32_t index) {
    const ENUM_GAME_STATUS status = Game().GameStatus;
    if (status == ENUM_GAME_STATUS::Win || status == ENUM_GAME_STATUS::Pause) {
        return;
    }
    const Openers::Action& open = Seams().Of(index);
    // Tested at the tap as well, because the button's state is only as fresh as the last refresh
    // and this method can be called directly.
    if (!open) {
        return;
    }
    // Sent after the checks above, so a tap that opens nothing is not reported.
    if (index == TASKS) {
        Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_LOBBY_SALE_BUTTON);
    }
    open();
}

// --- progress ---

float PeripheralsEntrancePanel::PuzzleFill() {
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    int64_t need = 0;
    for (const auto& [name, target] : config.PuzzleTarget) {
        // A negative target counts as 0 here and in the sum of held pieces below, so both sums use
        // the same targets.
        need += std::max(target, 0);
    }
    int64_t held = 0;
    for (const PuzzleData& puzzle : Save().PlayerData().PuzzleCount) {
        // A puzzle that is not configured has no share in the total needed, so its pieces must not
        // fill the bar.
        if (!config.IsConfiguredPuzzle(puzzle.Name)) {
            continue;
        }
        // Pieces beyond a puzzle's target complete nothing more, so the bar reaches its end only when every
        // collection is complete.
        held += std::clamp(puzzle.Count, 0, std::max(config.GetPuzzleTarget(puzzle.Name), 0));
    }
    // With no target configured there is nothing to divide by, and the bar stays empty.
    if (need <= 0) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(held) / static_cast<float>(need), 0.0f, 1.0f);
}

int32_t PeripheralsEntrancePanel::FruitKindsHeld() {
    const std::vector<int32_t>& fruits = Save().PlayerData().FruitCount;
    const auto end =
        fruits.begin() + std::min<ptrdiff_t>(static_cast<ptrdiff_t>(fruits.size()), PlayerData::FRUIT_KIND_COUNT);
    // A kind counts once however many are held: counts of 3, 0 and 1 give 2. Entries past
    // FRUIT_KIND_COUNT are left out, so the bar's fraction cannot pass 1.
    return static_cast<int32_t>(std::count_if(fruits.begin(), end, [](int32_t count) { return count > 0; }));
}

void PeripheralsEntrancePanel::OnUpdatePlayerWealth(const EventData& /*data*/) {
    const float puzzle = PuzzleFill();
    if (Engine::Node* bar = puzzleBar.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = puzzle;
    }
    if (Engine::Node* text = puzzleProgressTxt.Get()) {
        // Rounded down so that a nearly full bar does not read as complete: 199 of 200 pieces show
        // 99%.
        const auto percent = static_cast<int32_t>(std::floor(puzzle * 100.0f));
        text->SetText(TextFormat::Format("{0}%", {percent}).value_or(std::to_string(percent) + "%"));
    }
    const int32_t fruits = FruitKindsHeld();
    if (Engine::Node* bar = fruitBar.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = static_cast<float>(fruits) / static_cast<float>(PlayerData::FRUIT_KIND_COUNT);
    }
    if (Engine::Node* text = fruitProgressTxt.Get()) {
        text->SetText(TextFormat::Format("{0}/{1}", {fruits, PlayerData::FRUIT_KIND_COUNT}).value_or(""));
    }
    // The same record also holds the clovers and spins that decide two of the dots.
    OnUpdateEntranceStatus({});
}

// --- layouts ---

std::string PeripheralsEntrancePanel::LayoutFor(ENUM_SCENE_TYPE scene, int32_t cardCount) {
    switch (scene) {
    case ENUM_SCENE_TYPE::UKBuyCard:
    case ENUM_SCENE_TYPE::UKGame:
        return "";
    case ENUM_SCENE_TYPE::ClassicGame:
        // A count of 0 or less is laid out as one card, and anything above two as two cards.
        return cardCount <= 1 ? ONE_CARD_LAYOUT : TWO_CARD_LAYOUT;
    case ENUM_SCENE_TYPE::Lobby:
        break;
    }
    return LOBBY_LAYOUT;
}

void PeripheralsEntrancePanel::OnSceneChange(const EventData& /*data*/) {
    const auto& options = Singleton<MyConfigManager>::Instance().ClassicTicketsType;
    // The stored option is forced into the list: option 7 of a list of 3 reads entry 2. The list
    // must hold at least one entry for the bounds to be valid.
    const int32_t option = std::clamp(Game().ClassicTicketsType, 0, static_cast<int32_t>(options.size()) - 1);
    std::string layout = LayoutFor(Game().CurrentSceneType(), options[static_cast<size_t>(option)]);
    // A round's screen laid out for a tall screen says where the entrances go: in the row layout moved to the
    // row it keeps for them, or in the side columns of the one-card layout.
    GamePanel::EntranceSpot spot;
    // Decided from the layout's name, so the lobby and the hidden scenes do not ask a round's
    // screen for a spot; theirs stays the default one.
    const bool round = layout == ONE_CARD_LAYOUT || layout == TWO_CARD_LAYOUT;
    if (round && Game().gamePanel) {
        spot = Game().gamePanel->Entrances();
        if (spot.kind == GamePanel::EntranceSpot::Kind::Row) {
            layout = TWO_CARD_LAYOUT;
        } else if (spot.kind == GamePanel::EntranceSpot::Kind::Columns) {
            layout = ONE_CARD_LAYOUT;
        }
    }
    SetActive(Root(), !layout.empty());
    if (!layout.empty()) {
        PlaceEntrances(layout);
    }
    // Only the height is replaced; x stays as the two-card markers set it. This has to follow
    // PlaceEntrances(), which would overwrite the height again.
    if (spot.kind == GamePanel::EntranceSpot::Kind::Row) {
        for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
            if (Engine::Node* entrance = EntranceNode(i)) {
                entrance->SetWorldPosition({entrance->WorldPosition().x, spot.rowY});
            }
        }
    }
    // Update() compares against these two: the spot shows whether the round's screen has changed
    // its mind, and an empty layout stops the question while the entrances are hidden.
    spot_ = spot;
    layout_ = layout;
}

// A missing layout node leaves all entrances where they stand, and a missing marker leaves just
// its own entrance.
void PeripheralsEntrancePanel::PlaceEntrances(const std::string& layout) {
    Engine::Node* positions = FindChild(layout);
    if (!positions) {
        return;
    }
    for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
        Engine::Node* entrance = EntranceNode(i);
        Engine::Node* pos = FindChild(positions, "pos_" + std::to_string(i + 1));
        if (entrance && pos) {
            // World positions are used because the markers and the entrances sit under different
            // parents, so their local positions are not comparable.
            entrance->SetWorldPosition(pos->WorldPosition());
        }
    }
}

// --- dots ---

bool PeripheralsEntrancePanel::HasWaiting(int32_t index) {
    MySaveManager& save = Save();
    const PlayerData& player = save.PlayerData();
    switch (index) {
    case TASKS: {
        // A completed task whose reward has not been taken.
        const std::vector<int32_t>& taken = save.DailyTaskRewardClicked();
        // Progress can be larger than the list of rewards: progress 5 with 3 flags looks at 3. The
        // cap keeps the loop inside the list.
        const int32_t done = std::min(save.DailyTaskProgress(), static_cast<int32_t>(taken.size()));
        for (int32_t i = 0; i < done; ++i) {
            if (taken[static_cast<size_t>(i)] == 0) {
                return true;
            }
        }
        return false;
    }
    case PUZZLE:
        // Opening a puzzle box costs one clover, so one clover is enough for something to wait
        // there.
        return player.CloverCount > 0;
    case BUBBLES: {
        const std::vector<int32_t>& bubbles = save.DailyPuzzleBubbleClicked();
        // An empty list gives no dot.
        return std::any_of(bubbles.begin(), bubbles.end(), [](int32_t taken) { return taken == 0; });
    }
    case FRUIT:
        return save.GetFruitByAdsTimes() == 0;
    case SPIN:
        return player.SpinCount > 0;
    case LOTTO:
        // The seam may be unbound, and calling an empty std::function throws, so it is tested
        // first.
        return Seams().LottoWaiting && Seams().LottoWaiting();
    default:
        return false;
    }
}

void PeripheralsEntrancePanel::OnUpdateEntranceStatus(const EventData& /*data*/) {
    // The dots are updated together or not at all: one missing entrance leaves every dot as it
    // was.
    if (std::any_of(entranceLists.begin(), entranceLists.end(), [](const Engine::NodeHandle& h) { return !h; })) {
        return; // a template without all its entrances
    }
    for (int32_t i = 0; i < ENTRANCE_COUNT; ++i) {
        // A dot invites a tap, so an entrance that opens nothing has none.
        const bool dot = available_[static_cast<size_t>(i)] && HasWaiting(i);
        SetActive(FindChild(EntranceNode(i), "img_dot"), dot);
    }
}

} // namespace Zembrin
