// The message box with one or two buttons.
#include "dialogs/TipsPanel.h"

#include <memory>
#include <utility>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

// A text shown as given, in the font the current language reads in.
void ShowText(Engine::Node* node, const std::string& text) {
    // A missing node, or one without a text component, is skipped, so a template lacking a label
    // still opens.
    if (!node || !node->Text()) {
        return;
    }
    node->SetText(text);
    node->Text()->font = std::string(Singleton<Localization>::Instance().FontFor(node->Text()->font));
}

} // namespace

// The texts and callbacks are stored on the panel before the manager gets it, since OpenPanel and
// OnButton work from these fields and not from the panel arguments.
void TipsPanel::NewPanel(const std::string& title, const std::string& content, const std::string& leftBtn,
                         const std::string& rightBtn, std::function<void()> leftCall, std::function<void()> rightCall,
                         bool isSingle) {
    auto panel = std::make_shared<TipsPanel>();
    panel->title_ = title;
    panel->content_ = content;
    panel->leftBtn_ = leftBtn;
    panel->rightBtn_ = rightBtn;
    panel->leftCall_ = std::move(leftCall);
    panel->rightCall_ = std::move(rightCall);
    panel->isSingle_ = isSingle;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Balloon, RES_PATH, panel);
}

void TipsPanel::ShowVideoNotPrepared(std::function<void()> onOk) {
    Localization& texts = Singleton<Localization>::Instance();
    const std::string ok = texts.GetText(ConstData::MSGBOX_DEFAULT_OK);
    // The same text and callback go to both sides, so the result does not depend on which button
    // the single layout keeps.
    NewPanel(texts.GetText(ConstData::MSGBOX_DEFAULT_TITLE), texts.GetText(ConstData::VIDEO_NOT_PREPARED), ok, ok, onOk,
             onOk, true);
}

void TipsPanel::ShowPayDialog(const MyPayManager::MessageDialog& dialog) {
    Localization& texts = Singleton<Localization>::Instance();
    // The left callback is null, which OnButton accepts: that button then only closes the box.
    NewPanel(texts.GetText(dialog.titleKey), texts.GetText(dialog.textKey), texts.GetText(dialog.leftKey),
             texts.GetText(dialog.rightKey), nullptr, dialog.onRight, false);
}

void TipsPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Engine::Node* main = FindChild("node_main");
    // Kept as a handle for OpenPanel's appear animation; a missing node leaves it empty.
    mainNode = main ? main->Handle() : Engine::NodeHandle();
    AddButtonClick(FindChild("node_main/btn_ok"), [this] { OnButton(1); });
    AddButtonClick(FindChild("node_main/btn_no"), [this] { OnButton(2); });
}

void TipsPanel::OpenPanel(const PanelArgs& /*args*/) {
    AppearAnimation(FindChild("img_mask"), mainNode.Get());
    ShowText(FindChild("node_main/txt_title"), title_);
    ShowText(FindChild("node_main/txt_content"), content_);
    ShowText(FindChild("node_main/btn_ok/txt_content"), leftBtn_);
    ShowText(FindChild("node_main/btn_no/txt_content"), rightBtn_);
    // The right-hand button is the one that stays, moved to x = 0, so a single-button box answers
    // 2 and runs rightCall_.
    if (isSingle_) {
        SetActive(FindChild("node_main/btn_ok"), false);
        SetLocalPosX(FindChild("node_main/btn_no"), 0.0f);
    }
}

void TipsPanel::OnButton(int32_t which) {
    // One answer per box: a second tap in the same frame finds it answered.
    if (answer_ != 0 || IsClosed()) {
        return;
    }
    // Set before Close and the callback, so a tap arriving while either runs is turned away by the
    // check above.
    answer_ = which;
    // A local copy, so the call below does not depend on the panel's fields after Close. Closing
    // first also lets the callback open another panel once this one has been told to close.
    std::function<void()> call = which == 1 ? leftCall_ : rightCall_;
    Close();
    if (call) {
        call();
    }
}

} // namespace Zembrin
