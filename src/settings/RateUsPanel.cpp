// The rating prompt.
#include "settings/RateUsPanel.h"

#include <memory>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Builds the rating dialog: InitPanel fills its labels through Localization and wires one button
// to Close and the other to OpenStorePage. OpenStorePage reads the page address from the settings
// at each tap and passes it to the platform. The BACK key closes the panel as the close button
// does.
void RateUsPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, PANEL_PATH, std::make_shared<RateUsPanel>());
}

void RateUsPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    const auto label = [&](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    };
    label("node_main/txt_title", ConstData::RATE_US_TITLE);
    label("node_main/txt_content", ConstData::RATE_US_TXT);
    label("node_main/btn_close/txt_label", ConstData::RATE_US_LATER);
    label("node_main/btn_rate/txt_label", ConstData::RATE_US_NOW);
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Close(); });
    // OpenStorePage is static, so the handler captures no panel. Its result is dropped: the prompt
    // looks the same whether or not the page opened.
    AddButtonClick(FindChild("node_main/btn_rate"), [] { OpenStorePage(); });
}

bool RateUsPanel::OpenStorePage() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    const std::string url = runtime.GetSettings().Get(STORE_PAGE_SETTING);
    // An empty address counts as not set: the key is logged and the platform is not asked.
    if (url.empty()) {
        Engine::Log::Warning(std::string("No store page is set under ") + STORE_PAGE_SETTING);
        return false;
    }
    return runtime.GetPlatform().OpenUrl(url);
}

void RateUsPanel::Update() {
    if (Engine::Runtime::Get().GetInput().GetKeyDown(Engine::Keys::BACK)) {
        Close();
    }
}

} // namespace Zembrin
