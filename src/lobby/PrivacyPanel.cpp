// The first-run gate where the player accepts the terms of use and the privacy policy.
#include "lobby/PrivacyPanel.h"

#include <memory>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "lobby/LoadingPanel.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

// Holds the player at the legal texts until they are accepted. Two buttons open the terms and the
// privacy page, whose addresses are put together from a host in the settings and a page given by
// the code; a host that fails the check opens nothing and is logged. The third button stores the
// agreement, closes the panel and goes on to the loading panel, in that order.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A host name ("legal.zembrin.example") with an optional port (":8443"), and nothing else.
bool IsPlainHost(std::string_view host) {
    // Without a colon the length is npos and the name is the whole text. Only the first colon
    // splits, so a second one ends up in the port and fails the digit test.
    const size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    // The emptiness test must come first, as front and back need at least one character. 253 is
    // the longest a DNS name can be in text form.
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-' || name.back() == '.' ||
        name.back() == '-' || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        if (!IsHostCharacter(c)) {
            return false;
        }
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = host.substr(colon + 1);
    // A colon with nothing after it is refused, as is a port of more than five digits.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

void PrivacyPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, std::make_shared<PrivacyPanel>());
}

std::optional<std::string> PrivacyPanel::LegalPageUrl(std::string_view host, std::string_view page) {
    // A '/', '@', '?' or space in the setting fails this check, so it can supply a host and port
    // but not change the scheme or add to the path.
    if (!IsPlainHost(host)) {
        return std::nullopt;
    }
    return "https://" + std::string(host) + std::string(page);
}

void PrivacyPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Localization& localization = Singleton<Localization>::Instance();
    Engine::Node* main = FindChild("node_main");
    // This helper captures locals by reference and is used only inside InitPanel. The button
    // handlers outlive the call, so they capture nothing or just the panel.
    const auto label = [&](Engine::Node* parent, std::string_view path, const char* key) {
        if (Engine::Node* node = FindChild(parent, path)) {
            localization.SetLabel(*node, key);
        }
    };
    label(main, "txt_title", ConstData::PRIVACY_TITLE);
    label(main, "txt_content", ConstData::PRIVACY_TXT);
    if (Engine::Node* terms = FindChild(main, "btn_terms")) {
        AddButtonClick(terms, [] { OpenLegalPage(TERMS_PAGE); });
        label(terms, "txt_label", ConstData::PRIVACY_BUTTON_TERMS);
    }
    if (Engine::Node* privacy = FindChild(main, "btn_privacy")) {
        AddButtonClick(privacy, [] { OpenLegalPage(PRIVACY_PAGE); });
        label(privacy, "txt_label", ConstData::PRIVACY_BUTTON_PRIVACY);
    }
    if (Engine::Node* close = FindChild(main, "btn_close")) {
        AddButtonClick(close, [this] { Accept(); });
        label(close, "txt_label", ConstData::PRIVACY_BUTTON_ACCEPT);
    }
}

void PrivacyPanel::OpenTerms() {
    OpenLegalPage(TERMS_PAGE);
}

void PrivacyPanel::OpenPrivacy() {
    OpenLegalPage(PRIVACY_PAGE);
}

void PrivacyPanel::OpenLegalPage(std::string_view page) {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // The setting is read at each press, so there is no stored address to keep up to date.
    const std::string host = runtime.GetSettings().Get(LEGAL_HOST_SETTING);
    const std::optional<std::string> url = LegalPageUrl(host, page);
    if (!url) {
        Engine::Log::Warning("PrivacyPanel: the setting " + std::string(LEGAL_HOST_SETTING) +
                             " is not a plain host name; the page is not opened");
        return;
    }
    // The platform opens only secure pages and store links.
    runtime.GetPlatform().OpenUrl(*url);
}

void PrivacyPanel::Accept() {
    // A second press after closing would otherwise open another loading panel.
    if (IsClosed()) {
        return;
    }
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    prefs.SetInt(ConstData::PREFS_KEY_AGREED, 1);
    // Saved before moving on, so that quitting during loading does not lose the answer.
    prefs.Save();
    Close();
    LoadingPanel::NewPanel();
}

} // namespace Zembrin
