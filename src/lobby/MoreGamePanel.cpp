// The more-games list: its games and their order, the recycled rows, opening a game and its award on the way back.
#include "lobby/MoreGamePanel.h"

#include <algorithm>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "config/ConfigMgr.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "lobby/MoreGameItem.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {
namespace {

// Keeps the sorted games in entries_ and shows them through a fixed set of recycled rows.
// InitPanel pairs each row of the scroll with a MoreGameItem; the scroll then calls BindRow with
// an index into entries_, which fills the row and asks for a missing icon. A press goes through
// OnPlay, which opens the link and records the click, and the return from the background settles
// that click. The update event and a switch of configuration both lead to Refresh, which rebuilds
// entries_ and then the rows.
constexpr const char* ROW_KEY = "item";

bool IsPaid(int32_t id) {
    // The saved list is searched on each call, so a payment counts from the next sort or binding
    // on.
    const std::vector<int32_t>& paid = Singleton<MySaveManager>::Instance().PlayerData().moreGameAwardList;
    return std::find(paid.begin(), paid.end(), id) != paid.end();
}

} // namespace

void MoreGamePanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, std::make_shared<MoreGamePanel>());
}

MoreGamePanel::MoreGamePanel() = default;
MoreGamePanel::~MoreGamePanel() = default;

std::vector<MoreGameDefine> MoreGamePanel::Entries() {
    std::vector<MoreGameDefine> entries;
    for (const MoreGameDefine& game : Singleton<ConfigMgr>::Instance().GetMoreGameConf()) {
        if (game.isOpen > 0) {
            entries.push_back(game);
        }
    }
    // Paid state decides first, `sort` only within a group: a paid game with sort 1 and unpaid
    // ones with 5 and 3 come out as 3, 5, 1. The stable sort keeps games of equal `sort` in
    // configuration order, so they do not change places on a refresh.
    std::stable_sort(entries.begin(), entries.end(), [](const MoreGameDefine& a, const MoreGameDefine& b) {
        const bool paidA = IsPaid(a.Id);
        const bool paidB = IsPaid(b.Id);
        return paidA != paidB ? !paidA : a.sort < b.sort;
    });
    return entries;
}

bool MoreGamePanel::HasGames() {
    const std::vector<MoreGameDefine>& games = Singleton<ConfigMgr>::Instance().GetMoreGameConf();
    // The same condition as in Entries, without copying and sorting the games.
    return std::any_of(games.begin(), games.end(), [](const MoreGameDefine& game) { return game.isOpen > 0; });
}

std::string MoreGamePanel::InviteLink(std::string_view link) {
    // Without a '#' find returns npos; min turns that into the link's length, so the last substr
    // gives an empty fragment instead of throwing.
    const size_t fragment = std::min(link.find('#'), link.size());
    const std::string_view page = link.substr(0, fragment);
    // Only the part before the fragment is searched, since a '?' after '#' does not begin a query.
    // "page?x=1#top" becomes "page?x=1&pid=QX5-invite#top", and "page#a?b" becomes
    // "page?pid=QX5-invite#a?b".
    const char joint = page.find('?') == std::string_view::npos ? '?' : '&';
    return std::string(page) + joint + INVITE_PARAMETER + std::string(link.substr(fragment));
}

void MoreGamePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        texts.SetLabel(*title, ConstData::MORE_GAME_REWARD_TITLE);
    }
    if (Engine::Node* content = FindChild("node_main/txt_content")) {
        texts.SetLabel(*content, ConstData::MORE_GAME_REWARD_TXT);
    }
    AddButtonClick(FindChild("node_main/btn_close"), [this] {
        if (!IsClosed()) {
            Close();
        }
    });

    Engine::Node* view = FindChild("node_main/list_items");
    Engine::Node* content = FindChild(view, "content");
    Engine::Node* row = FindChild(view, ROW_KEY);
    // When a node is missing, list_ stays null; Update and Refresh both check for that.
    if (!view || !content || !row) {
        return;
    }
    row->SetActive(false);
    // The template gets its height before it is handed to the scroll below.
    row->sizeDelta.y = CELL_HEIGHT;
    list_ = std::make_unique<RecurWrapScroll>(*view, *content, true);
    list_->fSpacing = CELL_SPACING;
    list_->fBottomOffset = CELL_SPACING;
    list_->AddRecurElt(*row, ROW_KEY, true, 0);
    for (int32_t i = 0; i < list_->RecurCount(); ++i) {
        RecurWrapScrollItem* recur = list_->RecurItem(i);
        Engine::Node* node = recur->GetNode();
        if (!node) {
            continue;
        }
        // Each item is allocated on its own, so its address stays the same when items_ grows. The
        // update function below and the item's click handler both keep that address.
        items_.push_back(std::make_unique<MoreGameItem>(*this, *node,
                                                        [this](const MoreGameDefine& game, const Engine::Node* badge,
                                                               bool awardOpen) { OnPlay(game, badge, awardOpen); }));
        MoreGameItem* item = items_.back().get();
        recur->SetUpdateFunc([this, item](Engine::Node&, int32_t index, const std::string&) { BindRow(*item, index); });
    }
    // Noted together with the games, so that the first Update does not take the present
    // configuration for a new one.
    shownRemote_ = Singleton<ConfigMgr>::Instance().IsRemote();
    // BindRow reads entries_, so it must be filled, and the update functions set, before elements
    // are added to the list.
    entries_ = Entries();
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The two flags mark the first and the last element. Three games give true/false,
        // false/false and false/true; a single game has both set.
        list_->AddListElt(ROW_KEY, i == 0, i + 1 == entries_.size());
    }
}

void MoreGamePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_MORE_GAME_UPDATE,
                             GameEventHandler::Bind<&MoreGamePanel::OnMoreGameUpdate>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_APPLICATION_PAUSE,
                             GameEventHandler::Bind<&MoreGamePanel::OnApplicationPause>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN,
                             GameEventHandler::Bind<&MoreGamePanel::OnBackKey>(this));
}

// Must name the same three pairs of event and method as OpenPanel. The handlers are bound to this
// panel, so one left registered could be called after the panel is gone.
void MoreGamePanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_MORE_GAME_UPDATE,
                               GameEventHandler::Bind<&MoreGamePanel::OnMoreGameUpdate>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_APPLICATION_PAUSE,
                               GameEventHandler::Bind<&MoreGamePanel::OnApplicationPause>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN,
                               GameEventHandler::Bind<&MoreGamePanel::OnBackKey>(this));
}

void MoreGamePanel::Update() {
    if (list_) {
        list_->Update(Engine::Runtime::Get().Time().deltaTime);
    }
    // The downloaded configuration may come in while the list is open: its games replace the built-in ones.
    if (Singleton<ConfigMgr>::Instance().IsRemote() != shownRemote_) {
        // The two values were just found to differ, so flipping the flag makes it equal to the
        // configuration's.
        shownRemote_ = !shownRemote_;
        // Cleared before Refresh, because the rows bound there consult this set and may need to
        // ask for the new configuration's icons.
        iconsAsked_.clear();
        Refresh();
    }
}

void MoreGamePanel::Refresh() {
    if (!list_) {
        return;
    }
    std::vector<MoreGameDefine> entries = Entries();
    // Compared before the move replaces the old list. Only the number counts: other games in the
    // same number are bound into the rows already there.
    const bool relayout = entries.size() != entries_.size();
    entries_ = std::move(entries);
    if (relayout) {
        // With no entries the loop below adds nothing to the list, so the rows have to be hidden
        // one by one here.
        if (entries_.empty()) {
            // No game left to show: every row goes.
            for (const std::unique_ptr<MoreGameItem>& item : items_) {
                SetActive(item->GetNode(), false);
            }
        }
        for (size_t i = 0; i < entries_.size(); ++i) {
            list_->AddListElt(ROW_KEY, i == 0, i + 1 == entries_.size());
        }
        return;
    }
    // The rows keep their places; each shows the game now at its index.
    for (int32_t i = 0; i < list_->RecurCount(); ++i) {
        list_->RecurItem(i)->ExeUpdate();
    }
}

void MoreGamePanel::BindRow(MoreGameItem& item, int32_t index) {
    // The index comes from the scroll and may not match entries_, so one outside it leaves the row
    // as it is.
    if (index < 0 || index >= static_cast<int32_t>(entries_.size())) {
        return;
    }
    const MoreGameDefine& game = entries_[static_cast<size_t>(index)];
    ConfigMgr& config = Singleton<ConfigMgr>::Instance();
    // The insertion is tested last, so an address is marked only when its download is about to
    // start. While it stays in the set, further bindings of the game do not start another, even if
    // the icon never arrives.
    if (config.IsRemote() && !config.GetSpriteByUrl(game.remoteIcon) && iconsAsked_.insert(game.remoteIcon).second) {
        // Asked for once while the list is open; its arrival refreshes the list.
        config.StartLoadUrl(game.remoteIcon);
    }
    item.SetData(game, IsPaid(game.Id));
}

void MoreGamePanel::OnPlay(const MoreGameDefine& game, const Engine::Node* badge, bool awardOpen) {
    // Only a link the platform opens counts as a visit to the game.
    if (!Engine::Runtime::Get().GetPlatform().OpenUrl(InviteLink(game.openLink))) {
        Engine::Log::Warning("MoreGamePanel: the link of game " + std::to_string(game.Id) + " was not opened");
        // Leaves before the click is recorded, so a link that did not open can neither earn an
        // award nor count in the statistics.
        return;
    }
    // The click is kept in ConfigMgr with the server's time, which is where OnApplicationPause
    // later asks for the award.
    Singleton<ConfigMgr>::Instance().RecordClickItemTime(badge, game.Id, awardOpen,
                                                         Singleton<TimeManager>::Instance().GetServerTime());
    Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_MOREGAME_GAME_INTERFACE,
                                               {{"id", std::to_string(game.Id)}});
}

void MoreGamePanel::OnMoreGameUpdate(const EventData& /*data*/) {
    Refresh();
}

void MoreGamePanel::OnApplicationPause(const EventData& data) {
    const bool* paused = data.empty() ? nullptr : data[0].Get<bool>();
    // Going to the background also raises this event, with true. It must be ignored, since
    // resetting then would drop the click just recorded by OnPlay. Data without a bool in first
    // place is ignored too.
    if (!paused || *paused) {
        return;
    }
    ConfigMgr& config = Singleton<ConfigMgr>::Instance();
    // The award is tried first because the reset forgets the click it depends on.
    config.TryGetAward();
    config.ResetClickItemData();
}

void MoreGamePanel::OnBackKey(const EventData& /*data*/) {
    if (!IsClosed()) {
        Close();
    }
}

} // namespace Zembrin
