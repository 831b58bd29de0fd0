// The strip above every screen: the coin, ticket and cash counters, the settings, shop and quit buttons by scene,
// the quit button and back key that close an open side attraction or pause the round (and the back key that asks
// whether to leave the game in the lobby), and the reward flights that carry a paid reward to its counter and
// count it up there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/EventValue.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class TopPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Lobby/TopPanel";
    // The keys of the flight's pooled objects in the round manager's pool.
    static constexpr const char* FLY_ITEM_KEY = "node_fly/item_fly";
    static constexpr const char* FLY_COUNT_KEY = "node_fly/txt_count";
    static constexpr const char* FLY_SOUND = "jinbi_fly";
    // The atlas the flights' pictures come from.
    static constexpr const char* ICON_ATLAS = "Atlases/Common";

    // --- the reward flight's shape ---
    static constexpr int32_t FLY_ICON_COUNT = 13;
    static constexpr float FLY_LAUNCH_GAP = 0.07f;
    // Each icon's path takes two halves of this many flight times (d); it goes back to the pool after
    // FLY_RELEASE_TIME times d, just before it would touch down, where the counter label takes over.
    static constexpr float FLY_HALF_TIME = 0.65f;
    static constexpr float FLY_RELEASE_TIME = 1.25f;
    static constexpr float FLY_START_SCALE = 1.5f;
    static constexpr float FLY_END_SCALE = 0.8f;
    // The picture's scale for the three currencies, and for any other picture (which flies to the coins).
    static constexpr float CURRENCY_ICON_SCALE = 0.45f;
    static constexpr float OTHER_ICON_SCALE = 0.9f;
    // The counter label: counts up, grown to COUNT_GROW_SCALE, then shrinks back, then the counters show the
    // new totals and the label and target picture go back to the pool a moment later.
    static constexpr float COUNT_UP_SECONDS = 0.91f;
    static constexpr float COUNT_GROW_SCALE = 1.2f;
    static constexpr float COUNT_SHRINK_SECONDS = 0.33f;
    static constexpr float COUNT_RELEASE_SECONDS = 0.16f;
    // The label sits half a scene unit right of the target and a fifth of one above it; a scene unit is a
    // tenth of the 1280-pixel design height.
    static constexpr float SCENE_UNIT_PIXELS = 128.0f;
    static constexpr Engine::Vec2 COUNT_LABEL_OFFSET{0.5f * SCENE_UNIT_PIXELS, 0.2f * SCENE_UNIT_PIXELS};

    // The counters' text sizes: the largest, and the smallest a long number may shrink to so that it fits.
    static constexpr int32_t COUNTER_FONT_SIZE = 30;
    static constexpr int32_t COUNTER_MIN_FONT_SIZE = 20;

    // Opens the bar on the top layer (once, after loading).
    static void NewPanel();
    // Opens the shop.
    static void OpenStore();

    // --- nodes (under "node_main" but the fly node, which moves to the top-effect layer) ---
    Engine::NodeHandle coinTxt;
    Engine::NodeHandle ukTicketsTxt;
    Engine::NodeHandle cashTxt;
    Engine::NodeHandle coinIcon;
    Engine::NodeHandle ukTicketsIcon;
    Engine::NodeHandle cashIcon;
    Engine::NodeHandle settingBtn;
    Engine::NodeHandle shopBtn;
    Engine::NodeHandle quitBtn;
    Engine::NodeHandle flyNode;
    Engine::NodeHandle mainNode;

    void InitPanel(Engine::Node* obj) override;
    void UnRegisterEvent() override;

    // --- event handlers ---
    // [0] bool: a delayed save (the next flight's landing shows it); no argument or true changes nothing.
    void OnPlayerWealthUpdate(const EventData& data);
    // The counters again in the new language's way of writing numbers.
    void OnLanguageChanged(const EventData& data);
    // The buttons for the round manager's current scene.
    void OnSceneChange(const EventData& data);
    // [0] the side attraction that opened: an ObjectRef of the panel (of its own class or as a BasePanel), or
    // the NodeHandle of its screen object.
    void OnPeripheralsOpen(const EventData& data);
    // [0] NodeHandle the reward flies from (or nothing: the origin), [1] the picture's name, [2] the amount
    // (float or int32), optional [3] Vec3 target position, optional [4] bool: play the flight's sound.
    void OnStartRewardFly(const EventData& data);
    // The back key, and the quit button: closes the open side attraction, else pauses the round with its pause
    // dialog. While the quit button is hidden nothing, but in the lobby with nothing above it, where the back key
    // asks whether to leave the game (AskToLeave).
    void OnBackkeyDown(const EventData& data);
    // The small "leave the game?" box: "yes" saves the player's record and quits, "no" closes it.
    void AskToLeave();
    // A panel closed: when it was the remembered side attraction (closed by its own means), the buttons come
    // back as the scene has them.
    void OnPanelClosed(const EventData& data);

    // The three counters from the player's record.
    void RefreshCounters();
    // The side attraction the quit button would close now, or null.
    BasePanel* PeripheralsPanel() const;

    // --- the flight's geometry, shared with its tests ---
    // The flight time d: the distance from start to target over the canvas width (crossing it takes 1 s).
    static float FlightSeconds(Engine::Vec2 start, Engine::Vec2 target, float rootWidth);
    // Where an icon is `s` flight times (0 to 2 x FLY_HALF_TIME) after its launch: constant speed across,
    // easing in and out up and down.
    static Engine::Vec2 FlightPosition(Engine::Vec2 start, Engine::Vec2 target, float s);

protected:
    void OnClose() override;

private:
    void ApplySceneButtons();
    void ForgetPeripheral();
    void LaunchIcon(Engine::Vec2 start, Engine::Vec2 target, float d, float scale, const std::string& sprite,
                    std::shared_ptr<Engine::Vec2> size);
    // `plain` (the digits without group marks) takes the place of `text` when even the smallest size cannot hold
    // it; empty: no such fallback.
    static void SetCounter(Engine::Node* txt, const std::string& text, const std::string& plain);
    void RebuildLayout();

    // Set while the leave box is asked for or open, so a held back key opens one only.
    bool leaveAsked_ = false;
    bool hasPeripheral_ = false;
    std::weak_ptr<BasePanel> peripheralPanel_;
    const std::type_info* peripheralType_ = nullptr;
    Engine::NodeHandle peripheralRoot_;
};

} // namespace Zembrin
