// Building blocks of the sandbox overlays.
#include "engine/core/OverlayKit.h"

namespace Zembrin::Engine::OverlayKit {

Node* AddMask(Node& parent, const char* name) {
    Node* mask = parent.CreateChild(name);
    mask->anchorMin = {0, 0};
    mask->anchorMax = {1, 1};
    mask->sizeDelta = {0, 0};
    mask->AddImage().color = MASK;
    return mask;
}

Node* AddText(Node& parent, const char* name, Vec2 pos, Vec2 size, const char* font, int fontSize, Color color) {
    Node* node = parent.CreateChild(name);
    node->anchoredPosition = pos;
    node->sizeDelta = size;
    TextComponent& text = node->AddText();
    text.font = font;
    text.fontSize = fontSize;
    text.color = color;
    return node;
}

Node* AddButton(Node& parent, const char* name, Vec2 pos, Vec2 size, Color color, const char* label,
                std::function<void()> onClick) {
    Node* button = parent.CreateChild(name);
    button->anchoredPosition = pos;
    button->sizeDelta = size;
    button->AddImage().color = color;
    button->AddClick().onClick = std::move(onClick);
    AddText(*button, "txt_label", {0, 0}, {size.x - 20.0f, size.y - 16.0f}, "Fonts/bold", 36, INK)->SetText(label);
    return button;
}

void SetShown(std::initializer_list<NodeHandle> nodes, bool shown) {
    for (const NodeHandle& handle : nodes) {
        if (Node* node = handle.Get()) {
            node->SetActive(shown);
            node->SetAsLastSibling();
        }
    }
}

} // namespace Zembrin::Engine::OverlayKit
