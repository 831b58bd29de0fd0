// The help panel: the tips in their order, each as tall as its text, in a list that scrolls.
#include "settings/HelpPanel.h"

#include <algorithm>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "services/Localization.h"
#include "ui/MyUIManager.h"
#include "ui/widgets/EnPreferredLayout.h"

namespace Zembrin {

// Builds the dialog, fills its titles and texts through Localization, stacks the items by measured
// height and hands the stacked content to a LiteScroll. InitPanel runs that chain once and its
// order matters: LayOut measures the text the labels hold, so they are set before it. After that,
// Update steps the scroll with the frame time and closes the panel on the BACK key.
void HelpPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, PANEL_PATH, std::make_shared<HelpPanel>());
}

void HelpPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        texts.SetLabel(*title, ConstData::HELP_PAGE_TITLE);
    }
    Engine::Node* content = FindChild("node_main/scroll_main/Viewport/Content");
    // The item's place and its tip number differ: at i = 1 the node is "node_item2" but
    // TIP_ORDER[1] is 4, so it takes the HELP_PAGE_TIPS_4 keys. A null content ends the loop
    // before its first pass.
    for (size_t i = 0; i < TIP_ORDER.size() && content; ++i) {
        const std::string tip = std::to_string(TIP_ORDER[i]);
        Engine::Node* item = FindChild(content, "node_item" + std::to_string(i + 1));
        if (!item) {
            continue;
        }
        if (Engine::Node* title = FindChild(item, "node_title/txt_title")) {
            texts.SetLabel(*title, "HELP_PAGE_TIPS_" + tip + "_TITLE");
        }
        if (Engine::Node* text = FindChild(item, "txt_content")) {
            texts.SetLabel(*text, "HELP_PAGE_TIPS_" + tip + "_TXT");
        }
    }
    if (Engine::Node* info = FindChild("node_main/node_info/txt_content")) {
        texts.SetLabel(*info, ConstData::HELP_PAGE_TIPS_5_TXT);
    }
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Close(); });
    LayOut();
    Engine::Node* viewport = FindChild("node_main/scroll_main/Viewport");
    if (viewport && content) {
        scroll_ = std::make_unique<LiteScroll>(*viewport, *content, true);
        // Measured now that the items are stacked: without it the list knew no range and never moved, and the
        // tips below the first screenful could not be read.
        scroll_->Init(false);
    }
}

void HelpPanel::LayOut() {
    Engine::Node* content = FindChild("node_main/scroll_main/Viewport/Content");
    if (!content) {
        return;
    }
    // y is the distance from the top of the content, negated when an item is placed. With a title
    // bar 40 high and a text of 60, an item is 40 + 12 + 60 = 112 high; the first sits at -12 and
    // the next at -(12 + 112 + 24) = -148.
    float y = ITEM_SPACING / 2;
    for (size_t i = 0; i < TIP_ORDER.size(); ++i) {
        Engine::Node* item = FindChild(content, "node_item" + std::to_string(i + 1));
        Engine::Node* title = item ? FindChild(item, "node_title") : nullptr;
        Engine::Node* text = item ? FindChild(item, "txt_content") : nullptr;
        // A skipped item leaves y alone, so the next one takes its place without a gap.
        if (!title || !text || !text->Text()) {
            continue;
        }
        const float titleHeight = title->Size().y;
        // The text is measured at its present width, and only its height is changed below, so the
        // result does not feed back into a later measurement.
        const float textHeight = EnPreferredLayout::MeasureText(*text->Text(), text->Size().x).y + 8.0f;
        text->SetSize({text->Size().x, textHeight});
        text->SetLocalPosition({text->LocalPosition().x, -(titleHeight + TITLE_GAP)});
        const float itemHeight = titleHeight + TITLE_GAP + textHeight;
        item->SetSize({item->Size().x, itemHeight});
        item->SetLocalPosition({item->LocalPosition().x, -y});
        y += itemHeight + ITEM_SPACING;
    }
    content->SetSize({content->Size().x, y});
}

void HelpPanel::Update() {
    if (scroll_) {
        scroll_->Update(Engine::Runtime::Get().Time().deltaTime);
    }
    if (Engine::Runtime::Get().GetInput().GetKeyDown(Engine::Keys::BACK)) {
        Close();
    }
}

} // namespace Zembrin
