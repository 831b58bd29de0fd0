// The pause dialog of a round.
#include "classic/GamePausePanel.h"

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "round/MyGameManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Shows a yes/no dialog over a round and turns the answer into calls on the round manager. The
// text key given at creation travels as a panel argument: InitPanel fills the labels with default
// texts, then OpenPanel replaces the question when a key came along, so it has to run second. Yes
// goes to GiveUp, no to PlayOn, and both ignore a panel that is already closed.
void GamePausePanel::NewPanel(const char* contentKey) {
    PanelArgs args;
    // A null key adds no argument, since a std::string must not be built from a null pointer.
    if (contentKey) {
        args.emplace_back(std::string(contentKey));
    }
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, TEMPLATE, std::make_shared<GamePausePanel>(),
                                                std::move(args));
}

void GamePausePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    const std::pair<const char*, const char*> labels[] = {
        {"node_main/txt_title", ConstData::MSGBOX_DEFAULT_TITLE_ATTENTION},
        {"node_main/txt_content", ConstData::GAMEIN_GIVE_CARDS_TXT},
        {"node_main/btn_yes/txt_label", ConstData::MSGBOX_DEFAULT_YES},
        {"node_main/btn_no/txt_label", ConstData::MSGBOX_DEFAULT_NO},
    };
    for (const auto& [path, key] : labels) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    }
    AddButtonClick(FindChild("node_main/btn_yes"), [this] { GiveUp(); });
    AddButtonClick(FindChild("node_main/btn_no"), [this] { PlayOn(); });
}

void GamePausePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    const std::string* key = args.empty() ? nullptr : args[0].Get<std::string>();
    Engine::Node* content = FindChild("node_main/txt_content");
    // With no key, or an empty one, the question set by InitPanel stays.
    if (key && !key->empty() && content) {
        Singleton<Localization>::Instance().SetLabel(*content, *key);
    }
}

void GamePausePanel::GiveUp() {
    if (IsClosed()) {
        return;
    }
    Singleton<MyGameManager>::Instance().QuitCurrentGame();
    Singleton<MyUIManager>::Instance().BackToLobby();
    // The calls above may already have closed this panel, so it is asked again before Close.
    if (!IsClosed()) {
        Close();
    }
    Singleton<MyAdManager>::Instance().ShowInteVideo(nullptr, nullptr);
}

void GamePausePanel::PlayOn() {
    if (IsClosed()) {
        return;
    }
    Singleton<MyGameManager>::Instance().GameContinue();
    Close();
}

} // namespace Zembrin
