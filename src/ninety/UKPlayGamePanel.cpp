// The round view of a 90-ball room.
//
// Sections:
//   (top, unmarked)   building the view, a round laid out, the frame, holds and tear-down
//   Pages and dots    the card pages, the page dots and the cards' moves when they sort
//   Balls             the rail
//   Start and end     the go animation, the round-over banner and the summary
#include "ninety/UKPlayGamePanel.h"

#include <algorithm>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "dialogs/PayoutsPanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "ninety/UKCard.h"
#include "ninety/UKJackpot.h"
#include "ninety/UKMainPanel.h"
#include "ninety/UKRobot.h"
#include "ninety/UKRound.h"
#include "ninety/UKWinningMsg.h"
#include "round/GameBall.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "ui/scroll/ScrollPage.h"
#include "ui/scroll/ScrollRectView.h"

namespace Zembrin {

namespace {

// Lays out a 90-ball round on the room's nodes and hands the rules to round_, which calls back
// through the screen functions set in the constructor for cards, balls, moves and the end
// displays. InitPanel has to find the nodes before PlayGame can use them. PlayGame builds the
// pages, lets round_ deal onto them and plays the go animation, whose last step starts the game.
// After that each called ball goes to round_ first, and the rail then follows round_->actingBall.
// Nodes are held as handles and looked up at each use, so a missing one skips its step.
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

constexpr const char* SCROLL_VIEW = "content/card_area/ScrollView";
constexpr const char* PAGE_TEMPLATE = "content/card_area/ScrollView/Viewport/Content/1";
constexpr const char* POINT_CONTAINER = "content/card_area/point_container";

// The pop of the go and ready animations: the picture grows in while it fades in, stands, grows on while it fades
// out; then `done`.
std::vector<SequenceStep> PopSteps(const Engine::NodeHandle& image, float in, float wait, float out,
                                   std::function<void()> done) {
    std::vector<SequenceStep> steps;
    steps.emplace_back(Engine::NodeTweens::Scale(image, 1.1f, in, Engine::Ease::Linear));
    // The growth overshoots to 1.1, and this step snaps the picture back to 1.0 so that it stands
    // at normal size during the wait. The step holds a handle, so a picture that has gone by then
    // is skipped.
    steps.emplace_back(std::function<void()>([image] {
        if (Engine::Node* node = image.Get()) {
            node->scale = {1.0f, 1.0f};
        }
    }));
    steps.emplace_back(wait);
    steps.emplace_back(Engine::NodeTweens::Scale(image, 1.5f, out, Engine::Ease::Linear));
    steps.emplace_back(std::move(done));
    return steps;
}

} // namespace

// The callbacks capture this view and read mainPanel at the moment they are called, so a template
// counts as missing until the room screen has it. round_ takes the room's number and table entry
// here, so both must be set in the room screen before the view is made.
UKPlayGamePanel::UKPlayGamePanel(UKMainPanel& main) : mainPanel(&main) {
    round_ = std::make_unique<UKRound>(main.roomId, main.sceneConfig);
    UKRound::Screen& screen = round_->screen;
    screen.GetLoadedResource = [this](std::string_view path) { return mainPanel->GetLoadedResource(path); };
    screen.NewCardObject = [this](int32_t cardIdx) { return NewCardObject(cardIdx); };
    screen.NewBallObject = [this] { return NewBallObject(); };
    screen.MoveCard = [this](UKCard& card, int32_t cardIdx) { MoveCard(card, cardIdx); };
    screen.ShowRobot = [this](const UKRobot& robot) {
        // TearDown releases the winning list while round_ still exists, so a robot's claim has to
        // check for it.
        if (winningMsg) {
            winningMsg->ShowRobot(robot);
        }
    };
    screen.OpenJackpot = [](int32_t jackpotBet, const SceneConfig& config) { UKJackpot::NewPanel(jackpotBet, config); };
    screen.ShowRoundOver = [this] { ShowRoundOver(); };
    screen.OpenSummary = [this] { OpenSummary(); };
}

// The body runs before any member is destroyed, so round_ is still there for TearDown to stop.
// After an earlier TearDown the resets simply find empty pointers.
UKPlayGamePanel::~UKPlayGamePanel() {
    TearDown();
}

void UKPlayGamePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    content_ = FindHandle("content");
    ballsNode = FindHandle("content/node_balls");
    // Slot i is the node numbered i + 1, so ballsPos[0] is "pos_ball_1", where the newest ball
    // appears. Six slots are looked up, but MoveRail places balls only on the first RAIL_SHOWN of
    // them.
    for (int32_t i = 0; i < RAIL_SLOTS; ++i) {
        ballsPos[static_cast<size_t>(i)] = FindHandle(ballsNode.Get(), "pos_ball_" + std::to_string(i + 1));
    }
    ballsLeftTxt = FindHandle(ballsNode.Get(), "txt_left");
    go_ = FindHandle("go");
    over_ = FindHandle("over");
    SetActive(go_.Get(), false);
    SetActive(over_.Get(), false);
    pageTemplate_ = FindHandle(PAGE_TEMPLATE);
    // The pages of a round are clones added beside this template under its parent. The template
    // itself is switched off so that it does not show as an extra page.
    if (Engine::Node* page = pageTemplate_.Get()) {
        pageContainer_ = page->Parent() ? page->Parent()->Handle() : Engine::NodeHandle();
        page->SetActive(false);
    }
    pointContainer_ = FindHandle(POINT_CONTAINER);
    pointMarker_ = FindHandle(pointContainer_.Get(), "point");
    if (Engine::Node* view = FindChild(SCROLL_VIEW)) {
        scrollView_ = std::make_unique<ScrollRectView>(*view);
    }
    winningMsg = std::make_unique<UKWinningMsg>(
        *this, [this](std::string_view path) { return mainPanel->GetLoadedResource(path); },
        FindChild("content/winning_msg"));
    UpdateBallsCount();
    Localization& texts = Singleton<Localization>::Instance();
    const std::pair<const char*, const char*> labels[] = {
        {"content/node_balls/txt_content", ConstData::GAMEIN_BALLS_LEFT_TXT},
        {"content/payout/line1/txt_name", ConstData::UK_WINNING_1_LINE},
        {"content/payout/line2/txt_name", ConstData::UK_WINNING_2_LINE},
        {"content/payout/house/txt_name", ConstData::UK_WINNING_HOUSE},
        {"content/payout/jackpot/txt_name", ConstData::UK_WINNING_JACKPOT},
        {"content/winning_msg/txt_title", ConstData::GAMEIN_WINNING_MESSAGE_TXT},
        {"go/Image/txt_go", ConstData::CLASSIC_START_GO},
        {"over/img_bg/txt_over", ConstData::CLASSIC_ROUND_OVER},
    };
    // A label whose node the room's template lacks is passed over, so rooms may differ in which of
    // these they have.
    for (const auto& [path, key] : labels) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    }
}

