// Text layout without a font: decoding, the rich-text tags and the line breaking, measured by the backend.
#include "engine/core/TextLayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Zembrin::Engine {
namespace {

// Takes either letter case and gives -1 for any other character, which ParseColor tests for by
// sign to turn the whole value down.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------------------------------------------

uint32_t TextLayout::DecodeUtf8(std::string_view s, size_t& i) {
    if (i >= s.size()) {
        i = s.size();
        return REPLACEMENT_CHARACTER;
    }
    // Plain `char` may be signed. Without the cast, bytes from 0x80 up could turn negative, pass
    // the ASCII test below and spoil the masks.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0;
    // The lead byte's high bits give the number of continuation bytes, and its low bits start the
    // value. For E2 82 AC, `extra` is 2 and `cp` starts at 2; the loop then makes it 0x82 and
    // finally 0x20AC.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        ++i;
        return REPLACEMENT_CHARACTER;
    }
    // `i + extra` is the index of the sequence's last byte, so this test must come before the
    // loop, which reads up to that index unchecked.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return REPLACEMENT_CHARACTER;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // `i` still stands on the lead byte here, since it moves past the sequence only after
            // the loop. The byte that broke the sequence is therefore decoded on its own next.
            ++i;
            return REPLACEMENT_CHARACTER;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void TextLayout::AppendUtf8(std::string& out, uint32_t cp) {
    // Replacing the value before the length is chosen keeps the last branch within four bytes. As
    // a two-byte example, U+00E9 is written as C3 A9.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        cp = REPLACEMENT_CHARACTER;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool TextLayout::BreaksAnywhere(uint32_t cp) {
    // All bounds are inclusive. The first range also takes in kana and CJK punctuation such as
    // U+3002, so lines may break beside those too.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// ---------------------------------------------------------------------------------------------------------------
// Rich-text tags
// ---------------------------------------------------------------------------------------------------------------

std::optional<Color> TextLayout::ParseColor(std::string_view v) {
    // The size test stops a lone quote from serving as both opener and closer. One matching pair
    // is removed, and a mismatched pair stays and fails the tests below.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (!v.empty() && v.front() == '#' && (v.size() == 7 || v.size() == 9)) {
        uint32_t value = 0;
        for (size_t i = 1; i < v.size(); ++i) {
            const int d = HexDigit(v[i]);
            if (d < 0) {
                return std::nullopt;
            }
            value = (value << 4) | static_cast<uint32_t>(d);
        }
        // Six digits leave the alpha out, so the value moves up a byte and takes FF: "#102030"
        // becomes 0x102030FF, the same layout as the eight-digit form and the NAMES table.
        if (v.size() == 7) {
            value = (value << 8) | 0xFFu;
        }
        return Color::FromRgba(value);
    }
    static constexpr std::array<std::pair<std::string_view, uint32_t>, 8> NAMES{{{"white", 0xFFFFFFFF},
                                                                                 {"black", 0x000000FF},
                                                                                 {"red", 0xFF0000FF},
                                                                                 {"green", 0x00FF00FF},
                                                                                 {"blue", 0x0000FFFF},
                                                                                 {"yellow", 0xFFFF00FF},
                                                                                 {"orange", 0xFFA500FF},
                                                                                 {"grey", 0x808080FF}}};
    // The match is exact, so "Red" finds nothing.
    for (const auto& [name, rgba] : NAMES) {
        if (v == name) {
            return Color::FromRgba(rgba);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> TextLayout::TagAt(std::string_view s, size_t i) {
    if (i >= s.size() || s[i] != '<') {
        return std::nullopt;
    }
    // The nearest '>' closes the span, even with another '<' in between. For "<<b>" at byte 0 the
    // inside is "<b", which Parse does not know, so it keeps the first '<' as a character and
    // finds the real tag at byte 1.
    const size_t close = s.find('>', i);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return s.substr(i + 1, close - i - 1);
}

// Splits the text into glyphs with their style; the tags become style changes.
void TextLayout::Parse(std::string_view s, bool rich, Color base) {
    glyphs_.clear();
    styles_.clear();
    colorStack_.clear();
    // Style 0 is the base style, so glyphs ahead of any tag already have a valid index.
    styles_.push_back({base, false});
    int boldDepth = 0;
    uint32_t style = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (rich) {
            if (const std::optional<std::string_view> tag = TagAt(s, i)) {
                bool handled = true;
                if (*tag == "b") {
                    ++boldDepth;
                } else if (*tag == "/b") {
                    // Stopping at zero keeps a stray closing tag from cancelling a later opening
                    // one.
                    boldDepth = std::max(0, boldDepth - 1);
                } else if (tag->substr(0, 6) == "color=") {
                    if (const auto c = ParseColor(tag->substr(6))) {
                        colorStack_.push_back(*c);
                    } else {
                        // A colour that cannot be read leaves the tag unhandled, so its characters
                        // go through the glyph path below and are drawn as written.
                        handled = false;
                    }
                } else if (*tag == "/color") {
                    if (!colorStack_.empty()) {
                        colorStack_.pop_back();
                    }
                } else {
                    handled = false;
                }
                if (handled) {
                    Color c = base;
                    if (!colorStack_.empty()) {
                        c = colorStack_.back();
                        c.a = 1.0f; // a tag's alpha is ignored: the label's own alpha applies
                    }
                    // Each handled tag appends a style, even one that changes nothing. Entries are
                    // never removed during a parse, so indices held by earlier glyphs stay valid.
                    styles_.push_back({c, boldDepth > 0});
                    style = static_cast<uint32_t>(styles_.size() - 1);
                    // The 2 covers the '<' and '>' that TagAt leaves out.
                    i += tag->size() + 2;
                    continue;
                }
            }
        }
        const size_t start = i;
        const uint32_t cp = DecodeUtf8(s, i);
        // `i` has already moved past the character, so skipping it cannot stall the loop, and
        // "\r\n" ends just one line.
        if (cp == '\r') {
            continue;
        }
        // Offsets count bytes of the original text, tags included. Font and advance stay zero
        // until Layout measures the glyph.
        glyphs_.push_back({cp, static_cast<uint32_t>(start), static_cast<uint32_t>(i - start), style, 0, 0});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Line breaking
// ---------------------------------------------------------------------------------------------------------------

void TextLayout::Layout(std::string_view text, bool rich, Color base, int maxWidth, Measurer& measurer) {
    Parse(text, rich, base);
    for (Glyph& g : glyphs_) {
        // Measuring has to wait for Parse, because the weight comes from the glyph's style, and
        // must finish before BreakLines adds up the advances.
        const Metrics m = measurer.Measure(g.cp, styles_[g.style].bold);
        g.font = m.font;
        g.advance = m.advance;
    }
    BreakLines(maxWidth);
}

// Greedy: a line takes glyphs while they fit, then ends at the last place it may (a space, or between two
// characters of a script without spaces), else before the glyph that does not fit.
void TextLayout::BreakLines(int maxWidth) {
    lines_.clear();
    const size_t n = glyphs_.size();
    size_t lineStart = 0;
    int width = 0;
    // For a space at glyph 5 these become 5 and 6, leaving the space out of both lines; for a
    // break between characters before glyph 5, both are 5.
    size_t breakEnd = 0, breakNext = 0; // the last place the line may end, and where the next would begin
    bool canBreak = false;
    for (size_t i = 0; i < n; ++i) {
        const Glyph& g = glyphs_[i];
        if (g.cp == '\n') {
            lines_.push_back({lineStart, i});
            lineStart = i + 1;
            width = 0;
            canBreak = false;
            continue;
        }
        if (g.cp == ' ') {
            breakEnd = i;
            breakNext = i + 1;
            // A space that opens a line offers no break, as ending there would give an empty line.
            canBreak = i > lineStart;
        } else if (i > lineStart && (BreaksAnywhere(g.cp) || BreaksAnywhere(glyphs_[i - 1].cp))) {
            breakEnd = i;
            breakNext = i;
            canBreak = true;
        }
        // Requiring `i > lineStart` gives every wrapped line at least one glyph, even one wider
        // than `maxWidth`. Spaces never trigger a break, so they may run past the edge.
        if (maxWidth > 0 && g.cp != ' ' && i > lineStart && width + g.advance > maxWidth) {
            size_t next = i;
            if (canBreak && breakEnd > lineStart) {
                lines_.push_back({lineStart, breakEnd});
                next = breakNext;
            } else {
                lines_.push_back({lineStart, i});
            }
            // Spaces at the start of the new line are dropped with the break.
            while (next < i && glyphs_[next].cp == ' ') {
                ++next;
            }
            lineStart = next;
            canBreak = false;
            width = 0;
            // Glyphs after the break move to the new line, so their width is counted again. Take
            // "aa bbb" at 10 pixels a glyph and `maxWidth` 50: the last b would reach 60, so the
            // line {0, 2} is stored, `lineStart` becomes 3 and the two carried glyphs give 20
            // before the last b makes it 30.
            for (size_t k = lineStart; k < i; ++k) {
                width += glyphs_[k].advance;
            }
        }
        width += g.advance;
    }
    // Closes the line still open. Empty text gives {0, 0}, and a text ending in a newline gets a
    // final empty line.
    lines_.push_back({lineStart, n});
}

} // namespace Zembrin::Engine
