// The purchase controller's messages in the message box.
#include "lobby/PayDialogPresenter.h"

#include "app/Singleton.h"
#include "lobby/TipsPanel.h"
#include "services/Localization.h"

namespace Zembrin {

void PayDialogPresenter::Bind() {
    Singleton<MyPayManager>::Instance().SetDialogPresenter(&PayDialogPresenter::Show);
}

void PayDialogPresenter::Show(const MyPayManager::MessageDialog& dialog) {
    Localization& texts = Singleton<Localization>::Instance();
    TipsPanel::NewPanel(texts.GetText(dialog.titleKey), texts.GetText(dialog.textKey), texts.GetText(dialog.leftKey),
                        texts.GetText(dialog.rightKey), {}, dialog.onRight, false);
}

} // namespace Zembrin
