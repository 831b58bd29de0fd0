// The dialog that shows one prize and pays it at once, after a video, or multiplied by the reel. The dialog pays
// nothing itself: it runs the caller's success action (the full or multiplied prize) or close action (the plain
// prize or nothing), and at most one of them, once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Enums.h"
#include "dialogs/RewardMultiNode.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RewardPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/RewardPanel";
    // The light behind the prize turns once every 10 s; the buttons pulse to 1.1 and back over 1.2 s.
    static constexpr float LIGHT_TURN_SECONDS = 10.0f;
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 1.2f;
    // The reel grows in after the dialog has opened.
    static constexpr float MULTI_APPEAR_DELAY = 0.5f;
    static constexpr float MULTI_APPEAR_SECONDS = 0.5f;
    // The count runs up to the multiplied prize before it is paid.
    static constexpr float COUNT_UP_SECONDS = 0.33f;

    // Mode: neither flag: one button takes the prize. `ads`: the prize needs a video. `multiAds` (without `ads`):
    // "Collect" takes the plain prize, or a video spins the reel that lands on `multi`.
    static void NewPanel(ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi,
                         std::function<void()> closeCallback, std::function<void()> successCallback,
                         int32_t fruitIndex = 0, const std::string& puzzleName = "");

    // The sprite that pictures a reward kind ("Common/icon_coin", "Fruits/3", "Common/icon_tv").
    static std::string PictureOf(ENUM_REWARD type, int32_t fruitIndex, const std::string& puzzleName);
    // "+150" for a count, "+0.5" for cash (at most three decimals).
    static std::string CountText(ENUM_REWARD type, float count);

    ENUM_REWARD type = ENUM_REWARD::None;
    float count = 0.0f;
    bool ads = false;
    bool multiAds = false;
    int32_t multi = 1;
    std::function<void()> closeCallback;
    std::function<void()> successCallback;
    int32_t fruitIndex = 0;
    std::string puzzleName;
    std::unique_ptr<RewardMultiNode> multiNode;
    Engine::NodeHandle btn_close, btn_ads, btn_no, node_multi, btn_multi, txt_count;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    // The reel has stopped: the collect button shows and the count runs up to the multiplied prize, then pays.
    void EndMultiSlots();

    // True once the success or the close action has been chosen; nothing pays after that.
    bool IsPaid() const { return paid_; }

private:
    // Takes the one payment of the dialog: false when an earlier path already took it.
    bool TakePayment();
    void PaySuccessAndClose();
    void CloseAndPayClose();
    void OnCloseButton();
    void OnAdsButton();
    void OnNoButton();
    void OnMultiButton();
    // Asks for a video; `onSuccess` runs after a watched one; any failure closes with the close action.
    void RequestVideo(std::function<void()> onSuccess);
    void Pulse(Engine::Node* node);
    std::shared_ptr<RewardPanel> Self();

    bool paid_ = false;
    std::optional<uint64_t> videoAskedFrame_;
    // A video asked for has not answered yet (it shows, or it has closed and its reward may still come): the
    // buttons wait for its answer, so a press meanwhile cannot forfeit a prize the video has earned.
    bool videoPending_ = false;
};

} // namespace Zembrin
