// The purchase controller's messages in the message box.
#include "lobby/PayDialogPresenter.h"

#include "app/Singleton.h"
#include "dialogs/TipsPanel.h"

namespace Zembrin {

void PayDialogPresenter::Bind() {
    Singleton<MyPayManager>::Instance().SetDialogPresenter(&TipsPanel::ShowPayDialog);
}

} // namespace Zembrin
