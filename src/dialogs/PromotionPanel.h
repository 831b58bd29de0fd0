// The first-purchase offer of the lobby, the "Starter Bundle". The purchase controller credits the bundle's
// tickets once per transaction; the offer only starts the purchase and, when it succeeds, shows the tickets
// flying to the top bar and closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class PromotionPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/PromotionPanel";
    // After the bundle is bought the offer stays while the tickets fly, then closes.
    static constexpr float CLOSE_AFTER_BUY_SECONDS = 1.5f;
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 1.2f;

    static void NewPanel();

    // The bundle was bought while the offer was open.
    bool isSuccess = false;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void UnRegisterEvent() override;

private:
    void OnBuy();
    void OnPaySuccess(const EventData& data);
    void OnBackKey(const EventData& data);
};

} // namespace Zembrin
