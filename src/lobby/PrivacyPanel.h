// The first-run gate where the player accepts the terms of use and the privacy policy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PrivacyPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/PrivacyPanel";
    // The setting naming the web host of the legal pages (a host name, optionally with a port).
    static constexpr const char* LEGAL_HOST_SETTING = "legal.host";
    static constexpr const char* TERMS_PAGE = "/qx5/terms.html";
    static constexpr const char* PRIVACY_PAGE = "/qx5/privacy.html";

    static void NewPanel();

    // The secure address of a legal page on `host`; nothing when the host is not a plain host name (an
    // address, a path or credentials in the setting would change where the page goes).
    static std::optional<std::string> LegalPageUrl(std::string_view host, std::string_view page);

    void InitPanel(Engine::Node* obj) override;

    // "btn_terms" and "btn_privacy": the page in the browser; the panel stays.
    void OpenTerms();
    void OpenPrivacy();
    // "btn_close": the acceptance is stored, the panel closes and the loading screen opens.
    void Accept();

private:
    static void OpenLegalPage(std::string_view page);
};

} // namespace Zembrin
