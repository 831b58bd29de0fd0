// The settings panel: the sound and music switches, the feedback, help, language and rating entries, the
// version and player number, the legal pages, and (in the 90-ball card purchase) the way back to the lobby.
#pragma once

#include <cstdint>
#include <string>

#include "app/Enums.h"
#include "engine/core/Node.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class SettingPanel : public BasePanel {
public:
    static constexpr const char* PANEL_PATH = "Panels/Setting/SettingPanel";
    static constexpr const char* PANEL_PATH_IN_GAME = "Panels/Setting/SettingPanelInGame";
    // The settings that name the legal pages.
    static constexpr const char* TERMS_URL_SETTING = "legal.terms_url";
    static constexpr const char* PRIVACY_URL_SETTING = "legal.privacy_url";

    // Where a switch's knob sits while the switch is on; it sits at the negated value while off.
    int32_t openPosX = -27;

    // Opens the panel on the top layer: the in-game layout in the 90-ball card purchase, the lobby one elsewhere.
    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void Update() override;

    bool IsSoundOn() const { return isSoundOn_; }
    bool IsMusicOn() const { return isMusicOn_; }

private:
    // One switch: its preference key, its row's node and its state.
    struct Switch {
        const char* prefKey = nullptr;
        const char* eventName = nullptr;
        Engine::NodeHandle row;
        Engine::NodeHandle knob;
    };

    void InitSwitch(Switch& sw, const char* rowPath, const char* prefKey, const char* eventName, bool& state);
    void ShowSwitch(const Switch& sw, bool on);
    void Toggle(Switch& sw, bool& state, bool isMusic);
    void OpenLegalPage(const char* settingKey);
    void OnBack();
    // Makes a legal link's underline as wide as its label reads in the current language.
    void FitUnderline(Engine::Node* link, uint64_t& revision);

    Switch sound_;
    Switch music_;
    bool isSoundOn_ = true;
    bool isMusicOn_ = true;
    // The label revisions the underlines were last fitted to.
    uint64_t termsRevision_ = UINT64_MAX;
    uint64_t privacyRevision_ = UINT64_MAX;
};

} // namespace Zembrin
