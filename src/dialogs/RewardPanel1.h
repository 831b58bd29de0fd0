// The video offer that does not show its prize: a watched video runs the success action, a failed or missing one
// the fail action, "No,Thanks" the close action; at most one of them runs, once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/Enums.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel1 : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/RewardPanel1";

    static void NewPanel(std::function<void()> closeCallback, std::function<void()> successCallback,
                         std::function<void()> faildCallback);

    std::function<void()> closeCallback;
    std::function<void()> successCallback;
    std::function<void()> faildCallback;
    Engine::NodeHandle btn_ads, btn_no;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;

    // True once one of the three actions has been chosen.
    bool IsPaid() const { return paid_; }

private:
    enum class Outcome { Success, Fail, Close };
    // Runs the outcome's action and closes, unless an earlier outcome was taken.
    void Finish(Outcome outcome);
    void OnAdsButton();

    bool paid_ = false;
    std::optional<uint64_t> videoAskedFrame_;
};

} // namespace Zembrin
