// The screen of a classic round: building it for the round, the cards and their switch, the ball rail, the
// speed button, the power-up bar, the clover counter, and the start and round-over animations.
//
// Sections:
//   (top, unmarked)                      helpers, building and opening the screen, closing, Update and pause
//   Cards                                the card slots, the cards and their switch
//   Balls                                the ball rail, the countdown and the speed button
//   The start and the end of the round
//   Power-ups and clovers
#include "classic/ClassicGamePanel.h"

#include <algorithm>
#include <cmath>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "classic/AutoDaubPanel.h"
#include "classic/BingoBurst.h"
#include "classic/ClassicGameCard.h"
#include "classic/GamePausePanel.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "dialogs/PayoutsPanel.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "round/GameCard.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

// A missing node gives an empty handle, so a template without some child needs no special case
// here: Show and the Get() checks further down just skip it.
Engine::NodeHandle HandleOf(const Engine::Node* node) {
    return node ? node->Handle() : Engine::NodeHandle();
}

// Safe to run from a delayed callback: the handle is looked up at the moment of the call, and if
// it gives no node nothing happens.
void Show(const Engine::NodeHandle& handle, bool shown) {
    if (Engine::Node* node = handle.Get()) {
        node->SetActive(shown);
    }
}

void Label(Engine::Node* node, const char* key) {
    if (node) {
        Singleton<Localization>::Instance().SetLabel(*node, key);
    }
}

} // namespace

// Two and four cards share one template, which shows four cards as two pairs. Zero or less falls
// to the one-card template.
const char* ClassicGamePanel::TemplateFor(int32_t cards) {
    return cards <= 1 ? TEMPLATE_ONE_CARD : TEMPLATE_TWO_CARDS;
}

// The card count is settled before the panel reaches the UI manager because the template is chosen
// by it. The ticket option is clamped to 0 to 2, the entries read from the config. The panel has
// to be made as a shared_ptr, since InitPanel calls shared_from_this.
void ClassicGamePanel::NewPanel() {
    const auto& options = Config().ClassicTicketsType;
    const auto option = static_cast<size_t>(std::clamp(Game().ClassicTicketsType, 0, 2));
    auto panel = std::make_shared<ClassicGamePanel>();
    panel->cardNum = options[option];
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Normal, TemplateFor(panel->cardNum), panel);
}

// The order of the steps matters. The handles are looked up before the methods that read them
// (MakeSpareBalls, SkillInit, RefreshClovers), the cards' slots are fitted to the screen before
// the round is told to add its cards, and the auto-daub offer opens last, over a finished screen.
void ClassicGamePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlayMusic("bgm_classic", MyAudioManager::AUDIO_FOLDER, true);
    }
    MyGameManager& game = Game();
    const auto& options = Config().ClassicTicketsType;
    cardNum = options[static_cast<size_t>(std::clamp(game.ClassicTicketsType, 0, 2))];
    game.ClassicGameInit(this, cardNum);
    // actingBall is a plain pointer into the displays gameBalls owns, so it is reset together with
    // the list.
    gameBalls.clear();
    actingBall = nullptr;
    cardIndex = 0;

    cardsNode = HandleOf(FindChild("node_cards"));
    ballsNode = HandleOf(FindChild("node_balls"));
    // Needs ballsNode, found just above: the spare displays become its children.
    MakeSpareBalls();
    ShowSceneBackground();

    overNode = HandleOf(FindChild("node_over"));
    Show(overNode, false);
    Label(FindChild("node_over/img_bg/txt_over"), ConstData::CLASSIC_ROUND_OVER);

    switchCardBtn = HandleOf(FindChild("node_switch"));
    switchCardTxt = {HandleOf(FindChild("node_switch/txt_card1")), HandleOf(FindChild("node_switch/txt_card2"))};
    switchHighlight = HandleOf(FindChild("node_switch/img_hint"));
    AddButtonClick(switchCardBtn.Get(), [this] { SwitchCardIndex(); });
    Show(switchCardBtn, cardNum == 4);
    Show(switchHighlight, false);
    hiddenBingo_ = HandleOf(FindChild("node_switch/node_bingo"));
    Show(hiddenBingo_, false);

    Show(HandleOf(FindChild("node_skill/img_bg_1")), cardNum != 4);
    Show(HandleOf(FindChild("node_skill/img_bg_2")), cardNum == 4);
    skillIcon = HandleOf(FindChild("node_skill/img_icon"));
    skillProgressBar = HandleOf(FindChild("node_skill/img_bar"));
    SkillInit();

    ballsLeftTxt = HandleOf(FindChild("node_balls/txt_left"));
    UpdateBallsCount();
    Label(FindChild("node_balls/txt_content"), ConstData::GAMEIN_BALLS_LEFT_TXT);
    // The slots' nodes are numbered from 1 and the array from 0, so ballsPos[0] is pos_ball_1,
    // where each new ball appears.
    for (int32_t i = 0; i < RAIL_SLOTS; ++i) {
        ballsPos[static_cast<size_t>(i)] = HandleOf(FindChild("node_balls/pos_ball_" + std::to_string(i + 1)));
    }
    speedUpTxt = HandleOf(FindChild("node_balls/btn_speedup/txt_content"));
    RefreshSpeedLabel();
    AddButtonClick(FindChild("node_balls/btn_speedup"), [this] { SpeedUp(); });

    autoDaubTrans = HandleOf(FindChild("node_autodaub"));
    // Remembers the template's place. FitCardsToScreen replaces it when it moves the badge on a
    // tall screen, so that call has to come later.
    if (Engine::Node* indicator = autoDaubTrans.Get()) {
        autoDaubTransDefaultPos = indicator->anchoredPosition;
    }
    Label(FindChild("node_autodaub/txt_label"), ConstData::CLASSIC_AUTODAUB_ON);
    isAutoDaubWait = true;

    cloverNode = HandleOf(FindChild("node_clover"));
    // The resting place is taken while nothing moves the counter; OpenCloverPanel shakes it round
    // this point and puts it back there.
    if (Engine::Node* clover = cloverNode.Get()) {
        cloverHome_ = clover->anchoredPosition;
    }
    for (size_t k = 0; k < cloverLists.size(); ++k) {
        cloverLists[k] = HandleOf(FindChild("node_clover/item_" + std::to_string(k + 1)));
    }
    cloverTips = HandleOf(FindChild("node_clover/img_dot"));
    AddButtonClick(cloverNode.Get(), [] { Game().OpenCloverPanel(true); });
    RefreshClovers();

    Label(FindChild("node_start/txt_ready"), ConstData::CLASSIC_START_READY);
    Label(FindChild("node_start/txt_go"), ConstData::CLASSIC_START_GO);

    // The badge's handle must be set by now, because the fitting moves the badge and reserves room
    // for it below the cards.
    FitCardsToScreen();
    game.ClassicGameAddCards();

    startAnimator = HandleOf(FindChild("node_start"));
    // node_start is still active up to here and is hidden right after; PlayStartAnim shows it
    // again when the round begins.
    AutoDaubPanel::NewPanel(std::static_pointer_cast<ClassicGamePanel>(shared_from_this()));
    Show(startAnimator, false);
}

void ClassicGamePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                             GameEventHandler::Bind<&ClassicGamePanel::OnGameBallCountdown>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&ClassicGamePanel::OnUpdatePlayerWealth>(this));
}

// Mirrors OpenPanel: each event is removed with the same method and object it was registered with,
// so a handler added there needs its line here too.
void ClassicGamePanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                               GameEventHandler::Bind<&ClassicGamePanel::OnGameBallCountdown>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&ClassicGamePanel::OnUpdatePlayerWealth>(this));
}

void ClassicGamePanel::OnClose() {
    BasePanel::OnClose();
    Engine::Scheduler& scheduler = Engine::Runtime::Get().GetScheduler();
    // The balls' sequences belong to the balls, not to the panel, and their callbacks hold plain
    // ball pointers. They are stopped here, while the balls still exist, so none runs on a
    // destroyed ball.
    for (const std::unique_ptr<GameBall>& ball : gameBalls) {
        scheduler.KillOwner(ball.get());
    }
    actingBall = nullptr;
    MyGameManager& game = Game();
    // Cleared only while it still points here, so closing this screen can't wipe the pointer of
    // another one that has taken its place.
    if (game.gamePanel == this) {
        game.gamePanel = nullptr;
    }
}

void ClassicGamePanel::Update() {
    // The round refreshes the highlight before a new ball's numbers start blinking, so it would show the last
    // ball's state until the next daub; looking every frame keeps it true to what blinks.
    if (cardNum == 4) {
        RefreshSwitchLight();
    }
    // Only the newest ball is ticked, and its clock stands still while the round isn't in play or
    // an advert covers the screen.
    if (actingBall && Game().GameStatus == ENUM_GAME_STATUS::Playing && !MyGameManager::IsCoveredByAdvert()) {
        actingBall->Countdown(Engine::Runtime::Get().Time().deltaTime);
    }
}

void ClassicGamePanel::GamePause() {
    GamePausePanel::NewPanel();
}

// Scene 5 gives (5 - 1) % 3 + 1 = 2, so it uses classic_bg_2. A scene id of 0 or less counts as
// scene 1.
void ClassicGamePanel::ShowSceneBackground() {
    Engine::Node* bg = FindChild("img_bg");
    if (!bg) {
        return;
    }
    // The scenes' pictures come in threes: a scene past them takes the picture of its place in the three.
    const int32_t scene = (std::max(1, Game().CurrentSceneId) - 1) % SCENE_BACKGROUNDS + 1;
    Engine::ImageComponent& image = bg->Image() ? *bg->Image() : bg->AddImage();
    image.sprite = "Background/classic_bg_" + std::to_string(scene);
}

