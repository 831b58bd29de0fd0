// The bubbles screen: opening and closing, the collections list, the bubbles and their prizes.
//
// Sections:
//   (top, unmarked)  helpers
//   opening          the dialogs, creating and opening the screen, closing, the collections list
//   per frame        Update, wealth updates
//   the bubbles      what each holds, showing and floating them, popping one, its prize
#include "minigames/BubblePanel.h"


#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/ConfigMgr.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "minigames/PuzzleProgress.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {
namespace {

namespace Tweens = Engine::NodeTweens;

// The draw's names that are card tickets rather than a piece, and what an empty draw gives.
constexpr const char* CARD1 = "card1";
constexpr const char* CARD2 = "card2";
// The fruit index the reward dialogs are handed with a bubble's prize (no fruit is shown).
constexpr int32_t NO_FRUIT = 1;
constexpr const char* POP_SOUND = "bubble_click";

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}

} // namespace

// --- opening ---

void BubblePanel::NewPanel() {
    NewPanel(DialogOpeners::Real());
}

std::shared_ptr<BubblePanel> BubblePanel::NewPanel(Dialogs dialogs) {
    auto panel = std::make_shared<BubblePanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, panel);
    return panel;
}

BubblePanel::BubblePanel() {
    DrawPuzzle = [] { return Singleton<MyConfigManager>::Instance().GetPuzzleReward(); };
}
BubblePanel::~BubblePanel() = default;

void BubblePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);

    // A banner advert covers the bottom of the screen: the collections list moves up out of its way.
    if (Singleton<ConfigMgr>::Instance().CanShowBanner()) {
        if (Engine::Node* progress = FindChild("node_progress")) {
            progress->anchoredPosition = {0.0f, PROGRESS_Y_WITH_BANNER};
        }
    }
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    Singleton<MyGameManager>::Instance().GamePause(false);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of<BasePanel>(this))});

    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_title/txt_title")) {
        texts.SetLabel(*title, ConstData::BUBBLE_TITLE);
    }
    if (Engine::Node* hint = FindChild("txt_hint")) {
        texts.SetLabel(*hint, ConstData::BUBBLE_HINT);
    }
    if (Engine::Node* tips = FindChild("node_tips")) {
        tipsNode = tips->Handle();
        if (Engine::Node* content = FindChild(tips, "txt_content")) {
            texts.SetLabel(*content, ConstData::BUBBLE_ALL_TAKEN);
        }
    }
    InitProgress();

    Engine::Node* reward = FindChild("node_reward");
    if (reward) {
        rewardNode = reward->Handle();
    }
    for (int32_t i = 0; i < BUBBLE_COUNT; ++i) {
        Engine::Node* bubble = FindChild(reward, "item_" + std::to_string(i + 1));
        bubbleItems.push_back(bubble ? bubble->Handle() : Engine::NodeHandle());
        if (bubble) {
            AddButtonClick(bubble, [this, i] { OnBubbleTap(i); });
        }
    }
    RefreshBubbles();
}

void BubblePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&BubblePanel::OnPlayerWealthUpdate>(this));
}

void BubblePanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&BubblePanel::OnPlayerWealthUpdate>(this));
    BasePanel::UnRegisterEvent();
}

void BubblePanel::OnClose() {
    BasePanel::OnClose();
    Singleton<MyGameManager>::Instance().GameContinue();
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
}

void BubblePanel::InitProgress() {
    progressScroll = PuzzleProgress::Build(*this);
}

// --- per frame ---

void BubblePanel::Update() {
    if (progressScroll) {
        progressScroll->Update(Engine::Runtime::Get().Time().deltaTime);
    }
}

void BubblePanel::OnPlayerWealthUpdate(const EventData& /*data*/) {
    PuzzleProgress::Refresh(progressScroll.get());
    // A piece won while the screen is open can turn a starter bubble into a surprise: the picture follows what
    // the bubble now gives.
    for (int32_t i = 0; i < BUBBLE_COUNT; ++i) {
        Engine::Node* bubble = bubbleItems[static_cast<size_t>(i)].Get();
        if (bubble && !IsTaken(i)) {
            SetActive(FindChild(bubble, "node_const"), !IsDrawn(i));
            SetActive(FindChild(bubble, "node_random"), IsDrawn(i));
        }
    }
}

// --- the bubbles ---

std::string BubblePanel::FixedPuzzle(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FIXED_PUZZLES.size())) {
        return "";
    }
    return FIXED_PUZZLES[static_cast<size_t>(index)];
}

bool BubblePanel::IsDrawn(int32_t index) {
    const std::string puzzle = FixedPuzzle(index);
    return puzzle.empty() || Save().GetPuzzleData(puzzle) >= FIXED_BELOW;
}

bool BubblePanel::IsTaken(int32_t index) {
    const std::vector<int32_t>& flags = Save().DailyPuzzleBubbleClicked();
    return index >= 0 && index < static_cast<int32_t>(flags.size()) && flags[static_cast<size_t>(index)] == 1;
}

bool BubblePanel::AllTaken() {
    for (int32_t i = 0; i < BUBBLE_COUNT; ++i) {
        if (!IsTaken(i)) {
            return false;
        }
    }
    return true;
}

