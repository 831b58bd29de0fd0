// The panel manager: makes panels on the seven stacked canvas layers, keeps the list of open panels, steps them
// once per frame and drops them when they close. Panels are admitted and dropped only between frames, so panels
// may open and close each other freely, from their Update or from event handlers, while the list is walked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

namespace Engine {
struct Asset;
}

// One node look-up by path, as the panel manager notes it.
struct NodeLookup {
    std::string under; // the full path of the node looked below ("Canvas" for the canvas, "(none)" for none)
    std::string path;
    bool found = false;
};

class MyUIManager {
public:
    // The scene template holding the seven layer roots; its children become the canvas's layers.
    static constexpr const char* ROOT_SCENE = "Scenes/MainScene";
    // The layer roots' names, back to front, indexed by UI_CANVAS_TYPE.
    static const char* const LAYER_NAMES[7];
    // The lobby's music, by the variant it shows.
    static constexpr const char* LOBBY_MUSIC_CLASSIC = "bgm_lobby_classic";
    static constexpr const char* LOBBY_MUSIC_NINETY = "bgm_lobby_uk90";

    // The open panels in the order they were admitted.
    std::vector<std::shared_ptr<BasePanel>> openedPanel;
    // Built since the last frame step, waiting to be admitted.
    std::vector<std::shared_ptr<BasePanel>> waitPanel;
    // Closed since the last frame step, waiting to be dropped.
    std::vector<std::shared_ptr<BasePanel>> deletePanel;

    // The layer roots, found by name at Init.
    Engine::NodeHandle backgroundTrans;
    Engine::NodeHandle normalTrans;
    Engine::NodeHandle popupTrans;
    Engine::NodeHandle tutorialTrans;
    Engine::NodeHandle topTrans;
    Engine::NodeHandle topEffectTrans;
    Engine::NodeHandle balloonTrans;

    // Puts the root scene's layers on the runtime's canvas (in layer order, directly under it, so screen paths
    // read "Layer/PanelRoot/...") and finds them. A layer the scene lacks is logged and made bare, so the game
    // still shows. Calling it again only finds them again.
    void Init();

    // Builds `panel` from the template `assetName` on layer `canvas` (Background for any value outside Normal
    // to Balloon) once the resource loader has it (at once when cached), opens it with `args`, and queues it to
    // be admitted at the next frame step. Its root takes the template's file name.
    void NewPanel(UI_CANVAS_TYPE canvas, std::string_view assetName, std::shared_ptr<BasePanel> panel,
                  PanelArgs args = {});
    // The root of a layer; any value outside 1 to 6 gives the Background root. Null before Init.
    Engine::Node* GetCanvasTrasfrom(UI_CANVAS_TYPE type) const;
    // True when an admitted panel of exactly that class is open (a panel closed this frame still counts until
    // the next frame step drops it).
    template <class T>
    bool IsPanelExist() const {
        return IsPanelExist(typeid(T));
    }
    bool IsPanelExist(const std::type_info& panelType) const;
    bool IsPanelExist(std::string_view className) const;
    // True while a side-game panel is open.
    bool IsPeripheralsOpen() const;
    // True when nothing is open above the lobby: no panel, admitted, built or closed this frame, but the lobby,
    // its top bar and the side-feature entrances.
    bool IsLobbyOnTop() const;
    // Queues the panel to be dropped at the next frame step.
    void RemovePanel(std::shared_ptr<BasePanel> panel);
    // Closes every open panel of exactly that class (nothing when none is open).
    template <class T>
    void ClosePanel() {
        ClosePanel(typeid(T));
    }
    void ClosePanel(const std::type_info& panelType);
    // The frame step: admits the waiting panels, drops the closed ones, then steps every open panel in order.
    void Update();
    // From a round back to the lobby: closes every panel, admitted or built this frame, but the lobby, its top bar
    // and the side-feature entrances, then runs OnBackToLobby (the round manager goes to the lobby with no round).
    void BackToLobby();
    // The game's half of the way back to the lobby; Main binds it to MyGameManager::BackToLobby.
    std::function<void()> OnBackToLobby;
    // The lobby music for the variant the lobby shows.
    static const char* LobbyMusic(bool isClassicMode);
    // The Background layer's size in logical pixels.
    Engine::Vec2 GetRootSize() const;
    // At shutdown: waiting panels are dropped without closing, open ones stop their animations.
    void Clear();

    // The layer name of a panel's layer, as paths and the automation dump give it.
    static const char* LayerName(UI_CANVAS_TYPE type);

    // --- node look-ups (every miss is logged; with recording on, every look-up is kept for the template check) ---
    void NoteLookup(const Engine::Node* parent, std::string_view path, bool found);
    void RecordLookups(bool on) { recordLookups_ = on; }
    const std::vector<NodeLookup>& RecordedLookups() const { return lookups_; }

private:
    void BuildPanel(const std::shared_ptr<BasePanel>& panel, UI_CANVAS_TYPE canvas, const std::string& assetName,
                    const Engine::Asset& asset, const PanelArgs& args);
    Engine::Node* FindLayer(Engine::Node& canvas, const char* name);

    bool recordLookups_ = false;
    std::vector<NodeLookup> lookups_;
};

} // namespace Zembrin