// ---------------------------------------------------------------------------------------------------------------
// Cards

namespace {

// The vertical extent of a node on the canvas, in world units (up from the canvas's middle).
struct Span {
    float bottom = 0.0f;
    float top = 0.0f;
};

// Both ends go through the node's full transform and are then sorted, so the result includes the
// scale of the parents and stays bottom to top even if the node is flipped. Only the left edge is
// measured, which suits nodes that aren't rotated.
Span WorldSpan(const Engine::Node& node) {
    const Engine::Rect r = node.LocalRect();
    const Engine::Affine m = node.LocalToWorld();
    const float y0 = m.Apply({r.x, r.y}).y;
    const float y1 = m.Apply({r.x, r.y + r.h}).y;
    return {std::min(y0, y1), std::max(y0, y1)};
}

} // namespace

// Works from the bottom up: the badge is set on the controls, the cards' band is what remains
// below the rail, and then the layout with the larger cards is chosen. On a screen no taller than
// the design, or when a needed node is missing, it returns early and both the template's layout
// and the default entrances_ stand.
void ClassicGamePanel::FitCardsToScreen() {
    Engine::Node* cards = cardsNode.Get();
    const Engine::Node* rail = FindChild("node_balls/img_rail");
    const Engine::Node* controls = FindChild("node_skill");
    const float height = Engine::Runtime::Get().CanvasHeight();
    if (!cards || !rail || !controls || height <= DESIGN_HEIGHT + 0.5f) {
        return;
    }
    // The auto-daub badge sits just above the controls; the cards take the band between it and the rail.
    float bandBottom = WorldSpan(*controls).top + CARD_MARGIN;
    // The badge is moved by the difference between the wanted and the present middle, which works
    // wherever it is anchored. Without a badge the band starts right above the controls.
    if (Engine::Node* badge = autoDaubTrans.Get()) {
        const Span span = WorldSpan(*badge);
        const float half = (span.top - span.bottom) / 2.0f;
        const float y = bandBottom + half;
        badge->anchoredPosition.y += y - (span.bottom + half);
        autoDaubTransDefaultPos = badge->anchoredPosition;
        bandBottom = y + half + CARD_MARGIN;
    }
    // The lowest of the rail and what hangs under it (the balls-left count, the speed button).
    float railBottom = WorldSpan(*rail).bottom;
    if (const Engine::Node* balls = FindChild("node_balls")) {
        for (size_t i = 0; i < balls->ChildCount(); ++i) {
            const Engine::Node* part = balls->Child(i);
            // Hidden children are passed over, which matters because the spare balls already hang
            // here, inactive. Children without a picture, such as bare position markers, don't
            // push the band down either.
            if (part->ActiveInHierarchy() && part->Image()) {
                railBottom = std::min(railBottom, WorldSpan(*part).bottom);
            }
        }
    }
    // Cards across the whole width leave the side-feature entrances a row under the rail; a pair one above the
    // other leaves them the columns at the sides. Whichever shows the cards larger is taken.
    const float fullTop = railBottom - CARD_MARGIN;
    // Lower than fullTop by the height of the entrances' row. The layouts that span the width must
    // stay under rowTop; only the stacked pair may reach fullTop, as its entrances stand at the
    // sides.
    const float rowTop = railBottom - ENTRANCE_ROW_HEIGHT - CARD_MARGIN;
    const float width = Engine::Runtime::CANVAS_WIDTH - 2.0f * CARD_MARGIN;
    const float narrow = Engine::Runtime::CANVAS_WIDTH - 2.0f * ENTRANCE_COLUMN_WIDTH;
    const float cardsY = cards->WorldPosition().y;
    // Heights are worked out in world units, while a slot is placed relative to the cards' node,
    // hence the subtraction of cardsY. The scale goes on the slot, so the card inside grows with
    // it. Slots the template lacks are skipped.
    const auto place = [&](const char* name, Engine::Vec2 at, float scale) {
        if (Engine::Node* slot = FindChild(cards, name)) {
            slot->scale = {scale, scale};
            slot->anchoredPosition = {at.x, at.y - cardsY};
        }
    };
    const EntranceSpot row{EntranceSpot::Kind::Row, railBottom - ENTRANCE_ROW_HEIGHT / 2.0f};
    float middle = (rowTop + bandBottom) / 2.0f;
    // Each scale is the smaller of what the width and the height allow, so the card keeps its
    // proportions and never leaves the band.
    if (cardNum == 1) {
        const float scale = std::min(width / CARD_SIZE.x, (rowTop - bandBottom) / CARD_SIZE.y);
        place("pos_card1_1", {0.0f, middle}, scale);
        entrances_ = row;
    } else {
        // Side by side, two cards and a gap share the width; stacked, they share the height. Were
        // the canvas 720 wide with 900 between bandBottom and fullTop, side would be min(680 /
        // 680, 760 / 400) = 1.0 and stacked min(500 / 340, 888 / 800) = 1.11.
        const float side = std::min((width - CARD_GAP) / (2.0f * CARD_SIZE.x), (rowTop - bandBottom) / CARD_SIZE.y);
        const float stacked =
            std::min(narrow / CARD_SIZE.x, (fullTop - bandBottom - CARD_GAP) / (2.0f * CARD_SIZE.y));
        // Stacking has to win by at least STACK_GAIN: against a side-by-side scale of 1.0, a
        // stacked 1.11 is taken but 1.04 is not. The middle is then worked out again from fullTop,
        // because no row is kept free under the rail.
        if (stacked >= side * STACK_GAIN) {
            middle = (fullTop + bandBottom) / 2.0f;
            // Half a card plus half the gap. At scale 1.11 that is (444 + 12) / 2 = 228, so each
            // card's inner edge lies 6 from the middle and the gap comes out at 12.
            const float dy = (CARD_SIZE.y * stacked + CARD_GAP) / 2.0f;
            // Slots 1 and 3 get the same place, as do 2 and 4, because RefreshCard shows only one
            // pair at a time.
            for (const char* upper : {"pos_card2_1", "pos_card2_3"}) {
                place(upper, {0.0f, middle + dy}, stacked);
            }
            for (const char* lower : {"pos_card2_2", "pos_card2_4"}) {
                place(lower, {0.0f, middle - dy}, stacked);
            }
            entrances_ = {EntranceSpot::Kind::Columns, 0.0f};
        } else {
            const float dx = (CARD_SIZE.x * side + CARD_GAP) / 2.0f;
            for (const char* left : {"pos_card2_1", "pos_card2_3"}) {
                place(left, {-dx, middle}, side);
            }
            for (const char* right : {"pos_card2_2", "pos_card2_4"}) {
                place(right, {dx, middle}, side);
            }
            entrances_ = row;
        }
    }
    // The start and round-over banners sit in the middle of the cards, no wider than the space between the
    // entrances' columns when the entrances stand there.
    const bool columns = entrances_.kind == EntranceSpot::Kind::Columns;
    // The banner is shifted by its distance from the middle and shrunk only if it is too wide: 625
    // in a space of 500 gives a scale of 0.8. PlayStartAnim and RoundOver tween children of these
    // nodes, not the nodes themselves, so this scale isn't overwritten by their tweens.
    for (const char* banner : {"node_start", "node_over"}) {
        if (Engine::Node* node = FindChild(banner)) {
            node->anchoredPosition.y += middle - node->WorldPosition().y;
            if (columns && node->sizeDelta.x > narrow) {
                const float fit = narrow / node->sizeDelta.x;
                node->scale = {fit, fit};
            }
        }
    }
}