void BubblePanel::ShowTips() {
    // Nothing is left to pop: the line that invites it goes with the bubbles.
    SetActive(rewardNode.Get(), false);
    SetActive(FindChild("txt_hint"), false);
    SetActive(tipsNode.Get(), true);
}

void BubblePanel::RefreshBubbles() {
    SetActive(tipsNode.Get(), false);
    if (AllTaken()) {
        ShowTips();
        return;
    }
    for (int32_t i = 0; i < BUBBLE_COUNT; ++i) {
        Engine::Node* bubble = bubbleItems[static_cast<size_t>(i)].Get();
        if (!bubble) {
            continue;
        }
        if (IsTaken(i)) {
            SetActive(bubble, false);
            continue;
        }
        SetActive(bubble, true);
        const std::string puzzle = FixedPuzzle(i);
        Engine::Node* fixed = FindChild(bubble, "node_const");
        if (fixed && fixed->Image() && !puzzle.empty()) {
            fixed->Image()->sprite = "Common/icon_" + puzzle;
        }
        SetActive(fixed, !IsDrawn(i));
        SetActive(FindChild(bubble, "node_random"), IsDrawn(i));
        Float(*bubble);
    }
}

void BubblePanel::Float(Engine::Node& bubble) {
    // How the bubbles bob is no outcome of the game: the cosmetic generator draws it.
    Engine::RandomGenerator& random = Engine::Runtime::Get().CosmeticRandom();
    const float rise = static_cast<float>(random.Range(RISE_MIN, RISE_MAX));
    const float seconds = random.Range(FLOAT_MIN_SECONDS, FLOAT_MAX_SECONDS);
    const Engine::Vec2 rest = bubble.anchoredPosition;
    const Engine::NodeHandle handle = bubble.Handle();
    CreateSequence({Tweens::AnchorPos(handle, rest + Engine::Vec2{0.0f, rise}, seconds, Engine::Ease::Linear),
                    Tweens::AnchorPos(handle, rest, seconds, Engine::Ease::Linear)})
        .SetLoops(-1, Engine::LoopType::Restart);
}

void BubblePanel::OnBubbleTap(int32_t index) {
    if (index < 0 || index >= BUBBLE_COUNT || IsTaken(index) || IsClosed()) {
        return; // a bubble popped already (its button is hidden; a stray press gives nothing)
    }
    // Taken before its video: a bubble whose video is not watched is lost for the day.
    std::vector<int32_t>& flags = Save().DailyPuzzleBubbleClicked();
    if (flags.size() < static_cast<size_t>(BUBBLE_COUNT)) {
        flags.resize(static_cast<size_t>(BUBBLE_COUNT), 0);
    }
    flags[static_cast<size_t>(index)] = 1;
    Save().SaveDailyPuzzleBubbleClicked();
    SetActive(bubbleItems[static_cast<size_t>(index)].Get(), false);
    const std::string puzzle = FixedPuzzle(index);
    OnBubbleClick(puzzle.empty() ? SURPRISE_PUZZLE : puzzle, IsDrawn(index));
}

void BubblePanel::OnBubbleClick(const std::string& name, bool random) {
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlaySound(POP_SOUND);
    }
    std::string prize = name;
    if (random) {
        prize = DrawPuzzle ? DrawPuzzle() : "";
    }
    if (prize.empty()) {
        prize = CARD1;
    }
    // One payment per bubble, whichever of the dialog's actions runs and however often: the flag is set before
    // anything is paid.
    const auto paid = std::make_shared<bool>(false);
    const DialogOpeners::ReceivedOpener notice = dialogs_.Reward2;
    if (dialogs_.Reward && (prize == CARD1 || prize == CARD2)) {
        const int32_t tickets = prize == CARD1 ? 1 : 2;
        dialogs_.Reward(
            ENUM_REWARD::ClassicCardTicket, static_cast<float>(tickets), true, false, 1, nullptr,
            [paid, notice, tickets, prize] {
                if (*paid) {
                    Engine::Log::Warning("BubblePanel: a bubble's card tickets were taken twice; they are paid once");
                    return;
                }
                *paid = true;
                if (notice) {
                    notice(ENUM_REWARD::ClassicCardTicket, static_cast<float>(tickets), NO_FRUIT, prize);
                }
                Wallet::Add(Save().PlayerData().CardTickets, tickets);
                Save().SavePlayerData(true);
            },
            NO_FRUIT, prize);
    } else if (dialogs_.Reward) {
        dialogs_.Reward(
            ENUM_REWARD::CommonPuzzle, 1.0f, true, false, 1, nullptr,
            [paid, notice, prize] {
                if (*paid) {
                    Engine::Log::Warning("BubblePanel: a bubble's puzzle piece was taken twice; it is paid once");
                    return;
                }
                *paid = true;
                if (notice) {
                    notice(ENUM_REWARD::CommonPuzzle, 1.0f, NO_FRUIT, prize);
                }
                Save().AddPuzzleData(prize, 1);
                Save().SavePlayerData(true);
            },
            NO_FRUIT, prize);
    }
    if (AllTaken()) {
        ShowTips();
    }
}

} // namespace Zembrin