void UKPlayGamePanel::TearDown() {
    // The round stops first, so that it does not drive a view that is half taken down. The pager
    // goes before scrollView_ because it was given a raw pointer to it.
    round_->Stop();
    winningMsg.reset();
    pager_.reset();
    scrollView_.reset();
    OnDestroy();
    // Rail animations are created with the ball as owner, so they are ended ball by ball. The
    // runtime may already be gone when the view is destroyed, hence TryGet.
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        for (GameBall* ball : gameBalls) {
            runtime->GetScheduler().KillOwner(ball);
        }
    }
}

int32_t UKPlayGamePanel::CurrentPage() const {
    return pager_ ? pager_->CurrentPageIndex() : 0;
}

bool UKPlayGamePanel::GoShowing() const {
    // The go node is active from PlayGoAnimation until the last step of its sequence hides it, so
    // its active flag serves as the state.
    const Engine::Node* go = go_.Get();
    return go && go->ActiveSelf();
}

void UKPlayGamePanel::PlayGame(int32_t count, int32_t betIndex) {
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    // A negative count becomes 0 and a bet index outside the table takes the nearest entry. The
    // stake is the table's multiplier times the room's bet: multiplier 3 in a room with bet 2
    // gives 6.
    cardCount = std::max(count, 0);
    betIdx = std::clamp(betIndex, 0, static_cast<int32_t>(config.UKBetMulti.size()) - 1);
    bet = config.UKBetMulti[static_cast<size_t>(betIdx)] * mainPanel->sceneConfig.bet;
    mainPanel->RefreshPayout(FindChild("content/payout"), betIdx, false);

    // The rail starts empty; its ball objects stay for the next round.
    for (GameBall* ball : gameBalls) {
        Engine::Runtime::Get().GetScheduler().KillOwner(ball);
    }
    // The list is emptied only after the loop has ended each ball's animation, because it is the
    // view's only record of which balls are on the rail.
    gameBalls.clear();
    LayoutCards();
    UpdateBallsCount();
    if (winningMsg) {
        winningMsg->ResetRobot();
        winningMsg->Prewarm();
    }
    PlayGoAnimation();
}

