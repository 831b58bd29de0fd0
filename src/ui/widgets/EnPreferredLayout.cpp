// The preferred-size layout.
#include "ui/widgets/EnPreferredLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/core/TextLayout.h"
#include "ui/widgets/LayoutGroup.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

// Advances of the game's fonts (DejaVu Sans and its bold face) in ems: digits, spaces and everything else on
// average. Good to a few per cent on the counters and labels this layout holds.
constexpr float DIGIT_ADVANCE = 0.636f;
constexpr float BOLD_DIGIT_ADVANCE = 0.696f;
constexpr float SPACE_ADVANCE = 0.318f;
constexpr float BOLD_SPACE_ADVANCE = 0.348f;
constexpr float AVERAGE_ADVANCE = 0.60f;
constexpr float BOLD_AVERAGE_ADVANCE = 0.66f;
// A line's height in ems.
constexpr float LINE_HEIGHT = 1.17f;
// The size a text of size 0 takes (the font resources' own size).
constexpr int DEFAULT_FONT_SIZE = 32;

// Calls `line` with the width in ems of each of the text's lines in turn, rich-text tags left out.
template <typename LineFn>
void MeasureLines(const Engine::TextComponent& text, bool bold, LineFn&& line) {
    const std::string_view s = text.text;
    float width = 0.0f;
    size_t i = 0;
    while (i < s.size()) {
        if (text.richText) {
            // A tag adds no width: i moves past it by the view's length plus two, and the loop
            // starts again without touching the line's sum.
            if (const std::optional<std::string_view> tag = Engine::TextLayout::TagAt(s, i)) {
                i += tag->size() + 2;
                continue;
            }
        }
        // Decoding moves i past the whole character, and nothing else on this path does. A
        // character of several bytes therefore counts as one advance.
        const uint32_t c = Engine::TextLayout::DecodeUtf8(s, i);
        if (c == '\n') {
            line(width);
            width = 0.0f;
            continue;
        }
        float advance = bold ? BOLD_AVERAGE_ADVANCE : AVERAGE_ADVANCE;
        if (c >= '0' && c <= '9') {
            advance = bold ? BOLD_DIGIT_ADVANCE : DIGIT_ADVANCE;
        } else if (c == ' ') {
            advance = bold ? BOLD_SPACE_ADVANCE : SPACE_ADVANCE;
        }
        width += advance;
    }
    // The last line has no newline to end it, so it is reported here. An empty text gives one line
    // of width 0, and "a\n" gives two lines.
    line(width);
}

