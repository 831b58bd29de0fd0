// The winning list: its plates, their pool and their slide.
#include "ninety/UKWinningMsg.h"

#include <algorithm>
#include <string>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "ninety/UKRobot.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "ui/BasePanel.h"
#include "ui/widgets/EnPreferredLayout.h"

namespace Zembrin {

namespace {

// Turns each claim into a plate that enters at the first place and slides down the list. A rival's
// claim comes through ShowRobot and the player's own through the bingo event; both meet in
// GenerateProfile, which takes a plate from NewPlate, fills it, puts it at the front of robotObjs
// and calls MoveRobot to shift the column. robotObjs and moves_ are changed together, so index k
// means the same plate in both. Plates that drop out go back to robotPool, except jackpot plates,
// which are recognised by node name and destroyed.
const char* WinKey(int32_t bingoLines) {
    switch (bingoLines) {
    case 1:
        return ConstData::UK_WINNING_1_LINE;
    case 2:
        return ConstData::UK_WINNING_2_LINE;
    case 3:
        return ConstData::UK_WINNING_HOUSE;
    default:
        return ConstData::UK_WINNING_JACKPOT;
    }
}

// The name as it fits its one line: whole when it does, else cut at a character and ended with an ellipsis.
void FitName(Engine::Node& node, std::string_view name) {
    // Measures the whole name first, so an empty one, as the player's plate has, never reaches the
    // cutting loop. If nothing fits, the loop ends with the ellipsis alone.
    Engine::TextComponent* text = node.Text();
    if (!text) {
        return;
    }
    const float width = node.Size().x;
    text->text.assign(name);
    if (EnPreferredLayout::MeasureText(*text, 0.0f).x <= width) {
        ++text->revision;
        return;
    }
    std::string cut(name);
    while (!cut.empty()) {
        // Back to the start of the last character, then past any space before it.
        size_t end = cut.size() - 1;
        // UTF-8 continuation bytes have 10 as their top bits. For a trailing "é" (C3 A9) the index
        // steps from A9 back to C3, so both bytes go and no broken character is left.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) {
            --end;
        }
        cut.erase(end);
        // Without this, "Ann B" would be cut to "Ann " and show a gap before the ellipsis; here it
        // becomes "Ann…".
        while (!cut.empty() && cut.back() == ' ') {
            cut.pop_back();
        }
        text->text = cut + "\xE2\x80\xA6";
        if (EnPreferredLayout::MeasureText(*text, 0.0f).x <= width) {
            break;
        }
    }
    ++text->revision;
}

} // namespace

UKWinningMsg::UKWinningMsg(BasePanel& owner, TemplateSource templates, Engine::Node* obj)
    : owner_(owner), templates_(std::move(templates)) {
    transform = obj ? obj->Handle() : Engine::NodeHandle();
    // Index k holds the place "pos(k+1)", so robotPos[0] is the entry place. A missing child
    // leaves its place at the default value.
    for (size_t k = 0; k < POSITIONS; ++k) {
        if (Engine::Node* pos = FindChild("pos" + std::to_string(k + 1))) {
            robotPos[k] = pos->anchoredPosition;
        }
    }
    // One more than SHOWN, because a new plate is inserted before MoveRobot drops the one it
    // pushes out.
    robotObjs.reserve(SHOWN + 1);
    moves_.reserve(SHOWN + 1);
    MyEventHandler::Register(ConstData::EVENTS_ON_UK_BINGO, GameEventHandler::Bind<&UKWinningMsg::onBingoEvent>(this));
}

UKWinningMsg::~UKWinningMsg() {
    // Names the same method and object as the constructor's registration, so the event no longer
    // reaches this list once it is gone.
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UK_BINGO,
                               GameEventHandler::Bind<&UKWinningMsg::onBingoEvent>(this));
}

// Ends the slide at place k and empties its handle. k must be a valid index of moves_, which has
// one entry per listed plate.
void UKWinningMsg::StopMove(size_t k) {
    if (moves_[k].IsActive()) {
        moves_[k].Kill();
    }
    moves_[k] = {};
}

void UKWinningMsg::ResetRobot() {
    for (size_t k = 0; k < robotObjs.size(); ++k) {
        // The slide is stopped first, or it would go on moving a plate that already waits in the
        // pool at the entry place.
        StopMove(k);
        Engine::Node* plate = robotObjs[k].Get();
        if (!plate) {
            continue;
        }
        if (plate->Name() == BingoTxt[3]) {
            plate->Destroy();
        } else {
            plate->SetActive(false);
            plate->anchoredPosition = robotPos[0];
            robotPool.push_back(robotObjs[k]);
        }
    }
    robotObjs.clear();
    moves_.clear();
}

