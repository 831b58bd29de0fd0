// The settings panel: switches stored at once, entries to the other setting screens, the legal pages.
#include "settings/SettingPanel.h"

#include <algorithm>
#include <memory>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "app/Utils.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "settings/HelpPanel.h"
#include "settings/LanguageSelectPanel.h"
#include "settings/RateUsPanel.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/EnPreferredLayout.h"

namespace Zembrin {

// Runs the settings screen: InitPanel fills the labels, prepares both switches and wires the
// buttons. Each switch is a Switch record, holding its key, event name and node handles, plus a
// separate bool for its state. InitSwitch fills both, Toggle flips and stores the state, and
// ShowSwitch only draws it. The scene type is read once to pick the template and again in
// InitPanel to decide whether the back button shows. Update does nothing but keep the legal links'
// underlines fitted.
void SettingPanel::NewPanel() {
    const bool inCardPurchase = Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::UKBuyCard;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, inCardPurchase ? PANEL_PATH_IN_GAME : PANEL_PATH,
                                                std::make_shared<SettingPanel>());
}

void SettingPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Localization& texts = Singleton<Localization>::Instance();
    // A path the layout lacks is skipped, so one list of labels can serve both templates. Labels
    // without placeholders leave args empty.
    const auto label = [&](const char* path, const char* key, std::vector<TextFormat::Arg> args = {}) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key, std::move(args));
        }
    };
    label("txt_title", ConstData::SETTINGS_TITLE);
    label("node_main/node_sound/txt_content", ConstData::SETTINGS_SOUNDS_TXT);
    label("node_main/node_music/txt_content", ConstData::SETTINGS_MUSIC_TXT);
    // Both captions get their text here although ShowSwitch shows one at a time, so a toggle only
    // has to change which is active.
    for (const char* row : {"node_main/node_sound", "node_main/node_music"}) {
        const std::string toggle = std::string(row) + "/btn_toggle";
        label((toggle + "/txt_on").c_str(), ConstData::SETTINGS_ON);
        label((toggle + "/txt_off").c_str(), ConstData::SETTINGS_OFF);
    }
    label("node_main/btn_feedback/txt_content", ConstData::SETTINGS_BUTTON_FEEDBACK_TXT);
    label("node_main/btn_help/txt_content", ConstData::SETTINGS_BUTTON_HELP_TXT);
    label("node_main/btn_language/txt_content", ConstData::SETTINGS_BUTTON_LANGUAGE_TXT);
    label("node_main/btn_rate/txt_content", ConstData::SETTINGS_BUTTON_RATE_TXT);
    label("node_main/btn_back/txt_content", ConstData::SETTINGS_BACK_TO_LOBBY);
    Engine::Runtime& runtime = Engine::Runtime::Get();
    label("node_main/txt_version", ConstData::SETTINGS_VERSION_FORMATE, {runtime.GetPlatform().AppVersion()});
    const int32_t userId = Singleton<MySaveManager>::Instance().PlayerData().UserID;
    label("node_main/txt_userid", ConstData::SETTINGS_USER_ID_FORMATE, {userId});

    // Toggle takes the key and the event name from these records, so they are filled before its
    // handlers are wired.
    InitSwitch(sound_, "node_main/node_sound", ConstData::PLAYERPREFS_SOUND, BIEvents::CLICK_MENU_SOUNDS_SWITCH,
               isSoundOn_);
    InitSwitch(music_, "node_main/node_music", ConstData::PLAYERPREFS_MUSIC, BIEvents::CLICK_MENU_MUSIC_SWITCH,
               isMusicOn_);
    AddButtonClick(FindChild("node_main/node_sound/btn_toggle"), [this] { Toggle(sound_, isSoundOn_, false); });
    AddButtonClick(FindChild("node_main/node_music/btn_toggle"), [this] { Toggle(music_, isMusicOn_, true); });

    AddButtonClick(FindChild("node_main/btn_feedback"), [] {
        Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_MENU_FEEDBACK_BUTTON);
        Utils::OpenEmailClient();
    });
    AddButtonClick(FindChild("node_main/btn_help"), [] { HelpPanel::NewPanel(); });
    AddButtonClick(FindChild("node_main/btn_language"), [] { LanguageSelectPanel::NewPanel(); });
    AddButtonClick(FindChild("node_main/btn_rate"), [] {
        Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_MENU_RATE_US_BUTTON);
        RateUsPanel::NewPanel();
    });
    // Clearing the data is not offered: the button stays hidden and does nothing.
    SetActive(FindChild("node_main/btn_clearData"), false);

    Engine::Node* back = FindChild("node_main/btn_back");
    const bool inCardPurchase = Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::UKBuyCard;
    SetActive(back, inCardPurchase);
    // The handler is wired in either scene; only the button's visibility depends on the card
    // purchase.
    AddButtonClick(back, [this] { OnBack(); });

    AddButtonClick(FindChild("btn_close"), [this] {
        Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_TO_CLOSE_MENU_PAGE);
        Close();
    });
    // The legal links are optional in a layout.
    if (Engine::Node* terms = obj->Find("btn_terms")) {
        label("btn_terms/txt_label", ConstData::SETTINGS_BUTTON_TERMS_TXT);
        AddButtonClick(terms, [this] { OpenLegalPage(TERMS_URL_SETTING); });
    }
    if (Engine::Node* privacy = obj->Find("btn_privacy")) {
        label("btn_privacy/txt_label", ConstData::SETTINGS_BUTTON_PRIVACY_TXT);
        AddButtonClick(privacy, [this] { OpenLegalPage(PRIVACY_URL_SETTING); });
    }
}

