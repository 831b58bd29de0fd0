// Building blocks of the sandbox overlays.
#include "engine/core/OverlayKit.h"

namespace Zembrin::Engine::OverlayKit {

namespace {

// Supplies the wording and the node pieces for the sandbox overlays. A word comes from the
// caller's source first and from the English table otherwise, and countdown words then get their
// seconds filled in. The builders create children under the given parent, which owns them, and
// return plain pointers for further set-up. Showing and hiding works on handles, so nodes that are
// already gone are passed over.
const char* English(Word word) {
    switch (word) {
    case Word::AdvertTitle:
        return "Test advert";
    case Word::AdvertBody:
        return "A sandbox advert stands in for a real one on this device.";
    case Word::RewardIn:
        return "Reward in {0} s";
    case Word::RewardEarned:
        return "Reward earned!";
    case Word::EndsIn:
        return "Ends in {0} s";
    case Word::Thanks:
        return "Thanks for watching";
    case Word::Close:
        return "Close";
    case Word::Banner:
        return "Test banner";
    case Word::PurchaseMark:
        return "Test purchase";
    case Word::StoreBody:
        return "A sandbox store stands in for a real one on this device. No money is charged.";
    case Word::Buy:
        return "Buy";
    case Word::Cancel:
        return "Cancel";
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here.
    return "";
}

} // namespace

// The source is tested before the call because an empty std::function throws when called.
std::string Say(const WordSource& source, Word word) {
    std::string text = source ? source(word) : std::string();
    return text.empty() ? English(word) : text;
}

std::string SayCount(const WordSource& source, Word word, int seconds) {
    std::string text = Say(source, word);
    const std::string count = std::to_string(seconds);
    // The search resumes after the inserted digits. "Ends in {0} s" with 5 matches at 8, becomes
    // "Ends in 5 s" and continues from 9; text without the marker is returned unchanged.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + count.size())) {
        text.replace(at, 3, count);
    }
    return text;
}

Node* AddMask(Node& parent, const char* name) {
    Node* mask = parent.CreateChild(name);
    // Anchors on opposite corners with a zero size delta make the mask follow the parent's size.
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
    // The label is the button's child, so it moves and hides with it. A 300 by 100 button gets a
    // centred 280 by 84 text box, leaving 10 units at each side and 8 above and below.
    AddText(*button, "txt_label", {0, 0}, {size.x - 20.0f, size.y - 16.0f}, "Fonts/bold", 36, INK)->SetText(label);
    return button;
}

// Each node becomes the last sibling in turn, so among nodes of one parent the last one listed
// ends up in front. Hiding reorders them too.
void SetShown(std::initializer_list<NodeHandle> nodes, bool shown) {
    for (const NodeHandle& handle : nodes) {
        if (Node* node = handle.Get()) {
            node->SetActive(shown);
            node->SetAsLastSibling();
        }
    }
}

} // namespace Zembrin::Engine::OverlayKit
