// Laying out a label's text: UTF-8 decoding, the rich-text tags (<color=...>..</color>, <b>..</b>) and greedy line
// breaking. Knows no font: the backend measures each glyph through a Measurer, then draws the lines it is given.
// Its UTF-8 and tag helpers are for every reader of a label's text, so that all count characters as drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

class TextLayout {
public:
    // What a malformed byte decodes to, and what an invalid code point is written as.
    static constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

    // One character of the laid-out text.
    struct Glyph {
        uint32_t cp;         // its code point
        uint32_t byteStart;  // where its bytes start in the text
        uint32_t byteLength; // how many bytes it takes there
        uint32_t style;      // index into Styles()
        uint32_t font;       // which face draws it, as the Measurer said
        int advance;         // how far it moves the pen, in pixels, as the Measurer said
    };
    // How a span of the text is drawn: its colour (always opaque: the label's alpha applies) and weight.
    struct Style {
        Color color;
        bool bold;
    };
    // The glyphs [begin, end) make one line. A newline, or the spaces a line was broken at, belong to no line.
    struct Line {
        size_t begin;
        size_t end;
    };
    // What the font backend tells of one glyph.
    struct Metrics {
        uint32_t font = 0; // the face that draws it (0: the label's own font; higher: the backend's fallbacks)
        int advance = 0;   // pixels; 0 when the face cannot measure it
    };
    // The font backend's side of the layout.
    class Measurer {
    public:
        virtual ~Measurer() = default;
        // The face that draws `cp` in the given weight and its advance. Called once for every glyph, newlines and
        // spaces included, in the order of the text.
        virtual Metrics Measure(uint32_t cp, bool bold) = 0;
    };

    // Lays out `text` drawn in `base` colour. With `rich`, the tags <color=V>..</color> (V: "#rrggbb",
    // "#rrggbbaa", a colour name, optionally quoted; spans nest) and <b>..</b> become style changes and take no
    // room; any other '<' is a character. A carriage return is dropped. Lines end at newlines and, when
    // `maxWidth` > 0, wherever the next glyph would make them wider than `maxWidth` pixels: at the last space
    // (or between two characters of a script written without spaces), else right there, between the characters of
    // a word too long for the line. One line at least, even for an empty text. The buffers are kept between calls,
    // so a steady layout allocates nothing.
    void Layout(std::string_view text, bool rich, Color base, int maxWidth, Measurer& measurer);

    const std::vector<Glyph>& Glyphs() const { return glyphs_; }
    const std::vector<Style>& Styles() const { return styles_; }
    const std::vector<Line>& Lines() const { return lines_; }

    // One code point from the UTF-8 at byte `i` of `s`, moving `i` past it. A byte that does not start a whole
    // sequence (a stray continuation byte, a lead byte the text ends or breaks off after, a byte no sequence
    // starts with) reads as REPLACEMENT_CHARACTER and `i` moves by that one byte only, so the next byte is read
    // afresh. Never reads past the end of `s`; at or past the end it gives REPLACEMENT_CHARACTER and leaves `i`
    // at the end. Overlong forms and surrogates are not told apart: they give the value they spell.
    static uint32_t DecodeUtf8(std::string_view s, size_t& i);
    // Appends `cp` as UTF-8; a surrogate or a value past U+10FFFF is written as REPLACEMENT_CHARACTER.
    static void AppendUtf8(std::string& out, uint32_t cp);
    // Scripts written without spaces (CJK, Hangul, full-width forms): a line may break between any two of them.
    static bool BreaksAnywhere(uint32_t cp);
    // A tag's colour value: "#rrggbb", "#rrggbbaa" or a colour name (white, black, red, green, blue, yellow,
    // orange, grey), optionally in single or double quotes. Empty when it is none of these.
    static std::optional<Color> ParseColor(std::string_view value);
    // The inside of the tag-shaped span starting at byte `i` ("b" for "<b>", "" for "<>"): `s[i]` is '<' and a
    // '>' follows somewhere. Whether the tag means anything is the caller's business. The whole span is
    // `s.substr(i, inside.size() + 2)`.
    static std::optional<std::string_view> TagAt(std::string_view s, size_t i);

private:
    void Parse(std::string_view text, bool rich, Color base);
    void BreakLines(int maxWidth);

    std::vector<Glyph> glyphs_;
    std::vector<Style> styles_;
    std::vector<Line> lines_;
    std::vector<Color> colorStack_;
};

} // namespace Zembrin::Engine
