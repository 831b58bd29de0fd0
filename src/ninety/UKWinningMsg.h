// The winning list of a 90-ball round: a column of name plates beside the cards. Every rival's claim and every
// win of the player slides in at the top and pushes the others down; at most seven show. Normal plates are
// pooled across rounds; jackpot plates are made for their one claim and never used again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/EventValue.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/UICommon.h"

namespace Zembrin {

class BasePanel;
class UKRobot;

class UKWinningMsg : public UICommon {
public:
    // The plates' object names by outcome - 1 (a plate named "Jackpot" is never pooled).
    static constexpr std::array<const char*, 4> BingoTxt{"1 Line", "2 Line", "House", "Jackpot"};
    static constexpr size_t SHOWN = 7;
    static constexpr size_t POSITIONS = 8;
    static constexpr float MOVE_SECONDS = 0.5f;
    static constexpr const char* NORMAL_TEMPLATE = "Panels/UKGame/Common/ProfileNormal";
    static constexpr const char* JACKPOT_TEMPLATE = "Panels/UKGame/Common/ProfileJackpot";
    // The player's own plate shows this picture.
    static constexpr const char* MY_ICON = "1";

    // A loaded template by resource path, or null.
    using TemplateSource = std::function<std::shared_ptr<const Engine::Node>(std::string_view path)>;

    // The list on `obj` (its children "pos1" to "pos8" give the places; "pos1" is where a plate comes in),
    // its plates' moves registered with `owner`. Listens to the player's wins.
    UKWinningMsg(BasePanel& owner, TemplateSource templates, Engine::Node* obj);
    ~UKWinningMsg() override;
    UKWinningMsg(const UKWinningMsg&) = delete;
    UKWinningMsg& operator=(const UKWinningMsg&) = delete;

    // Empties the list for a new round: jackpot plates go, the others back to the pool at the entry place.
    void ResetRobot();
    // Makes the plates a round can show at once ahead of time, hidden, so no plate is copied during play.
    void Prewarm();
    // A rival's claim.
    void ShowRobot(const UKRobot& robot);
    // A plate for a claim of `bingoLines` (1 to 4) by `name` with the picture `icon` of the rivals' pictures;
    // `isMe` marks the player's own.
    void GenerateProfile(int32_t bingoLines, std::string_view name, std::string_view icon, bool isMe);
    // Slides every plate one place down; plates past the seventh leave the list.
    void MoveRobot();
    // The player's own win (EVENTS_ON_UK_BINGO with the outcome).
    void onBingoEvent(const EventData& data);

    // --- read by tests ---
    std::array<Engine::Vec2, POSITIONS> robotPos{};
    // The listed plates, newest first, and the idle normal plates.
    std::vector<Engine::NodeHandle> robotObjs;
    std::vector<Engine::NodeHandle> robotPool;

private:
    Engine::Node* NewPlate(bool jackpot);
    void StopMove(size_t k);

    BasePanel& owner_;
    TemplateSource templates_;
    // The running slide of each listed plate, by its place in robotObjs.
    std::vector<Engine::SequenceHandle> moves_;
};

} // namespace Zembrin