// Slots are counted from 1. With four cards, slot 3 is pos_card2_3, the first card of the second
// pair; the 2 in the name stands for both the two-card and the four-card round.
Engine::Node* ClassicGamePanel::CardSlot(int32_t i) const {
    const std::string name = "pos_card" + std::to_string(cardNum == 1 ? 1 : 2) + "_" + std::to_string(i);
    return FindChild(cardsNode.Get(), name);
}

// A card keeps its index from 0 while its slot is one higher. All cards are set up, also those of
// the second pair, and RefreshCard then hides the slots that aren't on show.
void ClassicGamePanel::AddCards(const std::vector<std::shared_ptr<GameCard>>& cardCtrls) {
    for (size_t i = 0; i < cardCtrls.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        cardCtrls[i]->Init(CardSlot(index + 1), index);
    }
    RefreshCard();
}

// Hiding the slot hides the card in it, and the card itself stays in place for the next switch.
// With four cards and cardIndex 1, only pos_card2_3 and pos_card2_4 are shown.
void ClassicGamePanel::RefreshCard() {
    Engine::Node* cards = cardsNode.Get();
    if (!cards) {
        return;
    }
    const auto show = [&](const char* name, bool shown) { SetActive(cards->Find(name), shown); };
    show("pos_card1_1", cardNum == 1);
    show("pos_card2_1", cardNum > 1 && cardIndex == 0);
    show("pos_card2_2", cardNum > 1 && cardIndex == 0);
    show("pos_card2_3", cardNum > 2 && cardIndex == 1);
    show("pos_card2_4", cardNum > 3 && cardIndex == 1);
}

