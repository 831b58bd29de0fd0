// Shows the purchase controller's messages (store not ready, payment failed) in the game's message box.
#pragma once

#include "services/MyPayManager.h"

namespace Zembrin {

class PayDialogPresenter {
public:
    PayDialogPresenter() = delete;

    // Hands the controller the message box; calling it again changes nothing.
    static void Bind();
    // The message box for one of the controller's messages: its keys in the player's language, the left button
    // closing, the right one running the message's action.
    static void Show(const MyPayManager::MessageDialog& dialog);
};

} // namespace Zembrin
