// The offer of three card tickets for a video, which the lobby opens when the player cannot pay for a round.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/BasePanel.h"

namespace Zembrin {

class GetCardByAdsPanel : public BasePanel {
public:
    static constexpr const char* TEMPLATE = "Panels/Dialog/GetCardByAdsPanel";
    // Videos of this kind a player may watch in a day.
    static constexpr int32_t VIDEOS_PER_DAY = 20;

    // `success` runs once a video has been watched to the end (the lobby grants the tickets and counts it).
    static void NewPanel(std::function<void()> success);

    void InitPanel(Engine::Node* obj) override;

    std::function<void()> successCallback;

private:
    void WatchVideo();
    // The success callback runs at most once, however the results arrive.
    bool paid_ = false;
};

} // namespace Zembrin
