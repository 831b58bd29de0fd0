// The more-games list, opened from the lobby: the advertised games of the configuration in force that are switched
// on, unpaid ones first, each with its name, description, icon and coin award. "Play" opens the game's page in the
// system's browser or store; coming back to the game at least ten seconds later pays that game's award, once. Paid
// games sink to the end and show "Play" instead of the award.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventValue.h"
#include "config/configConfig.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class MoreGameItem;
class RecurWrapScroll;

class MoreGamePanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/MoreGame/MoreGamePanel";
    // Every row of the list is this high, with this much room between two rows and at the ends.
    static constexpr float CELL_HEIGHT = 142.0f;
    static constexpr float CELL_SPACING = 12.0f;
    // What a game's link carries to say where the player came from.
    static constexpr const char* INVITE_PARAMETER = "pid=QX5-invite";

    static void NewPanel();

    // The games the list shows: switched on (isOpen above 0), unpaid ones before paid ones, each group by `sort`.
    static std::vector<MoreGameDefine> Entries();
    // Whether the configuration in force advertises any game (the lobby shows its more-games button then).
    static bool HasGames();
    // The game's link with the invitation parameter: "?pid=QX5-invite", or "&pid=QX5-invite" after a query,
    // before a fragment.
    static std::string InviteLink(std::string_view link);

    MoreGamePanel();
    ~MoreGamePanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // An icon came in or an award was paid: the games are sorted again and the shown rows refreshed.
    void OnMoreGameUpdate(const EventData& data);
    // Coming back from the background pays a pending award (when the player stayed away long enough) and forgets
    // the click either way.
    void OnApplicationPause(const EventData& data);
    void OnBackKey(const EventData& data);

    // The games in the order shown.
    const std::vector<MoreGameDefine>& Shown() const { return entries_; }

private:
    // Recomputes the games; a change in their number lays the list out again, otherwise the shown rows refresh.
    void Refresh();
    void BindRow(MoreGameItem& item, int32_t index);
    void OnPlay(const MoreGameDefine& game, const Engine::Node* badge, bool awardOpen);

    std::unique_ptr<RecurWrapScroll> list_;
    std::vector<std::unique_ptr<MoreGameItem>> items_; // one per recycled row, in the list's row order
    std::vector<MoreGameDefine> entries_;
    // The icons asked for while the panel is open (each once), and whether the list shows the downloaded
    // configuration.
    std::set<std::string> iconsAsked_;
    bool shownRemote_ = false;
};

} // namespace Zembrin
