// The message box with one or two buttons, above every other layer; also the game's "no video right now" message
// and the purchase controller's dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enums.h"
#include "services/MyPayManager.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class TipsPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Dialog/TipsPanel";

    // Opens the box: "btn_ok" (left, leftBtn) closes it and runs leftCall, "btn_no" (right, rightBtn) closes it and
    // runs rightCall. With isSingle only the right-hand button shows, in the middle. Texts are shown as given.
    static void NewPanel(const std::string& title, const std::string& content, const std::string& leftBtn,
                         const std::string& rightBtn, std::function<void()> leftCall, std::function<void()> rightCall,
                         bool isSingle);
    // The single-button message that no video can be shown right now; `onOk` runs once it has closed.
    static void ShowVideoNotPrepared(std::function<void()> onOk = {});
    // The purchase controller's message (its texts are keys): the left button closes, the right one runs onRight.
    static void ShowPayDialog(const MyPayManager::MessageDialog& dialog);

    Engine::NodeHandle mainNode;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;

    // Which button answered the box: 0 none yet, 1 left, 2 right.
    int32_t Answer() const { return answer_; }

private:
    void OnButton(int32_t which);

    std::string title_, content_, leftBtn_, rightBtn_;
    std::function<void()> leftCall_, rightCall_;
    bool isSingle_ = false;
    int32_t answer_ = 0;
};

} // namespace Zembrin
