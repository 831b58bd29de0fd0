// The shared dialogs as the screens that open them see them: one named opener type per dialog, and one binding
// of the real panels. A screen keeps a DialogOpeners (or a struct derived from it with its own screens) and tests
// put recorders in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"

namespace Zembrin {

struct DialogOpeners {
    using Action = std::function<void()>;
    // The message box (TipsPanel): title, text, the two buttons' labels (already localized) and what they do; one
    // button when `isSingle`.
    using TipsOpener =
        std::function<void(const std::string& title, const std::string& content, const std::string& leftBtn,
                           const std::string& rightBtn, Action leftCall, Action rightCall, bool isSingle)>;
    // The reward dialog (RewardPanel): what it pays, whether it asks for a video first, whether it offers the
    // multiplier reel, the multiplier, what its close does, what the payment does, and the fruit or puzzle shown.
    using RewardOpener =
        std::function<void(ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi, Action closeCallback,
                           Action successCallback, int32_t fruitIndex, const std::string& puzzleName)>;
    // The video offer (RewardPanel1): closed, watched to the end, failed.
    using OfferOpener = std::function<void(Action closeCallback, Action successCallback, Action faildCallback)>;
    // The received notice (RewardPanel2).
    using ReceivedOpener = std::function<void(ENUM_REWARD type, float count, int32_t fruit, const std::string& puzzle)>;

    TipsOpener Tips;
    RewardOpener Reward;
    OfferOpener Reward1;
    ReceivedOpener Reward2;
    // The starter offer (PromotionPanel).
    Action Promotion;

    // The real panels.
    static DialogOpeners Real();
};

} // namespace Zembrin