void ClassicGamePanel::SwitchCardIndex() {
    cardIndex = cardIndex == 0 ? 1 : 0;
    for (size_t k = 0; k < switchCardTxt.size(); ++k) {
        if (Engine::Node* label = switchCardTxt[k].Get()) {
            // The labels name the pair on show: cardIndex 1 gives 2 * 1 + 0 + 1 = 3 and then 4.
            label->SetText(std::to_string(2 * cardIndex + static_cast<int32_t>(k) + 1));
        }
    }
    RefreshCard();
    // The hidden pair is now the other one, so the highlight has to be judged afresh.
    RefreshSwitchLight();
    // The player has come to look at the other pair: the switch's bingo badge has done its work.
    Show(hiddenBingo_, false);
}

void ClassicGamePanel::ShowHiddenBingo(int32_t /*cardTag*/) {
    Engine::Node* badge = hiddenBingo_.Get();
    if (!badge || cardNum != 4) {
        return;
    }
    // A second bingo during the celebration starts it over. Left running, the old sequence would
    // hide the badge too early.
    if (hiddenBingoSeq_.IsActive()) {
        hiddenBingoSeq_.Kill();
    }
    badge->SetActive(true);
    badge->scale = {0.3f, 0.3f};
    if (Engine::Node* particles = FindChild(badge, "node_particles")) {
        BingoBurst::Throw(*particles, this, BingoBurst::PIECES / 2, 0.6f);
    }
    const Engine::NodeHandle handle = hiddenBingo_;
    // The wait is shortened by the 0.25 s of growing, so badge and celebration end together. The
    // callback holds the handle rather than the panel.
    hiddenBingoSeq_ = CreateSequence({Engine::NodeTweens::Scale(handle, 1.0f, 0.25f, Engine::Ease::OutBack),
                                      ClassicGameCard::BINGO_CELEBRATION_SECONDS - 0.25f,
                                      std::function<void()>([handle] { Show(handle, false); })});
}

void ClassicGamePanel::RefreshSwitchLight() {
    if (cardNum != 4) {
        return;
    }
    // Cards are indexed from 0 here, so with the first pair on show the hidden ones are 2 and 3.
    // One of them having a number to daub is enough to light the switch.
    const MyGameManager& game = Game();
    const bool hidden =
        cardIndex == 0 ? game.HasHintNum(2) || game.HasHintNum(3) : game.HasHintNum(0) || game.HasHintNum(1);
    Show(switchHighlight, hidden);
}

// ---------------------------------------------------------------------------------------------------------------
// Balls

void ClassicGamePanel::CreateBall(int32_t tempNewBallNum, bool silent, float initDuration, float moveDuration) {
    MyGameManager& game = Game();
    Engine::Node* rail = ballsNode.Get();
    const float speed = game.SpeedFactor();
    std::unique_ptr<GameBall> ball;
    // The display comes from one of three places: a spare one while the rail holds fewer than
    // CacheBallsCount, a newly built one if the spares have run out, and otherwise the oldest on
    // the rail. The last case needs a ball on the rail, so CacheBallsCount must be at least 1.
    if (static_cast<int32_t>(gameBalls.size()) < Config().CacheBallsCount && !spareBalls_.empty()) {
        ball = std::move(spareBalls_.back());
        spareBalls_.pop_back();
    } else if (static_cast<int32_t>(gameBalls.size()) < Config().CacheBallsCount) {
        ball = std::make_unique<GameBall>();
        Engine::Node* obj = nullptr;
        if (rail) {
            if (std::unique_ptr<Engine::Node> copy =
                    Engine::Runtime::Get().GetTemplates().Instantiate(GameBall::TEMPLATE)) {
                obj = rail->AddChild(std::move(copy));
            }
        }
        ball->Init(obj);
    } else {
        // The oldest display comes off the end of the rail and is used again.
        ball = std::move(gameBalls.back());
        gameBalls.pop_back();
        // The reused ball may still have a slide or a growth running. Without this, the old
        // movement would fight the new one, or its callback would start the countdown before the
        // ball has grown.
        Engine::Runtime::Get().GetScheduler().KillOwner(ball.get());
    }
    GameBall* raw = ball.get();
    Engine::Node* obj = raw->Root();
    const Engine::Node* first = ballsPos[0].Get();
    const float grownScale = first ? first->scale.x : 1.0f;
    if (obj) {
        // Needed for both kinds of used display: spares are made hidden, and MoveBall hides balls
        // from the sixth newest on.
        obj->SetActive(true);
    }
    raw->FillUI(tempNewBallNum);
    if (obj) {
        obj->SetAsLastSibling();
        if (first) {
            obj->anchoredPosition = first->anchoredPosition;
        }
        obj->scale = {0.0f, 0.0f};
        obj->SetName(std::to_string(tempNewBallNum));
    }
    // The countdown starts only once the ball is fully grown. Times are divided by the round's
    // speed, so a growth of 0.3 s takes 0.15 s at factor 2. The ball owns the sequence, which lets
    // KillOwner stop it on reuse and on closing.
    Engine::SequenceHandle grow = Engine::Runtime::Get().GetScheduler().CreateSequence(raw);
    grow.Append(Engine::NodeTweens::Scale(HandleOf(obj), grownScale, initDuration / speed));
    grow.AppendCallback([raw] { raw->StartCountdown(); });
    RegisterTween(grow);

    // The outgoing ball gets one full second of countdown in a single step before it gives up its
    // place; from here on Update ticks only the new ball.
    if (actingBall) {
        actingBall->Countdown(1.0f);
    }
    actingBall = raw;
    if (!silent) {
        game.PlaySound(GameBall::VOICE + std::to_string(tempNewBallNum));
    }
    // The ball must be in front before MoveBall runs, because there the position in the list is
    // also the slot. The plain pointers stay valid, as the insertion moves only the owning
    // pointers and not the balls.
    gameBalls.insert(gameBalls.begin(), std::move(ball));
    MoveBall(moveDuration / speed, silent);
}

