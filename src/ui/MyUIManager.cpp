// The panel manager's layers, lists and frame step.
#include "ui/MyUIManager.h"
#include "ui/MyAudioManager.h"
#include "ui/widgets/WidgetTemplates.h"

#include <algorithm>
#include <array>

#include "app/Singleton.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "ui/MyResourceManager.h"
#include "ui/PanelCatalogue.h"

namespace Zembrin {
namespace {

// Builds panels from loaded templates, places them on seven canvas layers and steps them once per
// frame. NewPanel asks the resource manager for the template, whose callback runs BuildPanel; the
// finished panel waits in waitPanel until Update moves it to openedPanel. Closing works the same
// way in reverse, through deletePanel, so the opened list changes only at the start of a frame
// step or in Clear. Init must have set up the layers before a panel can be built. Layer values
// outside 1 to 6 count as Background.
UI_CANVAS_TYPE ValidLayer(UI_CANVAS_TYPE type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 1 && value <= 6 ? type : UI_CANVAS_TYPE::Background;
}

} // namespace

// The order carries meaning: LayerName indexes it by the enum value, and Init pairs it with the
// layer handles and uses it as drawing order.
const char* const MyUIManager::LAYER_NAMES[7] = {"Background", "Normal",    "Popup",  "Tutorial",
                                                 "Top",        "TopEffect", "Balloon"};

const char* MyUIManager::LayerName(UI_CANVAS_TYPE type) {
    // Without the check, a value such as 9 would read past the seven names.
    return LAYER_NAMES[static_cast<size_t>(ValidLayer(type))];
}

void MyUIManager::Init() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    Engine::Node& canvas = runtime.Canvas();
    // The root scene is instantiated only if at least one layer is missing, so running Init again
    // on a complete canvas reuses what is there.
    const bool haveAll = std::all_of(std::begin(LAYER_NAMES), std::end(LAYER_NAMES),
                                     [&](const char* name) { return canvas.Find(name) != nullptr; });
    if (!haveAll) {
        if (std::unique_ptr<Engine::Node> scene = runtime.GetTemplates().Instantiate(ROOT_SCENE)) {
            // Detaching child 0 moves the next one into its place, so the loop ends once the scene
            // has no children left.
            while (scene->ChildCount() > 0) {
                std::unique_ptr<Engine::Node> layer = scene->Child(0)->Detach();
                // A layer whose name the canvas already has is not added twice; the spare copy is
                // destroyed at the end of this pass.
                if (!canvas.Find(layer->Name())) {
                    canvas.AddChild(std::move(layer));
                }
            }
        } else {
            Engine::Log::Error(std::string("The root scene ") + ROOT_SCENE + " is missing: the layers are made bare");
        }
    }
    // Same order as LAYER_NAMES, since the loop below uses one index for both.
    Engine::NodeHandle* roots[7] = {&backgroundTrans, &normalTrans,    &popupTrans,  &tutorialTrans,
                                    &topTrans,        &topEffectTrans, &balloonTrans};
    for (size_t i = 0; i < 7; ++i) {
        Engine::Node* layer = FindLayer(canvas, LAYER_NAMES[i]);
        // Drawn back to front in layer order, whatever order the scene lists them in.
        layer->SetSiblingIndex(static_cast<int>(i));
        *roots[i] = layer->Handle();
    }
}

Engine::Node* MyUIManager::FindLayer(Engine::Node& canvas, const char* name) {
    Engine::Node* layer = canvas.Find(name);
    // Noted before the layer is created, so a missing one is still reported although the caller
    // gets a usable node.
    NoteLookup(&canvas, name, layer != nullptr);
    if (!layer) {
        layer = canvas.CreateChild(name);
        // Anchors at opposite corners with no extra size stretch the layer over the whole canvas.
        layer->anchorMin = {0, 0};
        layer->anchorMax = {1, 1};
        layer->sizeDelta = {0, 0};
    }
    return layer;
}

void MyUIManager::NewPanel(UI_CANVAS_TYPE canvas, std::string_view assetName, std::shared_ptr<BasePanel> panel,
                           PanelArgs args) {
    if (!panel) {
        Engine::Log::Warning("NewPanel without a panel for " + std::string(assetName));
        return;
    }
    panel->assetName_ = std::string(assetName);
    panel->layer_ = ValidLayer(canvas);
    Engine::Log::Info("start load panel " + panel->ClassName());
    // For a cached template the callback runs before Load returns, so the panel may be built
    // inside this call; otherwise it is built from a later update of the resource manager, and not
    // at all if the load fails. The callback's shared pointer keeps the panel alive until then.
    Singleton<MyResourceManager>::Instance().Load(
        assetName,
        [panel, canvas, name = std::string(assetName),
         args = std::move(args)](const std::shared_ptr<const Engine::Asset>& asset) {
            Singleton<MyUIManager>::Instance().BuildPanel(panel, canvas, name, *asset, args);
        },
        Engine::AssetKind::Template);
}

