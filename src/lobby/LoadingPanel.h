// The loading screen: preloads the templates and atlases, waits for the player's data, opens the lobby.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "engine/core/Node.h"
#include "services/TextFormat.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class LoadingPanel : public BasePanel {
public:
    // What one loading step loads.
    enum class StepKind { Template, Atlas, None };
    using Step = std::pair<std::string, StepKind>;

    static constexpr const char* RES_PATH = "Panels/LoginPanel";
    // The step the save manager reports; it loads nothing here.
    static constexpr const char* PLAYER_DATA_STEP = "LoadingPlayerData";
    // The bar stays empty for the first fifth of the steps and reaches this much with the last one.
    static constexpr float PROGRESS_HOLD_BACK = 0.2f;
    // The typewriter writes the status text in this many seconds, over and over.
    static constexpr float TYPEWRITER_SECONDS = 2.0f;
    // The hand-off to the lobby: this long until the lobby opens, and as long again until the top bar opens.
    static constexpr float LOBBY_DELAY_SECONDS = 0.25f;
    static constexpr float TOP_BAR_DELAY_SECONDS = 0.25f;
    // With no new step for this long, the screen says so and offers a retry.
    static constexpr float STEP_TIMEOUT_SECONDS = 15.0f;

    static void NewPanel();

    // The 47 steps, in the order they are asked for: 34 templates, 12 atlases, the player's data.
    static const std::vector<Step>& Steps();
    // The fill the bar shows with `remaining` of `total` steps still to report (before the display clamps it).
    static float ProgressFor(size_t remaining, size_t total);
    // What the first `count` characters of the typewriter look like: the target's first characters, then the
    // rest of the starting text (so "Loading" becomes "Loading..." with the dots appearing one by one). A rich-text
    // tag counts as no character and is always copied whole.
    static std::string TypewriterText(std::string_view from, std::string_view to, size_t count);
    // The number of characters TypewriterText counts in a text.
    static size_t TypewriterLength(std::string_view text);
    // The name of the device's network reachability, as the analytics event gives it.
    static std::string NetworkState();

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // One step reported on EVENTS_ON_LOADING_STEP; data[0] is its key.
    void LoadingStep(const EventData& data);
    // The hand-off to the lobby, once the last step has reported.
    void EnterLobby();
    // The time-out message's retry: the missing steps are asked for again and the wait starts over.
    void Retry();

    // The steps that have not reported yet, in their order.
    const std::vector<std::string>& JudgeList() const { return judgeList; }
    int TotalCount() const { return totalCount; }
    // The bar's fill as the display shows it (0 to 1).
    float Progress() const;
    bool IsTimeoutShown() const;
    // The asset the message names as damaged or missing, or empty while no step has failed (or after a retry).
    const std::string& DamagedAsset() const { return damaged_; }
    // The resource path a step loads ("Atlases/UKBalls" for an atlas step), empty for the player's data.
    static std::string AssetPathOf(const Step& step);
    bool IsComplete() const { return complete_; }

private:
    // Asks the resource loader for the step's asset; its listener reports the step.
    static void RequestStep(const Step& step);
    void SetProgress(float fill);
    void StartTypewriter();
    void ShowTimeout(bool show);
    // Shows the message naming a step's asset that failed to load, in place of the status text.
    void ShowDamaged(const std::string& asset, const std::string& problem);
    // Shows the message node with the text of `key` (or hides it), and the status text when it is hidden.
    void ShowMessage(bool show, const char* key, std::vector<TextFormat::Arg> args);

    std::vector<Step> stepDic;
    std::vector<std::string> judgeList;
    int totalCount = 0;

    Engine::NodeHandle progressBar;
    Engine::NodeHandle contentText;
    Engine::NodeHandle timeoutNode;
    // Seconds since the last new step (or since the retry).
    float sinceLastStep_ = 0.0f;
    bool complete_ = false;
    // The asset the shown message names as damaged or missing.
    std::string damaged_;
};

} // namespace Zembrin