void UKPlayGamePanel::Update() {
    const float dt = Engine::Runtime::Get().Time().deltaTime;
    // Scrolling and paging move the pages first, and ShowVisiblePages comes last so that it judges
    // the positions of this frame and not those of the one before.
    if (scrollView_) {
        scrollView_->Update(dt);
    }
    if (pager_) {
        pager_->Update(dt);
    }
    round_->Update(dt);
    ShowVisiblePages();
}

void UKPlayGamePanel::ShowVisiblePages() {
    // Only the pages that reach into the view are drawn: the others (up to 18 cards) cost the renderer their
    // every number for nothing. They stay active, so the page scroller still counts them.
    const Engine::Node* view = scrollView_ ? scrollView_->ViewNode() : nullptr;
    if (!view) {
        return;
    }
    const float viewLeft = view->WorldPosition().x + view->LocalRect().x;
    const float viewRight = viewLeft + view->LocalRect().w;
    for (const Engine::NodeHandle& handle : pageList) {
        Engine::Node* page = handle.Get();
        if (!page) {
            continue;
        }
        // A page counts as in view only if it overlaps the view by more than an edge. With a view
        // from 0 to 1000, a page starting at 1000 gets alpha 0, and one starting at 999 gets alpha
        // 1.
        const float left = page->WorldPosition().x + page->LocalRect().x;
        const bool inView = left < viewRight && left + page->LocalRect().w > viewLeft;
        page->alpha = inView ? 1.0f : 0.0f;
    }
}

void UKPlayGamePanel::SetPauseFlag(bool on) {
    round_->SetPauseFlag(on);
}

void UKPlayGamePanel::SetPauseTime(float seconds) {
    round_->SetPauseTime(seconds);
}

void UKPlayGamePanel::ReorderCards() {
    round_->ReorderCards();
}

// ---------------------------------------------------------------------------------------------------------------
// Pages and dots

void UKPlayGamePanel::LayoutCards() {
    // NewCardObject and MoveCard index pageList by page number, so the last round's entries must
    // be gone before new pages are added; otherwise cards would be put on the old ones.
    for (const Engine::NodeHandle& page : pageList) {
        if (Engine::Node* node = page.Get()) {
            node->Destroy();
        }
    }
    pageList.clear();
    Engine::Node* container = pageContainer_.Get();
    Engine::Node* pageTemplate = pageTemplate_.Get();
    // Rounds up to whole pages: 12 cards give 17 / 6 = 2 pages, 13 give 18 / 6 = 3, and 0 cards
    // give none.
    const int32_t pages = (cardCount + CARDS_PER_PAGE - 1) / CARDS_PER_PAGE;
    const float pageWidth = pageTemplate ? pageTemplate->Size().x : 0.0f;
    if (container && pageTemplate) {
        for (int32_t p = 1; p <= pages; ++p) {
            Engine::Node* page = container->AddChild(pageTemplate->Clone());
            page->SetName("page_" + std::to_string(p));
            page->SetActive(true);
            page->anchoredPosition = {static_cast<float>(p - 1) * pageWidth, pageTemplate->anchoredPosition.y};
            pageList.push_back(page->Handle());
        }
        pageTemplate->SetActive(false);
    }
    // One slot for each card, indexed by its dealing place. The slots and the pages both have to
    // be ready before round_ deals, since NewCardObject returns null for a card whose page does
    // not exist.
    cardMoves_.assign(static_cast<size_t>(cardCount), Engine::SequenceHandle());
    // The cards are dealt onto the pages now.
    round_->PlayGame(cardCount, betIdx);

    // A new scroller for every round, on page 1, over exactly this round's pages.
    pager_.reset();
    if (scrollView_) {
        // Ends a scroll still gliding from the last round, which would otherwise carry the new
        // pages away from page 1.
        scrollView_->StopMovement();
        pager_ = std::make_unique<ScrollPage>(scrollView_.get(), ScrollPage::Movement::Horizontal);
        pager_->OnPageChanged = [this](int32_t count, int32_t index) {
            // pointList is read when the page changes, not when the callback is set. It is empty
            // in a round of one page, and until LayoutDots runs below it still holds the last
            // round's dots, so the index is checked against it as well as against the pager's
            // count.
            if (index >= 0 && index < count && index < static_cast<int32_t>(pointList.size())) {
                MarkPage(index);
            }
        };
        pager_->Update(0.0f);
        // The content is as wide as its pages but never narrower than one: three pages of 1000
        // give 3000, and no pages still give 1000. The width is set before the scroll position,
        // because a normalised position is relative to it.
        if (container) {
            container->SetSize({pageWidth * static_cast<float>(std::max(pages, 1)), container->Size().y});
        }
        scrollView_->SetNormalizedPosition(0, 0.0f);
    }
    LayoutDots(pages);
}