void SettingPanel::Update() {
    // A label changes with the language while the panel is open; its underline follows it.
    FitUnderline(FindChild("btn_terms"), termsRevision_);
    FitUnderline(FindChild("btn_privacy"), privacyRevision_);
}

// Called every frame for each link, but it measures only when the label's revision differs from
// the one last fitted. The stored revision starts at UINT64_MAX so that the first call with a
// complete link does the fitting.
void SettingPanel::FitUnderline(Engine::Node* link, uint64_t& revision) {
    Engine::Node* label = link ? FindChild(link, "txt_label") : nullptr;
    Engine::Node* line = link ? FindChild(link, "img_line") : nullptr;
    // A link with a missing part returns before the revision is stored, so it is tried again on
    // the next frame.
    if (!label || !line || !label->Text() || label->Text()->revision == revision) {
        return;
    }
    revision = label->Text()->revision;
    const float width = EnPreferredLayout::MeasureText(*label->Text(), 0.0f).x;
    // The line never gets wider than the label's box: in a box of 200, a text of 140 gives 140 and
    // one of 260 gives 200. The line's thickness is kept.
    line->SetSize({std::clamp(width, 0.0f, label->Size().x), line->Size().y});
}

void SettingPanel::InitSwitch(Switch& sw, const char* rowPath, const char* prefKey, const char* eventName,
                              bool& state) {
    sw.prefKey = prefKey;
    sw.eventName = eventName;
    Engine::Node* row = FindChild(rowPath);
    // A missing row or knob is kept as an empty handle, and ShowSwitch returns early when the
    // row's handle yields no node.
    sw.row = row ? row->Handle() : Engine::NodeHandle();
    Engine::Node* knob = row ? FindChild(row, "btn_toggle/img_toggle") : nullptr;
    sw.knob = knob ? knob->Handle() : Engine::NodeHandle();
    // With nothing stored the default of 1 turns the switch on. Any stored value other than 1
    // reads as off.
    state = Engine::Runtime::Get().Prefs().GetInt(prefKey, 1) == 1;
    ShowSwitch(sw, state);
}

void SettingPanel::ShowSwitch(const Switch& sw, bool on) {
    Engine::Node* row = sw.row.Get();
    if (!row) {
        return;
    }
    // With openPosX at -27 the knob sits at -27 while on and at 27 while off.
    SetLocalPosX(sw.knob.Get(), static_cast<float>(on ? openPosX : -openPosX));
    SetActive(FindChild(row, "btn_toggle/txt_on"), on);
    SetActive(FindChild(row, "btn_toggle/txt_off"), !on);
    if (auto* track = GetChildComponent<Engine::ImageComponent>(row, "btn_toggle")) {
        track->sprite = on ? "Common/switch_on" : "Common/switch_off";
    }
}

// `state` refers to isSoundOn_ or isMusicOn_, so the flip is also what IsSoundOn and IsMusicOn
// report. Turning the sound off, for example, makes the state false, stores 0, moves the knob to
// 27 and sets the sound volume to 0.
void SettingPanel::Toggle(Switch& sw, bool& state, bool isMusic) {
    // Sent before the flip and with the name alone, so the event is the same for switching on and
    // switching off.
    Singleton<BIManager>::Instance().SendEvent(sw.eventName);
    state = !state;
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    prefs.SetInt(sw.prefKey, state ? 1 : 0);
    // Written at once: a switch the player turned off stays off if the game is stopped right after.
    prefs.Save();
    ShowSwitch(sw, state);
    // Without an audio manager the choice is still stored and drawn; only the volume change is
    // left out.
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        // The music is neither paused nor restarted: only its volume follows the switch.
        if (isMusic) {
            audio->SetMusicVolume(state ? 1.0f : 0.0f);
        } else {
            audio->SetSoundVolume(state ? 1.0f : 0.0f);
        }
    }
}

void SettingPanel::OpenLegalPage(const char* settingKey) {
    const std::string url = Engine::Runtime::Get().GetSettings().Get(settingKey);
    // An unset page leaves a warning with the setting's key in the log, and the tap has no other
    // effect.
    if (url.empty()) {
        Engine::Log::Warning(std::string("No page is set under ") + settingKey);
        return;
    }
    Engine::Runtime::Get().GetPlatform().OpenUrl(url);
}

void SettingPanel::OnBack() {
    // Close is not called here: leaving the screen is left to BackToLobby, and the ad is requested
    // only after that call returns.
    Singleton<MyUIManager>::Instance().BackToLobby();
    Singleton<MyAdManager>::Instance().ShowInteVideo({}, {});
}

} // namespace Zembrin
