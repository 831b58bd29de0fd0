// The grey-out effect that marks a disabled button.
#include "ui/widgets/EnableBatch.h"

#include <cmath>
#include <limits>

#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

// The mean distance of red, green and blue from a grey level; "exactly" that grey when it is not above the
// smallest positive float.
bool IsGreyLevel(const Engine::Color& c, float level) {
    const float mean = (std::fabs(c.r - level) + std::fabs(c.g - level) + std::fabs(c.b - level)) / 3.0f;
    return mean <= std::numeric_limits<float>::denorm_min();
}

void SetTextColour(Engine::TextComponent& text, Engine::Color colour) {
    if (text.color == colour) {
        return;
    }
    text.color = colour;
    ++text.revision;
}

} // namespace

Engine::Color EnableBatch::ColourFor(const Engine::Color* recorded, bool enabled) {
    if (!recorded) {
        return enabled ? Engine::Color::White() : s_gray;
    }
    const Engine::Color c = *recorded;
    if (enabled) {
        return c;
    }
    if (IsGreyLevel(c, 1.0f)) {
        return {s_gray.r, s_gray.g, s_gray.b, c.a};
    }
    if (IsGreyLevel(c, s_gray.r)) {
        return c;
    }
    return {DARK_SHADE, DARK_SHADE, DARK_SHADE, c.a};
}

void EnableBatch::Awake() {
    // The engine would grey the node again on top of these colours.
    if (Engine::ClickListener* click = GetNode()->Click()) {
        click->greyOut = false;
    }
}

void EnableBatch::OnEnable() {
    // Recorded the first time the node is shown, so a node built hidden records its colours as designed.
    if (m_binited) {
        return;
    }
    Record(*GetNode());
    m_binited = true;
    DOBatch(m_bEnabled);
}

void EnableBatch::Record(Engine::Node& node) {
    Recorded entry;
    entry.node = node.Handle();
    if (const Engine::ImageComponent* image = node.Image()) {
        entry.hasImage = true;
        entry.image = image->color;
    }
    if (const Engine::TextComponent* text = node.Text()) {
        entry.hasText = true;
        entry.text = text->color;
    }
    if (entry.hasImage || entry.hasText) {
        dict_manual[&node] = entry;
    }
    for (const auto& child : node.Children()) {
        Record(*child);
    }
}

void EnableBatch::DOBatch(bool _enabled) {
    m_bEnabled = _enabled;
    if (!m_binited) {
        return;
    }
    if (Engine::Node* node = GetNode()) {
        Apply(*node);
    }
}

void EnableBatch::Apply(Engine::Node& node) {
    const Recorded* entry = nullptr;
    if (const auto it = dict_manual.find(&node); it != dict_manual.end() && it->second.node.Get() == &node) {
        entry = &it->second;
    }
    if (Engine::ImageComponent* image = node.Image()) {
        image->color = ColourFor(entry && entry->hasImage ? &entry->image : nullptr, m_bEnabled);
    }
    if (Engine::TextComponent* text = node.Text()) {
        SetTextColour(*text, ColourFor(entry && entry->hasText ? &entry->text : nullptr, m_bEnabled));
    }
    for (const auto& child : node.Children()) {
        Apply(*child);
    }
}

void EnableBatch::Batch(Engine::Node& obj, bool enabled) {
    if (EnableBatch* effect = Widgets::Get<EnableBatch>(obj)) {
        effect->DOBatch(enabled);
    } else if (!enabled) {
        Widgets::Add<EnableBatch>(obj).DOBatch(false);
    }
}

} // namespace Zembrin
