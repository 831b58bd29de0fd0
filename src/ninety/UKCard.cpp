// A 90-ball card: dealing and layout, marking and prize squares, counting, hints, the badge and the win display.
#include "ninety/UKCard.h"

#include <algorithm>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "ninety/UKRound.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "ui/MyResourceManager.h"

namespace Zembrin {

namespace {

// Deals one card, marks the balls called on it and works out its wins. The constructor has the
// numbers dealt and InitCard files them by number in numObjs, on which the rules run even when the
// card has no screen object. Each ball enters through CreateBall, which marks the square, collects
// its prize and runs CheckCard; that recounts the rows and either updates hints and badge or
// raises bingoLines and starts doBingoAni. The win sets the round's pause, is broadcast and goes
// back to the round through AfterDisplay. Hints, prize effects and line displays are borrowed from
// the game manager's pool.
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

// Whatever is not COIN gets the cash icon, so callers have to leave out NONE themselves, as
// InitCard and CreateBall do.
const char* ItemSprite(ITEM_TYPE item) {
    return item == ITEM_TYPE::COIN ? "Common/icon_coin" : "Common/icon_cash2";
}

// The text key of the win's name on its display.
const char* WinTextKey(int32_t level) {
    switch (level) {
    case UKCard::LINE_1:
        return ConstData::UK_WINNING_1_LINE;
    case UKCard::LINE_2:
        return ConstData::UK_WINNING_2_LINE;
    case UKCard::HOUSE:
        return ConstData::UK_WINNING_HOUSE;
    default:
        return ConstData::UK_WINNING_JACKPOT;
    }
}

const char* LevelName(int32_t level) {
    switch (level) {
    case UKCard::LINE_1:
        return "line1";
    case UKCard::LINE_2:
        return "line2";
    case UKCard::HOUSE:
        return "house";
    default:
        return "jackpot";
    }
}

// A pooled object's clip set back to where its template's starts, so it plays as a new copy would.
void RestartClip(Engine::Node& node, const Engine::Node& prototype) {
    const Engine::SkeletalClip* fresh = prototype.Clip();
    // Nothing changes unless both nodes have a clip. Only the playback state is copied; the
    // animations themselves stay the node's own.
    if (Engine::SkeletalClip* clip = node.Clip(); clip && fresh) {
        clip->playing = fresh->playing;
        clip->time = fresh->time;
        clip->loop = fresh->loop;
        clip->paused = fresh->paused;
        clip->speed = fresh->speed;
    }
}

} // namespace

const char* UKCard::NumberTemplate(int32_t roomId) {
    // Each room has its own look; a room without one takes the first room's.
    static const char* const NUMBERS[] = {"Panels/UKGame/UK1/Number", "Panels/UKGame/UK2/Number",
                                          "Panels/UKGame/UK3/Number"};
    // Room 2 takes NUMBERS[1], while 0 or 4 falls back to NUMBERS[0].
    return roomId >= 1 && roomId <= 3 ? NUMBERS[roomId - 1] : NUMBERS[0];
}

// The path is also the pool key: doBingoAni releases a line's display under it and PlaceWinDisplay
// asks for it again, so both must use the same level.
const char* UKCard::WinTemplate(int32_t level) {
    switch (level) {
    case LINE_1:
        return "Panels/UKGame/Common/1_line";
    case LINE_2:
        return "Panels/UKGame/Common/2_line";
    case HOUSE:
        return "Panels/UKGame/Common/house";
    default:
        return "Panels/UKGame/Common/jackpot";
    }
}

UKCard::UKCard(UKRound& round, Engine::Node* cardObj, int32_t index) : cardIdx(index), dealIdx(index), round_(round) {
    transform = cardObj ? cardObj->Handle() : Engine::NodeHandle();
    // Dealt whether or not there is a screen object, and before InitCard, which reads ballNums.
    Game().GenerateUKCard(round.sceneConfig, ballNums);
    std::shared_ptr<const Engine::Node> numberTemplate;
    if (Root()) {
        // Both handles are needed before InitCard runs, as it ends by hiding the badge through
        // togo.
        aniPos = FindHandle("aniPos");
        togo = FindHandle("togo");
        numberTemplate = round.GetLoadedResource(NumberTemplate(round.roomId));
    }
    InitCard(numberTemplate.get());
    if (Root() && Singleton<MyResourceManager>::HasInstance()) {
        // The callback captures nothing of the card, so it can still run after the card is gone.
        // CollectItem skips the effect if the pool has none to give.
        Singleton<MyResourceManager>::Instance().Load(ITEM_COLLECTED,
                                                      [](const std::shared_ptr<const Engine::Asset>& asset) {
                                                          if (asset && asset->prototype) {
                                                              Game().SetPrefab(ITEM_COLLECTED, asset->prototype);
                                                          }
                                                      });
    }
}

UKCard::~UKCard() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        // Drops the delayed release of a line's display, which doBingoAni schedules with this card
        // as its owner.
        runtime->GetScheduler().KillOwner(this);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Layout

void UKCard::InitCard(const Engine::Node* numObjTemp) {
    numObjs.clear();
    std::vector<int32_t> numbers;
    numbers.reserve(static_cast<size_t>(MyGameManager::UK_ROWS * MyGameManager::UK_ROW_NUMBERS));
    for (size_t r = 0; r < ballNums.size(); ++r) {
        for (const UKSquare& square : ballNums[r]) {
            NumObjData data;
            if (numObjTemp && Root()) {
                // Row and column both count from 1 in the name, so row index 0 with column 4 is
                // the place "n15".
                const std::string place = "n" + std::to_string(r + 1) + std::to_string(square.column + 1);
                if (Engine::Node* slot = FindChild(place)) {
                    Engine::Node* copy = slot->AddChild(numObjTemp->Clone());
                    copy->SetName("Number");
                    const std::string text = std::to_string(square.number);
                    // Both looks get their text now, so marking a square later only has to switch
                    // which one is visible.
                    for (const char* label : {"num", "num_called"}) {
                        if (Engine::Node* node = FindChild(copy, label)) {
                            node->SetText(text);
                        }
                    }
                    SetActive(FindChild(copy, "item"), false);
                    data.obj = copy->Handle();
                }
            }
            // Stored even when no screen copy was made. The number is the key, so a card must not
            // hold the same number twice.
            NumObjData& entry = numObjs[square.number] = data;
            SetNumberStatus(entry, false);
            numbers.push_back(square.number);
        }
    }
    // The draws below do not depend on the screen, so a card without one takes as many values from
    // this generator as a card with one.
    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    // Two coin squares, then two cash squares, on four different numbers.
    for (int32_t i = 0; i < COIN_COUNT + CASH_COUNT && !numbers.empty(); ++i) {
        const int k = random.Range(0, static_cast<int>(numbers.size()));
        NumObjData& entry = numObjs[numbers[static_cast<size_t>(k)]];
        // Taken out of the list once drawn, so no square can receive a second prize.
        numbers.erase(numbers.begin() + k);
        entry.item = i < COIN_COUNT ? ITEM_TYPE::COIN : ITEM_TYPE::CASH;
        if (Engine::Node* obj = entry.obj.Get()) {
            if (Engine::Node* image = FindChild(obj, "item")) {
                if (image->Image()) {
                    image->Image()->sprite = ItemSprite(entry.item);
                }
                image->SetActive(true);
            }
        }
    }
    textId = "#" + std::to_string(random.Range(0, 999999));
    if (Root()) {
        if (Engine::Node* id = FindChild("TextID")) {
            id->SetText(textId);
        }
    }
    ShowBadge(0);
}

// Changes the look and the hint only; isCalled is left to CreateBall. The hint flag is cleared
// ahead of the screen check, so it is also right for a card without a screen.
void UKCard::SetNumberStatus(NumObjData& numObj, bool called) {
    if (called) {
        numObj.hasHint = false;
    }
    Engine::Node* obj = numObj.obj.Get();
    if (!obj) {
        return;
    }
    SetActive(FindChild(obj, "bg"), !called);
    SetActive(FindChild(obj, "num"), !called);
    SetActive(FindChild(obj, "bg_called"), called);
    SetActive(FindChild(obj, "num_called"), called);
    if (called) {
        if (Engine::Node* hint = obj->Find("hint")) {
            // Kept for the next hint, under a name no square looks for.
            hint->SetName(IDLE_HINT);
            // Has to be the key AddHint takes hints by, or the released one would not be found for
            // reuse.
            Game().ReleaseObj(HINT_TEMPLATE, hint, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Marking and counting

void UKCard::CreateBall(int32_t num) {
    // After a jackpot the card is finished, and further balls change nothing on it.
    if (bingoLines == JACKPOT) {
        return;
    }
    const auto found = numObjs.find(num);
    // A number called again (a second offer of the same ball) is not marked, nor paid, twice.
    if (found == numObjs.end() || found->second.isCalled) {
        return;
    }
    NumObjData& numObj = found->second;
    SetNumberStatus(numObj, true);
    // Must be set before CheckCard, which counts the squares where it is still false; otherwise
    // the row just completed would seem one short.
    numObj.isCalled = true;
    if (numObj.item != ITEM_TYPE::NONE) {
        CollectItem(numObj);
    }
    CheckCard();
}

void UKCard::CollectItem(const NumObjData& numObj) {
    MyGameManager& game = Game();
    if (Engine::Node* obj = numObj.obj.Get(); obj && Root()) {
        // The effect hangs on the card rather than the square and is then moved over the square's
        // position. It goes back to the pool after its display time.
        if (Engine::Node* effect = game.GetObj(ITEM_COLLECTED, Root())) {
            effect->SetWorldPosition(obj->WorldPosition());
            effect->scale = {0.5f, 0.5f};
            if (Engine::Node* image = effect->Find("img_item"); image && image->Image()) {
                image->Image()->sprite = ItemSprite(numObj.item);
            }
            game.ReleaseObj(ITEM_COLLECTED, effect, ITEM_COLLECTED_SECONDS);
        }
        SetActive(FindChild(obj, "item"), false);
    }
    // Outside the screen check, so the prize counts without a screen too. The totals are kept in
    // the game manager, where the cards add to the same two numbers.
    if (numObj.item == ITEM_TYPE::COIN) {
        game.PlaySound("claim_coin");
        game.UKResultCoin += 1;
    } else {
        game.PlaySound("mini_element");
        game.UKResultCash += 1;
    }
    if (game.RoundObserver) {
        UKRound::Note("card " + std::to_string(dealIdx + 1) +
                      (numObj.item == ITEM_TYPE::COIN ? " coin square" : " cash square"));
    }
}

// Recounts the rows from numObjs each time instead of keeping running totals. With 0, 2 and 4
// numbers missing and one line already shown, complete is 1, order becomes 2 and the badge shows
// 2.
void UKCard::CheckCard() {
    // The value left when no row is open; it has to be larger than any row's missing count for the
    // minimum below to work.
    order = NO_NEED;
    if (bingoLines == JACKPOT) {
        return;
    }
    int32_t complete = 0;
    for (const UKCardRow& row : ballNums) {
        int32_t missing = 0;
        NumObjData* last = nullptr;
        for (const UKSquare& square : row) {
            const auto found = numObjs.find(square.number);
            if (found != numObjs.end() && !found->second.isCalled) {
                ++missing;
                last = &found->second;
            }
        }
        if (missing == 0) {
            ++complete;
            // A finished row must not reach the minimum below, or order would drop to 0 and hide
            // how close the other rows are.
            continue;
        }
        order = std::min(order, missing);
        // Applies to each row with one number left, not only the closest, so a card can show
        // several hints at once.
        if (missing == 1) {
            AddHint(*last);
        }
    }
    // Only a rise counts, so a line that was already shown is not announced again when a later
    // ball leaves the number of complete rows unchanged.
    if (complete > bingoLines) {
        // Every number of the card within the first 30 balls (this one included) is the jackpot.
        const bool early =
            complete == MyGameManager::UK_ROWS && Game().currentBallIndex <= MyGameManager::UK_JACKPOT_BALLS;
        // The number of complete rows doubles as the win level, with the jackpot as a level of its
        // own. A card filled on ball 30 is a jackpot, on ball 31 a house. It is set before
        // doBingoAni, which chooses everything by it.
        bingoLines = early ? JACKPOT : complete;
        doBingoAni();
        order = 0;
        // The badge is hidden on a win even if another row is close; the next ball marked on this
        // card brings it back.
        ShowBadge(0);
    } else if (order >= 1 && order <= 3) {
        ShowBadge(order);
    } else {
        ShowBadge(0);
    }
}

void UKCard::AddHint(NumObjData& numObj) {
    // CheckCard asks again at each marked ball while a row waits for its last number, so an
    // existing hint has to end the call here.
    if (numObj.hasHint) {
        return;
    }
    // Set before the screen is looked at, so the flag is true even when no hint object can be
    // shown.
    numObj.hasHint = true;
    Engine::Node* obj = numObj.obj.Get();
    if (!obj || obj->Find("hint")) {
        return;
    }
    const std::shared_ptr<const Engine::Node> prototype = round_.GetLoadedResource(HINT_TEMPLATE);
    if (!prototype) {
        return;
    }
    MyGameManager& game = Game();
    if (game.IdleCount(HINT_TEMPLATE) == 0) {
        game.SetPrefab(HINT_TEMPLATE, prototype);
    }
    if (Engine::Node* hint = game.GetObj(HINT_TEMPLATE, obj)) {
        // A reused hint still carries its idle name; without this one SetNumberStatus would not
        // find it when the number is called.
        hint->SetName("hint");
        // A hint used before blinks from the start, as a new one does.
        RestartClip(*hint, *prototype);
    }
}

void UKCard::ShowBadge(int32_t count) {
    // Recorded before the badge is looked up, so the count is right for a card without one.
    togoCount = count;
    Engine::Node* badge = togo.Get();
    if (!badge) {
        return;
    }
    badge->SetActive(count > 0);
    if (count > 0) {
        if (Engine::Node* text = FindChild(badge, "Text")) {
            text->SetText(std::to_string(count));
        }
        // The extra background marks the last step, when a single number is missing.
        SetActive(FindChild(badge, "tag_bg"), count == 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The win display

Engine::Node* UKCard::PlaceWinDisplay() {
    Engine::Node* root = Root();
    const std::shared_ptr<const Engine::Node> display =
        root ? round_.GetLoadedResource(WinTemplate(bingoLines)) : nullptr;
    // With no screen or no loaded template there is no display, yet doBingoAni still sounds,
    // pauses and reports the win.
    if (!display) {
        return nullptr;
    }
    // A line's display shown before (on this card or another) is used again; the house and the jackpot stay.
    Engine::Node* copy =
        bingoLines == LINE_1 || bingoLines == LINE_2 ? Game().GetObj(WinTemplate(bingoLines), root) : nullptr;
    if (copy) {
        // Takes back the template's name in place of the idle one given at release.
        copy->SetName(display->Name());
        RestartClip(*copy, *display);
    } else {
        // Used for the house, the jackpot and a line with no pooled display to give. A line's copy
        // made here joins the pool later, when doBingoAni releases it.
        copy = root->AddChild(display->Clone());
    }
    if (Engine::Node* title = copy->Find("txt_title")) {
        title->SetText(Singleton<Localization>::Instance().GetText(WinTextKey(bingoLines)));
    }
    if (bingoLines == JACKPOT) {
        // The jackpot sits at the card's own origin, while the other wins go to the card's aniPos
        // marker.
        copy->SetLocalPosition({0.0f, 0.0f});
        copy->SetName("jackpot");
    } else if (Engine::Node* at = aniPos.Get()) {
        copy->SetWorldPosition(at->WorldPosition());
    }
    return copy;
}

void UKCard::doBingoAni() {
    MyGameManager& game = Game();
    Engine::Node* copy = PlaceWinDisplay();
    float seconds = LINE_SECONDS;
    switch (bingoLines) {
    case JACKPOT:
        game.PlaySound("voice_jackpot");
        // The jackpot also raises the pause flag and schedules the jackpot opening for the moment
        // its display time ends.
        round_.SetPauseFlag(true);
        round_.OpenJackpotAfter(JACKPOT_SECONDS);
        seconds = JACKPOT_SECONDS;
        break;
    case HOUSE:
        game.PlaySound("sound_house");
        seconds = HOUSE_SECONDS;
        break;
    default:
        game.PlaySound("sound_line");
        if (copy) {
            // The display lasts as long as its animation.
            if (Engine::SkeletalClip* clip = copy->Clip(); clip && !clip->animations.empty()) {
                // The first animation stands in when none has the name the clip is playing.
                const Engine::ClipAnimation* playing = &clip->animations.front();
                for (const Engine::ClipAnimation& animation : clip->animations) {
                    if (animation.name == clip->playing) {
                        playing = &animation;
                    }
                }
                // A clip with nothing playing would stand still for the whole pause, so its first
                // animation is started once, without looping.
                if (clip->playing.empty()) {
                    Engine::ClipPlayer::Play(*copy, playing->name, false);
                }
                // A length of zero is ignored and LINE_SECONDS stays, so the display does not
                // vanish at once.
                if (playing->length > 0.0f) {
                    seconds = playing->length;
                }
            }
            Engine::Runtime::Get().GetScheduler().DelayedCall(
                seconds,
                [handle = copy->Handle(), level = bingoLines] {
                    // The level was copied at scheduling time because bingoLines may have risen
                    // from one line to two since then, and the display would go back under the
                    // wrong path.
                    if (Engine::Node* node = handle.Get()) {
                        // Gone from the card, kept hidden under a name nothing looks for.
                        node->SetName(IDLE_WIN_DISPLAY);
                        Singleton<MyGameManager>::Instance().ReleaseObj(WinTemplate(level), node, 0.0f);
                    }
                },
                this);
        }
        break;
    }
    // The same seconds drive the pause, the removal of a line's display and AfterDisplay, so a
    // line animation of 1.2 s holds the round for 1.2 s.
    round_.SetPauseTime(seconds);
    if (game.RoundObserver) {
        UKRound::Note("card " + std::to_string(dealIdx + 1) + " " + LevelName(bingoLines) + " on ball " +
                      std::to_string(game.currentBallIndex));
    }
    // Listeners get the win level as the event's first value. The broadcast comes before
    // AfterDisplay, so they are told before the round is asked to follow up.
    bingoData_[0] = EventValue(bingoLines);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_UK_BINGO, MyEventHandler::ALL, bingoData_);
    round_.AfterDisplay(*this, seconds);
}

} // namespace Zembrin
