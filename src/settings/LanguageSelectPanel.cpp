// The language panel: the current language's button is drawn as chosen; a tap changes every label at once.
#include "settings/LanguageSelectPanel.h"

#include <memory>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "engine/core/Input.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Builds the language dialog and gives every language button found in the template a tap handler.
// InitPanel walks LANGUAGE_CODES, finds each node by its code and marks the current language; a
// tap goes to SelectLanguage, which switches, stores the choice and closes. The close button and
// the BACK key close without changing the language.
void LanguageSelectPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, PANEL_PATH,
                                                std::make_shared<LanguageSelectPanel>());
}

void LanguageSelectPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        texts.SetLabel(*title, ConstData::SETTINGS_LANGUAGE_TITLE);
    }
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Close(); });
    Engine::Node* nation = FindChild("node_main/node_nation");
    const int current = texts.CurrentLanguage();
    for (const auto& [code, language] : LANGUAGE_CODES) {
        Engine::Node* button = nation ? FindChild(nation, "node_" + std::string(code)) : nullptr;
        if (!button) {
            continue;
        }
        // The language showing now is on the primary face; the others on the secondary one.
        if (Engine::ImageComponent* face = button->Image()) {
            // Chosen once: no repaint is needed after a tap, because SelectLanguage closes the
            // panel.
            face->sprite = language == current ? "Common/btn_primary" : "Common/btn_secondary";
        }
        // The initialiser gives each handler its own copy of the number, so the "node_de" button
        // keeps 20 after the loop has moved on.
        AddButtonClick(button, [this, language = language] { SelectLanguage(language); });
    }
}

void LanguageSelectPanel::SelectLanguage(int language) {
    Singleton<Localization>::Instance().SetLanguage(language);
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    // Save comes after SetInt so that the new number is part of what is written.
    prefs.SetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE, language);
    prefs.Save();
    Close();
}

void LanguageSelectPanel::Update() {
    if (Engine::Runtime::Get().GetInput().GetKeyDown(Engine::Keys::BACK)) {
        Close();
    }
}

} // namespace Zembrin