void MyUIManager::BuildPanel(const std::shared_ptr<BasePanel>& panel, UI_CANVAS_TYPE canvas,
                             const std::string& assetName, const Engine::Asset& asset, const PanelArgs& args) {
    Engine::Log::Info("load panel completed " + panel->ClassName());
    if (panel->IsClosed()) {
        // Closed while its template was loading: it never shows.
        return;
    }
    Engine::Node* layer = GetCanvasTrasfrom(canvas);
    if (!asset.prototype || !layer) {
        Engine::Log::Error("Cannot build the panel " + panel->ClassName() + " from " + assetName +
                           (layer ? ": it is not a template" : ": the layers are not set up"));
        return;
    }
    // The cached template is shared by later panels of the same path, so each panel gets its own
    // copy to change.
    std::unique_ptr<Engine::Node> copy = asset.prototype->Clone();
    copy->SetName(Engine::Templates::BaseName(assetName));
    // The widgets the template names (press-scale, fitters and the like) join the copy.
    WidgetTemplates::Apply(*copy, assetName);
    Engine::Node* obj = layer->AddChild(std::move(copy));
    // InitPanel hands the panel its node before OpenPanel passes the arguments, and the node is
    // already on its layer by then.
    panel->InitPanel(obj);
    panel->OpenPanel(args);
    // A panel may be built while Update walks openedPanel, so it joins the waiting list. Until the
    // next Update, IsPanelExist does not report it, though it is already on its layer.
    waitPanel.push_back(panel);
}

Engine::Node* MyUIManager::GetCanvasTrasfrom(UI_CANVAS_TYPE type) const {
    switch (ValidLayer(type)) {
    case UI_CANVAS_TYPE::Normal:
        return normalTrans.Get();
    case UI_CANVAS_TYPE::Popup:
        return popupTrans.Get();
    case UI_CANVAS_TYPE::Tutorial:
        return tutorialTrans.Get();
    case UI_CANVAS_TYPE::Top:
        return topTrans.Get();
    case UI_CANVAS_TYPE::TopEffect:
        return topEffectTrans.Get();
    case UI_CANVAS_TYPE::Balloon:
        return balloonTrans.Get();
    case UI_CANVAS_TYPE::Background:
        break;
    }
    return backgroundTrans.Get();
}

bool MyUIManager::IsPanelExist(const std::type_info& panelType) const {
    return std::any_of(openedPanel.begin(), openedPanel.end(),
                       [&](const std::shared_ptr<BasePanel>& panel) {
                           const BasePanel& p = *panel;
                           // This compares the object's actual class, so a panel of a class
                           // derived from panelType does not match.
                           return typeid(p) == panelType;
                       });
}

bool MyUIManager::IsPanelExist(std::string_view className) const {
    return std::any_of(openedPanel.begin(), openedPanel.end(),
                       [&](const std::shared_ptr<BasePanel>& panel) { return panel->ClassName() == className; });
}

bool MyUIManager::IsPeripheralsOpen() const {
    return std::any_of(openedPanel.begin(), openedPanel.end(), [](const std::shared_ptr<BasePanel>& panel) {
        return PanelCatalogue::IsSideGame(panel->ClassName());
    });
}

bool MyUIManager::IsLobbyOnTop() const {
    const auto lobbyPart = [](const std::shared_ptr<BasePanel>& panel) {
        // A panel closed in this frame still counts as above: the press that closed it was meant for it, not for
        // the lobby (the panel manager drops it at the next frame).
        return PanelCatalogue::KeptOnBackToLobby(panel->ClassName());
    };
    // The lobby must have been admitted by Update, while the other panels are checked in both
    // lists: a dialog built this frame and still waiting already makes the answer false.
    return IsPanelExist("LobbyPanel") && std::all_of(openedPanel.begin(), openedPanel.end(), lobbyPart) &&
           std::all_of(waitPanel.begin(), waitPanel.end(), lobbyPart);
}

void MyUIManager::RemovePanel(std::shared_ptr<BasePanel> panel) {
    // The panel stays in openedPanel until the next Update, which keeps indexes valid for loops
    // that are running now.
    deletePanel.push_back(std::move(panel));
}