void UKPlayGamePanel::LayoutDots(int32_t pages) {
    Engine::Node* container = pointContainer_.Get();
    pointList.clear();
    if (!container) {
        return;
    }
    // A single page needs no dots: the whole row is hidden and pointList stays empty, which also
    // makes MarkPage do nothing.
    container->SetActive(pages > 1);
    if (pages <= 1) {
        return;
    }
    Engine::Node* first = FindChild(container, "1");
    // Dots are kept from round to round, so all but the marker are hidden first and the loop below
    // shows those this round needs. After a round of three pages, a round of two leaves dot "3"
    // hidden.
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        Engine::Node* child = container->Child(i);
        if (child != pointMarker_.Get()) {
            child->SetActive(false);
        }
    }
    // Dot "1" is the pattern for the others, and without it no dots are made. A missing dot is
    // cloned once and found by its name in later rounds. Three pages put the dots at -36, 0 and
    // 36, two pages at -18 and 18.
    for (int32_t k = 1; k <= pages && first; ++k) {
        const std::string name = std::to_string(k);
        Engine::Node* dot = container->Find(name);
        if (!dot) {
            dot = container->AddChild(first->Clone());
            dot->SetName(name);
        }
        dot->SetActive(true);
        // The dots in a row, centred.
        dot->anchoredPosition = {(static_cast<float>(k) - static_cast<float>(pages + 1) / 2.0f) * DOT_SPACING, 0.0f};
        pointList.push_back(dot->Handle());
    }
    // Newly cloned dots are added behind the marker in child order, so it is moved to the end
    // again to be drawn over them.
    if (Engine::Node* marker = pointMarker_.Get()) {
        marker->SetAsLastSibling();
    }
    // The marker copies the position of a dot, so this has to follow the loop that places them.
    MarkPage(0);
}

// A page without a dot leaves the marker where it is.
void UKPlayGamePanel::MarkPage(int32_t page) {
    Engine::Node* marker = pointMarker_.Get();
    const Engine::Node* dot = page >= 0 && page < static_cast<int32_t>(pointList.size())
                                  ? pointList[static_cast<size_t>(page)].Get()
                                  : nullptr;
    if (marker && dot) {
        marker->anchoredPosition = dot->anchoredPosition;
    }
}

Engine::Node* UKPlayGamePanel::NewCardObject(int32_t cardIdx) {
    // cardIdx counts from 0 over the whole round. Index 7 lands on the second page (7 / 6 = 1) at
    // "pos2" (7 % 6 + 1) and is named "card_8".
    const size_t page = static_cast<size_t>(cardIdx / CARDS_PER_PAGE);
    Engine::Node* pageNode = page < pageList.size() ? pageList[page].Get() : nullptr;
    const std::shared_ptr<const Engine::Node> prototype =
        mainPanel->GetLoadedResource(UKMainPanel::RoomTemplate(mainPanel->roomId, "Card"));
    // round_ gets null when the page or the room's card template is missing. Otherwise the page
    // keeps the card and the caller only borrows the pointer.
    if (!pageNode || !prototype) {
        return nullptr;
    }
    Engine::Node* card = pageNode->AddChild(prototype->Clone());
    card->SetName("card_" + std::to_string(cardIdx + 1));
    if (Engine::Node* label = card->Find("togo/txt_label")) {
        Singleton<Localization>::Instance().SetLabel(*label, ConstData::UK_TOGO_TXT);
    }
    // Without its place node the card stays where the template has it.
    if (const Engine::Node* pos = pageNode->Find("pos" + std::to_string(cardIdx % CARDS_PER_PAGE + 1))) {
        card->anchoredPosition = pos->anchoredPosition;
    }
    return card;
}