void ClassicGamePanel::MakeSpareBalls() {
    spareBalls_.clear();
    const int32_t count = std::max(0, Config().CacheBallsCount);
    // Room for the whole rail is taken up front, so putting a ball in front during the round
    // doesn't reallocate the list.
    gameBalls.reserve(static_cast<size_t>(count) + 1);
    Engine::Node* rail = ballsNode.Get();
    if (!rail) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Engine::Node> copy = Engine::Runtime::Get().GetTemplates().Instantiate(GameBall::TEMPLATE);
        if (!copy) {
            return; // not loaded: the balls make their displays as they come
        }
        copy->SetActive(false);
        auto ball = std::make_unique<GameBall>();
        ball->Init(rail->AddChild(std::move(copy)));
        spareBalls_.push_back(std::move(ball));
    }
}

// Starts from the second ball, since the newest one is placed and grown by CreateBall.
void ClassicGamePanel::MoveBall(float duration, bool silent) {
    if (!silent) {
        Game().PlaySound("sound_ballmove");
    }
    // The second to fifth newest slide to slots 2 to 5; older ones are hidden; slot 6 stays empty.
    for (size_t i = 1; i < gameBalls.size(); ++i) {
        GameBall& ball = *gameBalls[i];
        Engine::Node* obj = ball.Root();
        if (!obj) {
            continue;
        }
        // Comes before ballsPos is read, so the index never goes past the array, however many
        // balls the list holds.
        if (i >= 5) {
            obj->SetActive(false);
            continue;
        }
        const Engine::Node* slot = ballsPos[i].Get();
        if (!slot) {
            continue;
        }
        // Only the horizontal place comes from the slot; the ball keeps the height it was given at
        // slot 1, so it slides level along the rail.
        const Engine::Vec2 to{slot->anchoredPosition.x, obj->anchoredPosition.y};
        // A silent ball causes no slide: the older ones jump straight to their slots.
        if (silent) {
            obj->anchoredPosition = to;
            obj->scale = slot->scale;
            continue;
        }
        Engine::SequenceHandle move = Engine::Runtime::Get().GetScheduler().CreateSequence(&ball);
        move.Append(Engine::NodeTweens::AnchorPos(obj->Handle(), to, duration));
        move.Join(Engine::NodeTweens::Scale(obj->Handle(), slot->scale, duration));
        RegisterTween(move);
    }
}

void ClassicGamePanel::UpdateBallsCount() {
    if (Engine::Node* left = ballsLeftTxt.Get()) {
        left->SetText(std::to_string(std::max(0, Game().BallsCount)));
    }
}

// An event without a leading int32 value is ignored.
void ClassicGamePanel::OnGameBallCountdown(const EventData& data) {
    const int32_t* index = data.empty() ? nullptr : data[0].Get<int32_t>();
    if (index) {
        Game().OnGameBallCountdown(*index);
    }
}

void ClassicGamePanel::SpeedUp() {
    MyGameManager& game = Game();
    // After setting 3 comes 0, so the label goes from x4 back to x1. The label is refreshed
    // afterwards because it reads the round's setting.
    game.TimeScale((game.timeScale + 1) % 4);
    RefreshSpeedLabel();
}

