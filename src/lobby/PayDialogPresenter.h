// Shows the purchase controller's messages (store not ready, payment failed) in the game's message box.
#pragma once

#include "services/MyPayManager.h"

namespace Zembrin {

class PayDialogPresenter {
public:
    PayDialogPresenter() = delete;

    // Hands the controller the message box (TipsPanel::ShowPayDialog); calling it again changes nothing.
    static void Bind();
};

} // namespace Zembrin