void UKPlayGamePanel::MoveCard(UKCard& card, int32_t cardIdx) {
    Engine::Node* node = card.Root();
    const size_t page = static_cast<size_t>(cardIdx / CARDS_PER_PAGE);
    Engine::Node* pageNode = page < pageList.size() ? pageList[page].Get() : nullptr;
    if (!node || !pageNode) {
        return;
    }
    node->SetParent(pageNode, true);
    // cardIdx is the card's new place and changes with every sort, while dealIdx names the same
    // card throughout the round, so the running move is kept under dealIdx. A negative dealIdx
    // turns into a huge number here and fails the range checks.
    const size_t dealt = static_cast<size_t>(card.dealIdx);
    if (dealt < cardMoves_.size() && cardMoves_[dealt].IsActive()) {
        // A card sorted again before it arrives would otherwise have two animations pulling its
        // position to different places.
        cardMoves_[dealt].Kill();
    }
    const Engine::Node* pos = pageNode->Find("pos" + std::to_string(cardIdx % CARDS_PER_PAGE + 1));
    if (!pos) {
        return;
    }
    Engine::SequenceHandle move =
        PlayStep(Engine::NodeTweens::AnchorPos(node->Handle(), pos->anchoredPosition, CARD_MOVE_SECONDS));
    if (dealt < cardMoves_.size()) {
        cardMoves_[dealt] = move;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Balls

Engine::Node* UKPlayGamePanel::NewBallObject() {
    Engine::Node* rail = ballsNode.Get();
    const std::shared_ptr<const Engine::Node> prototype =
        mainPanel->GetLoadedResource(UKMainPanel::RoomTemplate(mainPanel->roomId, "GameBall"));
    if (!rail || !prototype) {
        return nullptr;
    }
    Engine::Node* ball = rail->AddChild(prototype->Clone());
    // The ball starts hidden, and the view itself never switches a ball on: MoveRail only places,
    // scales and hides them.
    ball->SetActive(false);
    return ball;
}

void UKPlayGamePanel::CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) {
    // round_ must handle the ball first, because it sets actingBall, the object the rail is to
    // show. When there is none, the rail stays as it is.
    round_->CreateBall(num, silent, initDuration, moveDuration);
    GameBall* ball = round_->actingBall;
    if (!ball) {
        return;
    }
    // Ball objects are re-used, so this one may still be listed from an earlier number. Left in
    // twice, it would be treated by MoveRail as an old ball too, which would end its growth and
    // slide it on or hide it.
    gameBalls.erase(std::remove(gameBalls.begin(), gameBalls.end(), ball), gameBalls.end());
    gameBalls.insert(gameBalls.begin(), ball);
    if (Engine::Node* node = ball->Root()) {
        node->SetName(std::to_string(num));
    }
    MoveRail(initDuration, moveDuration);
}

// gameBalls must not be empty, since front() is read without a check; CreateBall inserts the new
// ball just before. Both durations are divided by the speed factor, so a move of 0.6 seconds takes
// 0.3 at factor 2. A ball's earlier animation is ended before a new one starts, because balls can
// be called faster than they move.
void UKPlayGamePanel::MoveRail(float initDuration, float moveDuration) {
    const float speed = Game().SpeedFactor();
    Engine::Scheduler& scheduler = Engine::Runtime::Get().GetScheduler();
    const Engine::Node* first = ballsPos[0].Get();
    // The newest grows in on the first slot.
    if (GameBall* ball = gameBalls.front(); Engine::Node* node = ball->Root()) {
        scheduler.KillOwner(ball);
        if (first) {
            node->anchoredPosition = first->anchoredPosition;
        }
        node->scale = {0.0f, 0.0f};
        Engine::SequenceHandle grow = scheduler.CreateSequence(ball);
        grow.Append(Engine::NodeTweens::Scale(node->Handle(), first ? first->scale : Engine::Vec2{1.0f, 1.0f},
                                              initDuration / speed));
        RegisterTween(grow);
    }
    // The others slide one slot on; past the fifth they leave the rail.
    const size_t shown = std::min<size_t>(RAIL_SHOWN, gameBalls.size());
    for (size_t j = 1; j < gameBalls.size(); ++j) {
        GameBall* ball = gameBalls[j];
        Engine::Node* node = ball->Root();
        if (!node) {
            continue;
        }
        // With seven balls listed, entries 1 to 4 slide to the second to fifth slots, and entries
        // 5 and 6 are hidden. Hidden balls stay in the list until their object is called again or
        // a new round clears it.
        if (j >= shown) {
            scheduler.KillOwner(ball);
            node->SetActive(false);
            continue;
        }
        const Engine::Node* slot = ballsPos[j].Get();
        if (!slot) {
            continue;
        }
        scheduler.KillOwner(ball);
        Engine::SequenceHandle move = scheduler.CreateSequence(ball);
        // Only x comes from the slot; the ball keeps its own height. The scaling is joined so that
        // it runs during the slide and not after it.
        move.Append(Engine::NodeTweens::AnchorPos(node->Handle(), {slot->anchoredPosition.x, node->anchoredPosition.y},
                                                  moveDuration / speed));
        move.Join(Engine::NodeTweens::Scale(node->Handle(), slot->scale, moveDuration / speed));
        RegisterTween(move);
    }
}

void UKPlayGamePanel::UpdateBallsCount() {
    if (Engine::Node* left = ballsLeftTxt.Get()) {
        // A count below zero is shown as 0.
        left->SetText(std::to_string(std::max(0, Game().BallsCount)));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start and end

void UKPlayGamePanel::PlayGoAnimation() {
    Engine::Node* go = go_.Get();
    Engine::Node* image = FindChild(go, "Image");
    // The last step of the sequence starts the game, so one still running has to be ended or the
    // round would be started twice.
    if (goSeq_.IsActive()) {
        goSeq_.Kill();
    }
    // With no picture to animate the round starts at once; otherwise the room screen would wait
    // for OnRoundStarted for ever.
    if (!go || !image) {
        Game().GameStart();
        mainPanel->OnRoundStarted();
        return;
    }
    go->SetActive(true);
    // The picture starts invisible and at 0.8, from where the pop takes it to 1.1 while the
    // separate fade brings it in.
    image->alpha = 0.0f;
    image->scale = {0.8f, 0.8f};
    Game().PlaySound("Go");
    const Engine::NodeHandle goHandle = go_;
    const Engine::NodeHandle imageHandle = image->Handle();
    // The closing step runs after 0.083 + 1.5 + 0.17 = 1.753 seconds. It hides the go node, starts
    // the game and only then tells the room screen that the round is running.
    goSeq_ = CreateSequence(PopSteps(imageHandle, GO_IN_SECONDS, GO_WAIT_SECONDS, GO_OUT_SECONDS, [this, goHandle] {
        if (Engine::Node* node = goHandle.Get()) {
            node->SetActive(false);
        }
        Game().GameStart();
        mainPanel->OnRoundStarted();
    }));
    // The fades run beside the pops.
    CreateSequence({Engine::NodeTweens::Fade(imageHandle, 1.0f, GO_IN_SECONDS, Engine::Ease::Linear), GO_WAIT_SECONDS,
                    Engine::NodeTweens::Fade(imageHandle, 0.0f, GO_OUT_SECONDS, Engine::Ease::Linear)});
}

void UKPlayGamePanel::ShowRoundOver() {
    Engine::Node* over = over_.Get();
    if (!over) {
        return;
    }
    over->SetActive(true);
    Engine::Node* image = FindChild(over, "img_bg");
    if (!image) {
        return;
    }
    // The banner grows from half to full size while it fades in from half to full alpha. These are
    // two sequences because the steps of one run one after another.
    image->scale = {0.5f, 0.5f};
    image->alpha = 0.5f;
    const Engine::NodeHandle handle = image->Handle();
    CreateSequence({Engine::NodeTweens::Scale(handle, 1.0f, OVER_GROW_SECONDS)});
    CreateSequence({Engine::NodeTweens::Fade(handle, 1.0f, OVER_GROW_SECONDS)});
}

void UKPlayGamePanel::OpenSummary() {
    // The banner is hidden before the summary opens, so it is not left standing when the next
    // round is laid out.
    SetActive(over_.Get(), false);
    PayoutsPanel::NewPanel();
}

} // namespace Zembrin