void ClassicGamePanel::RefreshSpeedLabel() {
    if (Engine::Node* label = speedUpTxt.Get()) {
        // The clamp keeps the lookup inside the four labels.
        const auto index = static_cast<size_t>(std::clamp(Game().timeScale, 0, 3));
        label->SetText("x" + std::to_string(SpeedUpContent[index]));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The start and the end of the round

void ClassicGamePanel::PlayStartAnim() {
    MyGameManager& game = Game();
    // The prizes are laid on the cards first, so they are there while the animation plays.
    game.PutItem();
    Engine::Node* start = startAnimator.Get();
    Engine::Node* ready = FindChild("node_start/txt_ready");
    Engine::Node* go = FindChild("node_start/txt_go");
    if (start) {
        start->SetActive(true);
        if (Engine::AnimatorParams* animator = start->Animator()) {
            animator->bools["start"] = true;
        }
    }
    SetActive(ready, true);
    SetActive(go, false);
    if (ready) {
        ready->scale = {0.3f, 0.3f};
    }
    const Engine::NodeHandle readyHandle = HandleOf(ready);
    const Engine::NodeHandle goHandle = HandleOf(go);
    const Engine::NodeHandle startHandle = startAnimator;
    CreateSequence({Engine::NodeTweens::Scale(readyHandle, 1.0f, 0.3f, Engine::Ease::OutBack)});
    // The waits in one sequence add up: "Ready" sounds at 0.2 s, "Go" at 0.2 + 1.1 = 1.3 s, and
    // its text is full size at 1.6 s.
    CreateSequence({READY_SOUND_DELAY, std::function<void()>([] { Game().PlaySound("Ready"); }), GO_SOUND_DELAY,
                    std::function<void()>([readyHandle, goHandle] {
                        Game().PlaySound("Go");
                        Show(readyHandle, false);
                        if (Engine::Node* node = goHandle.Get()) {
                            node->SetActive(true);
                            node->scale = {0.3f, 0.3f};
                        }
                    }),
                    Engine::NodeTweens::Scale(goHandle, 1.0f, 0.3f, Engine::Ease::OutBack)});
    // Runs on its own clock from the same moment, so 2.2 s isn't added to the waits above. It has
    // to stay beyond 1.6 s, or the banner would vanish while "Go" is still growing.
    CreateSequence({GAME_START_DELAY, std::function<void()>([startHandle] {
                        Show(startHandle, false);
                        Game().GameStart();
                    })});
}

void ClassicGamePanel::HideAutoDaubTrans() {
    isAutoDaubWait = false;
    Show(autoDaubTrans, false);
}

void ClassicGamePanel::RoundOver() {
    Engine::Node* over = overNode.Get();
    // Without a banner the payouts open at once, so the round still comes to its end.
    if (!over) {
        PayoutsPanel::NewPanel();
        return;
    }
    over->SetActive(true);
    Game().PlaySound("voice_roundover");
    Engine::Node* image = FindChild(over, "img_bg");
    if (image) {
        image->scale = {0.5f, 0.5f};
        image->alpha = 0.5f;
    }
    const Engine::NodeHandle handle = HandleOf(image);
    // Three separate sequences run side by side: the banner grows and fades in together over 0.33
    // s, and the payouts open at 1.0 s, leaving it still for about 0.67 s.
    CreateSequence({Engine::NodeTweens::Scale(handle, 1.0f, OVER_GROW_SECONDS)});
    CreateSequence({Engine::NodeTweens::Fade(handle, 1.0f, OVER_GROW_SECONDS)});
    CreateSequence({OVER_PAYOUTS_DELAY, std::function<void()>([] { PayoutsPanel::NewPanel(); })});
}

// ---------------------------------------------------------------------------------------------------------------
// Power-ups and clovers

void ClassicGamePanel::SkillInit() {
    const SkillInfo& skill = Game().CurrentSkill;
    const Engine::Vec2 natural{skill.LocalScale.x, skill.LocalScale.y};
    if (Engine::Node* icon = skillIcon.Get()) {
        if (icon->Image()) {
            icon->Image()->sprite = "ClassicGame/" + skill.Name;
        }
        icon->scale = {0.0f, 0.0f};
    }
    if (Engine::Node* bar = skillProgressBar.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = 1.0f;
    }
    // The old animations are stopped first; otherwise two tweens would pull at the same icon or
    // bar.
    if (skillIconSeq_.IsActive()) {
        skillIconSeq_.Kill();
    }
    if (skillBarSeq_.IsActive()) {
        skillBarSeq_.Kill();
    }
    // The icon overshoots and settles: with a natural scale of 0.8 it goes from 0 to 0.96 and back
    // to 0.8 in 0.49 s, while the bar drains from full to empty in 0.5 s.
    skillIconSeq_ = CreateSequence({Engine::NodeTweens::Scale(skillIcon, natural * 1.2f, 0.33f),
                                    Engine::NodeTweens::Scale(skillIcon, natural, 0.16f)});
    skillBarSeq_ = CreateSequence({Engine::NodeTweens::FillAmount(skillProgressBar, 0.0f, 0.5f)});
}

void ClassicGamePanel::UpdateSkillProgress(float progress) {
    if (skillBarSeq_.IsActive()) {
        skillBarSeq_.Kill();
    }
    skillBarSeq_ = PlayStep(
        Engine::NodeTweens::FillAmount(skillProgressBar, progress, SKILL_BAR_SECONDS, Engine::Ease::Linear));
    // A full bar fires the power-up as it fills; a bar still filling only moves.
    if (progress >= 1.0f) {
        // The panel may be gone by the time the bar is full. alive_ goes with it, so the expired
        // weak pointer keeps the callback from touching a dead panel.
        skillBarSeq_.AppendCallback([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                UseSkill();
            }
        });
    }
}

// The power-up is picked by its icon's name, and the icon's position goes along with the call. A
// name outside the three groups does nothing.
void ClassicGamePanel::UseSkill() {
    MyGameManager& game = Game();
    const std::string& name = game.CurrentSkill.Name;
    const Engine::Vec2 pos = SkillIconPosition();
    if (name == "skill_icon_free") {
        game.UseFreeDaubSkill(pos);
    } else if (name == "skill_icon_coin" || name == "skill_icon_ticket") {
        game.AddRewardBySkill(pos);
    } else if (name == "skill_icon_midcoin" || name == "skill_icon_2coin" || name == "skill_icon_3coin" ||
               name == "skill_icon_midticket" || name == "skill_icon_2ticket" || name == "skill_icon_3ticket") {
        game.UpdateRewardBySkill(pos);
    }
}

Engine::Vec2 ClassicGamePanel::SkillIconPosition() const {
    const Engine::Node* icon = skillIcon.Get();
    return icon ? icon->WorldPosition() : Engine::Vec2{};
}

void ClassicGamePanel::OnUpdatePlayerWealth(const EventData& /*data*/) {
    RefreshClovers();
}

void ClassicGamePanel::RefreshClovers() {
    const int32_t clovers = Singleton<MySaveManager>::Instance().PlayerData().CloverCount;
    for (size_t k = 0; k < cloverLists.size(); ++k) {
        // Two clovers light the first two items. The dot appears only at exactly three, when all
        // items are lit.
        Show(cloverLists[k], static_cast<int32_t>(k) + 1 <= clovers);
    }
    Show(cloverTips, clovers == 3);
}

void ClassicGamePanel::OpenCloverPanel(bool manual) {
    const auto open = [] {
        MyGameManager& game = Game();
        if (game.Dialogs.Puzzle) {
            game.Dialogs.Puzzle();
        }
    };
    if (manual) {
        open();
        return;
    }
    // A further automatic call during the wait or the shake is dropped, so one shake leads to one
    // opening.
    if (cloverShake_.IsActive()) {
        return;
    }
    // A shake that dies away: ten swings of up to 12 pixels in random directions (within 90 degrees of the last).
    const Engine::NodeHandle clover = cloverNode;
    const Engine::Vec2 home = cloverHome_;
    Engine::RandomGenerator& random = Engine::Runtime::Get().CosmeticRandom();
    std::array<Engine::Vec2, 10> swings{};
    float angle = random.Range(0.0f, 360.0f);
    for (Engine::Vec2& swing : swings) {
        // Each swing turns by 135 to 225 degrees, so it goes roughly back the way the last one
        // came: after 30 degrees the next lies between 165 and 255.
        angle += 180.0f + random.Range(-45.0f, 45.0f);
        const float radians = angle * 3.14159265f / 180.0f;
        swing = {std::cos(radians), std::sin(radians)};
    }
    Engine::Tween shake = Engine::Tween::Custom(
        CLOVER_SHAKE_SECONDS,
        [clover, home, swings](float t) {
            Engine::Node* node = clover.Get();
            if (!node) {
                return;
            }
            // The time picks the swing and the place within it. At t = 0.25, at is 2.5: the third
            // swing is at its peak with a strength of 12 * 0.75 * 1 = 9 pixels. The sine is zero
            // at both ends of a swing, so the counter passes through home between directions.
            // Capping t below 1 keeps k at 9 or less, inside the array.
            const float at = std::min(t, 0.9999f) * static_cast<float>(swings.size());
            const auto k = static_cast<size_t>(at);
            const float within = at - static_cast<float>(k);
            const float strength = 12.0f * (1.0f - t) * std::sin(within * 3.14159265f);
            node->anchoredPosition = home + swings[k] * strength;
        },
        Engine::Ease::Linear);
    cloverShake_ = CreateSequence({CLOVER_SHAKE_DELAY, shake, std::function<void()>([clover, home, open] {
                                       if (Engine::Node* node = clover.Get()) {
                                           node->anchoredPosition = home;
                                       }
                                       // The puzzle may have been opened by hand during the 1.7 s
                                       // of wait and shake, and then it isn't opened again. With
                                       // no IsPuzzleOpen function set, it counts as closed.
                                       const auto& isOpen = Game().Dialogs.IsPuzzleOpen;
                                       if (!isOpen || !isOpen()) {
                                           open();
                                       }
                                   })});
}

} // namespace Zembrin
