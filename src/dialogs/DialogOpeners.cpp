// The shared dialogs bound to their real panels.
#include "dialogs/DialogOpeners.h"

#include <utility>

#include "dialogs/PromotionPanel.h"
#include "dialogs/RewardPanel.h"
#include "dialogs/RewardPanel1.h"
#include "dialogs/RewardPanel2.h"
#include "dialogs/TipsPanel.h"

namespace Zembrin {

// Binds each shared dialog to its real panel: every opener is a lambda that hands its arguments
// on, in the same order, to that panel's NewPanel. The lambdas capture nothing, so the struct can
// be returned by value, copied and kept by a screen without tying it to anything alive here.
DialogOpeners DialogOpeners::Real() {
    DialogOpeners d;
    d.Tips = [](const std::string& title, const std::string& content, const std::string& leftBtn,
                const std::string& rightBtn, Action leftCall, Action rightCall, bool isSingle) {
        // The two actions are the lambda's own copies, so they are moved on; the strings are
        // references and must last only for this call.
        TipsPanel::NewPanel(title, content, leftBtn, rightBtn, std::move(leftCall), std::move(rightCall), isSingle);
    };
    d.Reward = [](ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi, Action closeCallback,
                  Action successCallback, int32_t fruitIndex, const std::string& puzzleName) {
        RewardPanel::NewPanel(type, count, ads, multiAds, multi, std::move(closeCallback), std::move(successCallback),
                              fruitIndex, puzzleName);
    };
    d.Reward1 = [](Action closeCallback, Action successCallback, Action faildCallback) {
        RewardPanel1::NewPanel(std::move(closeCallback), std::move(successCallback), std::move(faildCallback));
    };
    d.Reward2 = [](ENUM_REWARD type, float count, int32_t fruit, const std::string& puzzle) {
        RewardPanel2::NewPanel(type, count, fruit, puzzle);
    };
    d.Promotion = [] { PromotionPanel::NewPanel(); };
    return d;
}

} // namespace Zembrin