// Whether the font's name has "bold" in it, in any case.
bool IsBold(std::string_view font) {
    constexpr std::string_view BOLD = "bold";
    // Adding to `at` instead of subtracting from font.size() keeps the unsigned arithmetic from
    // wrapping when the name is shorter than four characters.
    for (size_t at = 0; at + BOLD.size() <= font.size(); ++at) {
        bool same = true;
        for (size_t k = 0; k < BOLD.size() && same; ++k) {
            // std::tolower is undefined for negative values other than EOF, so a plain char above
            // 127 has to go through unsigned char first.
            same = std::tolower(static_cast<unsigned char>(font[at + k])) == BOLD[k];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

} // namespace

EnPreferredLayout::TextMeasure& EnPreferredLayout::Measure() {
    static TextMeasure measure;
    // Runs once, on the first call. The reset empties the function, after which MeasureText falls
    // back to its estimate until another measure is installed.
    static const bool registered = Engine::Statics::RegisterReset("ui:text-measure", [] { measure = nullptr; });
    (void)registered;
    return measure;
}

void EnPreferredLayout::SetTextMeasure(TextMeasure measure) {
    Measure() = std::move(measure);
}

Engine::Vec2 EnPreferredLayout::MeasureText(const Engine::TextComponent& text, float wrapWidth) {
    if (const TextMeasure& measure = Measure()) {
        return measure(text, wrapWidth);
    }
    const bool bold = IsBold(text.font);
    const float size = static_cast<float>(text.fontSize > 0 ? text.fontSize : DEFAULT_FONT_SIZE);
    float width = 0.0f;
    float rows = 0.0f;
    MeasureLines(text, bold, [&](float em) {
        const float w = em * size;
        width = std::max(width, w);
        // A line wider than the limit counts as the rows it would fill, without looking at word
        // breaks. For "12" in the regular face at size 0: 1.272 em * 32 = 40.7 wide; wrapped at 30
        // that is ceil(1.36) = 2 rows, so the height is 2 * 32 * 1.17 = 74.9. The width returned
        // stays 40.7, and a blank line still takes one row.
        rows += (text.wrap && wrapWidth > 0.0f && w > wrapWidth) ? std::ceil(w / wrapWidth) : 1.0f;
    });
    return {width, rows * size * LINE_HEIGHT};
}

float EnPreferredLayout::EntryWidth(const Engine::Node& elt) {
    if (const Engine::TextComponent* text = elt.Text()) {
        return MeasureText(*text, 0.0f).x;
    }
    return elt.Size().x * elt.scale.x;
}

float EnPreferredLayout::EntryHeight(const Engine::Node& elt) {
    if (const Engine::TextComponent* text = elt.Text()) {
        // The wrap limit is the node's width at this moment, so a change of that width can change
        // the height on the next computation. A text's scale is not applied, unlike that of other
        // nodes.
        return MeasureText(*text, elt.Size().x).y;
    }
    return elt.Size().y * elt.scale.y;
}

// The designed size has to be stored before Flush, which may resize the node; ResetSizes later
// goes back to these stored values. This Flush is also the first of the computations that count
// towards settling.
void EnPreferredLayout::Awake() {
    const Engine::Vec2 size = GetNode()->Size();
    oriWidth = preferredWidth = size.x;
    oriHeight = preferredHeight = size.y;
    Flush(true);
}

void EnPreferredLayout::Update(float /*deltaTime*/) {
    if (!setted) {
        Flush(false);
    }
}

// The preferred sizes go back together with the node's size because Flush compares new sums with
// them. If they kept the old, larger values, a smaller sum could not resize the node correctly
// after a reset.
void EnPreferredLayout::ResetSizes() {
    preferredWidth = oriWidth;
    preferredHeight = oriHeight;
    if (Engine::Node* node = GetNode()) {
        node->SetSize({oriWidth, oriHeight});
    }
}

void EnPreferredLayout::AddElt(Engine::Node& elt) {
    ResetSizes();
    setted = false;
    dirtyCount = 0;
    const auto listed =
        std::find_if(childElts.begin(), childElts.end(), [&](const Engine::NodeHandle& h) { return h.Get() == &elt; });
    if (listed == childElts.end()) {
        childElts.push_back(elt.Handle());
    }
}

void EnPreferredLayout::RemoveElt(const Engine::Node& elt) {
    childElts.erase(std::remove_if(childElts.begin(), childElts.end(),
                                   [&](const Engine::NodeHandle& h) { return h.Get() == &elt; }),
                    childElts.end());
}

void EnPreferredLayout::SetDirty() {
    ResetSizes();
    setted = false;
    dirtyCount = 0;
}

// Flush calls this only after checking that the node and its parent exist; both are used here
// without another check. The height is kept as it stands.
void EnPreferredLayout::SetWidth(float width) {
    Engine::Node* node = GetNode();
    preferredWidth = width;
    node->SetSize({width, node->Size().y});
    // Only a row stacks its children by width, so a column is not asked to place them again.
    // SetHeight makes the opposite choice.
    if (LayoutGroup* group = Widgets::Get<LayoutGroup>(*node->Parent());
        group && group->axis == LayoutGroup::Axis::Horizontal) {
        group->Rebuild();
    }
}

void EnPreferredLayout::SetHeight(float height) {
    Engine::Node* node = GetNode();
    preferredHeight = height;
    node->SetSize({node->Size().x, height});
    if (LayoutGroup* group = Widgets::Get<LayoutGroup>(*node->Parent());
        group && group->axis == LayoutGroup::Axis::Vertical) {
        group->Rebuild();
    }
}

void EnPreferredLayout::Flush(bool _manual) {
    Engine::Node* node = GetNode();
    if (!Enabled() || !node || !node->Parent()) {
        return;
    }
    if (_manual) {
        dirtyCount = 0;
        setted = false;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (layoutType == 0 || layoutType == 1) {
        float sum = 0.0f;
        for (const Engine::NodeHandle& handle : childElts) {
            const Engine::Node* elt = handle.Get();
            // A hidden or destroyed entry adds no size but stays listed, so it counts again once
            // it is shown and the layout computes.
            if (elt && !elt->IsDestroyed() && elt->ActiveSelf()) {
                sum += layoutType == 0 ? EntryWidth(*elt) : EntryHeight(*elt);
            }
        }
        // Every listed entry has its gap, shown or not; an empty list has none (rather than a negative one).
        const float gaps = childElts.empty() ? 0.0f : spacing * (static_cast<float>(childElts.size()) - 1.0f);
        if (layoutType == 0) {
            // With paddings of 10, entries 40 and 60 wide and a spacing of 5, x = 10 + 100 + 5 +
            // 10 = 125. The axis that is not summed stays 0, and the tests below then leave it
            // alone.
            x = left + sum + gaps + right;
        } else {
            y = upper + sum + gaps + lower;
        }
    }
    // With is_reduce the node follows the sum both ways, and the parent group is rebuilt on each
    // computation even if the width is unchanged. A sum of 0 never shrinks the node. SetWidth also
    // updates preferredWidth, so the growth test below does not set the same width again.
    if (x > 0.0f && is_reduce) {
        SetWidth(x);
    }
    if (y > 0.0f && is_reduce) {
        SetHeight(y);
    }
    // Without is_reduce the node only grows between resets. An equal sum is skipped, which spares
    // the parent group a rebuild.
    if (x > preferredWidth) {
        SetWidth(x);
    }
    if (y > preferredHeight) {
        SetHeight(y);
    }
    if (!alwaysDirty) {
        ++dirtyCount;
        // Starting from 0, the count reaches 1 and 2 without settling, and the third computation
        // makes it 3 and stops Update. While alwaysDirty is set the count stands still, so a
        // layout that has not settled never does.
        if (dirtyCount > SETTLE_COUNT) {
            setted = true;
        }
    }
}

} // namespace Zembrin