void MyUIManager::ClosePanel(const std::type_info& panelType) {
    // By index: a closing panel may close others, which only ever queues them for removal.
    for (size_t i = 0; i < openedPanel.size(); ++i) {
        const std::shared_ptr<BasePanel> panel = openedPanel[i];
        const BasePanel& p = *panel;
        // A closed panel remains in the list until the next Update, so without the second test it
        // could be closed twice.
        if (typeid(p) == panelType && !panel->IsClosed()) {
            panel->Close();
        }
    }
}

void MyUIManager::Update() {
    // Admission comes before removal. A panel built and closed between two updates would otherwise
    // miss its removal, since deletePanel is emptied, and then stay in the opened list.
    if (!waitPanel.empty()) {
        openedPanel.insert(openedPanel.end(), waitPanel.begin(), waitPanel.end());
        waitPanel.clear();
    }
    if (!deletePanel.empty()) {
        for (const std::shared_ptr<BasePanel>& panel : deletePanel) {
            // A panel queued twice, or no longer listed, is simply not found the second time.
            if (auto it = std::find(openedPanel.begin(), openedPanel.end(), panel); it != openedPanel.end()) {
                openedPanel.erase(it);
            }
        }
        deletePanel.clear();
    }
    // Panels opened or closed from here on only join the lists above, so the walk never sees a change. A panel
    // that an earlier one closed in this walk is not stepped again: its screen object and handlers are gone.
    for (size_t i = 0; i < openedPanel.size(); ++i) {
        // The copy holds the panel alive for the whole step, whatever its Update does to the
        // lists.
        const std::shared_ptr<BasePanel> panel = openedPanel[i];
        if (!panel->IsClosed()) {
            panel->Update();
        }
    }
}

void MyUIManager::BackToLobby() {
    const auto closeAllBut = [](const std::vector<std::shared_ptr<BasePanel>>& panels) {
        // By index: a closing panel may open others, which join the waiting list and are closed in their turn.
        for (size_t i = 0; i < panels.size(); ++i) {
            // Copied rather than referenced, because a panel opened during Close can make
            // waitPanel grow and move its elements.
            const std::shared_ptr<BasePanel> panel = panels[i];
            if (!PanelCatalogue::KeptOnBackToLobby(panel->ClassName()) && !panel->IsClosed()) {
                panel->Close();
            }
        }
    };
    closeAllBut(openedPanel);
    // A dialog built in this frame is not admitted yet, but it is on screen all the same.
    closeAllBut(waitPanel);
    // Called last, when the panels in both lists that do not stay with the lobby have been told to
    // close. The hook may be unset.
    if (OnBackToLobby) {
        OnBackToLobby();
    }
}

const char* MyUIManager::LobbyMusic(bool isClassicMode) {
    return isClassicMode ? LOBBY_MUSIC_CLASSIC : LOBBY_MUSIC_NINETY;
}

Engine::Vec2 MyUIManager::GetRootSize() const {
    const Engine::Node* background = backgroundTrans.Get();
    // The Background layer stands for the whole root area. Before Init there is no such node, and
    // a default vector is returned.
    return background ? background->Size() : Engine::Vec2{};
}

void MyUIManager::Clear() {
    waitPanel.clear();
    // The panels move to a local list first, so an OnDestroy that reaches back into the manager
    // cannot disturb this loop. The list also keeps them alive until the end of the function.
    const std::vector<std::shared_ptr<BasePanel>> opened = std::move(openedPanel);
    openedPanel.clear();
    for (const std::shared_ptr<BasePanel>& panel : opened) {
        panel->OnDestroy();
    }
    // Emptied after the loop, so that removals queued by an OnDestroy are dropped as well.
    deletePanel.clear();
}

void MyUIManager::NoteLookup(const Engine::Node* parent, std::string_view path, bool found) {
    // A successful lookup matters only while recording; a failed one always goes on to the
    // warning.
    if (found && !recordLookups_) {
        return;
    }
    std::string under = "(none)";
    if (parent) {
        const Engine::Runtime* runtime = Engine::Runtime::TryGet();
        // The full path needs a live runtime; without one the parent's own name has to do.
        under = runtime ? runtime->PathOf(*parent) : parent->Name();
        if (under.empty()) {
            under = parent->Name(); // the canvas itself
        }
    }
    if (!found) {
        Engine::Log::Warning("No node \"" + std::string(path) + "\" under \"" + under + "\"");
    }
    if (recordLookups_) {
        // This comes after the warning because it moves the text out of under.
        lookups_.push_back({std::move(under), std::string(path), found});
    }
}

} // namespace Zembrin