void UKWinningMsg::Prewarm() {
    Engine::Node* list = Root();
    const std::shared_ptr<const Engine::Node> prototype = templates_ ? templates_(NORMAL_TEMPLATE) : nullptr;
    if (!list || !prototype) {
        return;
    }
    robotPool.reserve(SHOWN + 1);
    // Handles whose node is gone are dropped first, since the loop below counts entries and would
    // otherwise make too few plates.
    std::erase_if(robotPool, [](const Engine::NodeHandle& plate) { return !plate.Get(); });
    // Listed plates count as well: with 2 pooled and 3 listed, 3 clones are added to reach 8. A
    // second call with the total already there adds none.
    while (robotPool.size() + robotObjs.size() < SHOWN + 1) {
        Engine::Node* plate = list->AddChild(prototype->Clone());
        plate->SetActive(false);
        plate->anchoredPosition = robotPos[0];
        robotPool.push_back(plate->Handle());
    }
}

void UKWinningMsg::ShowRobot(const UKRobot& robot) {
    GenerateProfile(robot.BingLines, robot.Name, robot.Icon, false);
}

void UKWinningMsg::onBingoEvent(const EventData& data) {
    const int32_t* lines = data.empty() ? nullptr : data[0].Get<int32_t>();
    if (lines) {
        GenerateProfile(*lines, "", MY_ICON, true);
    }
}

Engine::Node* UKWinningMsg::NewPlate(bool jackpot) {
    Engine::Node* list = Root();
    if (!list) {
        return nullptr;
    }
    // Normal claims take the most recently pooled plate, discarding dead handles on the way, and
    // clone the template only when the pool runs dry. Jackpot claims skip the pool because its
    // plates come from the other template.
    if (!jackpot) {
        while (!robotPool.empty()) {
            Engine::Node* plate = robotPool.back().Get();
            robotPool.pop_back();
            if (plate) {
                plate->SetActive(true);
                return plate;
            }
        }
    }
    const std::shared_ptr<const Engine::Node> prototype =
        templates_ ? templates_(jackpot ? JACKPOT_TEMPLATE : NORMAL_TEMPLATE) : nullptr;
    return prototype ? list->AddChild(prototype->Clone()) : nullptr;
}

void UKWinningMsg::GenerateProfile(int32_t bingoLines, std::string_view name, std::string_view icon, bool isMe) {
    if (bingoLines < 1 || bingoLines > 4) {
        return;
    }
    const bool jackpot = bingoLines == 4;
    // Played before a plate is sought, so the claim is heard even when there is no list or
    // template to show it.
    Singleton<MyGameManager>::Instance().PlaySound(jackpot ? "robot_jackpot" : "robot_bingo");
    Engine::Node* plate = NewPlate(jackpot);
    if (!plate) {
        return;
    }
    if (Engine::Node* label = plate->Find("name")) {
        FitName(*label, name);
    }
    if (Engine::Node* text = plate->Find("bingoText")) {
        Singleton<Localization>::Instance().SetLabel(*text, WinKey(bingoLines));
    }
    if (Engine::Node* picture = plate->Find("icon"); picture && picture->Image()) {
        picture->Image()->sprite.assign("ProfileIcons/").append(icon);
    }
    if (Engine::Node* me = plate->Find("Me")) {
        // Set both ways, because a pooled plate may have carried the player's mark in its last
        // use.
        me->SetActive(isMe);
        if (Engine::Node* label = isMe ? me->Find("txt_me") : nullptr) {
            Singleton<Localization>::Instance().SetLabel(*label, ConstData::GAMEIN_WINNING_MESSAGE_ME);
        }
    }
    plate->anchoredPosition = robotPos[0];
    // The name decides later whether the plate is pooled or destroyed, so a re-used plate must be
    // renamed for each claim: outcome 2 gives BingoTxt[1], "2 Line".
    plate->SetName(BingoTxt[static_cast<size_t>(bingoLines - 1)]);
    // The newest draws over the plate it pushes down.
    plate->SetAsLastSibling();
    // Both inserts go to the front to keep the two lists in step; the empty handle stands for a
    // slide that MoveRobot is about to create.
    robotObjs.insert(robotObjs.begin(), plate->Handle());
    moves_.insert(moves_.begin(), Engine::SequenceHandle());
    MoveRobot();
}

void UKWinningMsg::MoveRobot() {
    for (size_t k = 0; k < robotObjs.size(); ++k) {
        StopMove(k);
        if (k < SHOWN) {
            Engine::SequenceHandle move = Engine::Runtime::Get().GetScheduler().CreateSequence(&owner_);
            // The target comes from the plate's index, not from where it is now, so a slide cut
            // short by the next claim still ends on an exact place. The newest plate goes from
            // robotPos[0] to robotPos[1], the seventh to robotPos[7].
            move.Append(Engine::NodeTweens::AnchorPos(robotObjs[k], robotPos[k + 1], MOVE_SECONDS));
            owner_.RegisterTween(move);
            moves_[k] = move;
        }
    }
    // The plate at index 7 got no new slide above, and its old one was stopped, so it can be
    // hidden and pooled at once. Its position is set again when it is next used.
    while (robotObjs.size() > SHOWN) {
        const Engine::NodeHandle last = robotObjs.back();
        robotObjs.pop_back();
        moves_.pop_back();
        Engine::Node* plate = last.Get();
        if (!plate) {
            continue;
        }
        if (plate->Name() == BingoTxt[3]) {
            plate->Destroy();
        } else {
            plate->SetActive(false);
            robotPool.push_back(last);
        }
    }
}

} // namespace Zembrin
