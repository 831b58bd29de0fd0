// The text layout without a font: UTF-8 decoding and encoding, the rich-text tags, and the line breaking measured
// by a stand-in font whose glyphs are 10 pixels wide (14 in bold).
#include "engine/core/TextLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Zembrin::Engine {
namespace {

// Checks the text layout from the bottom up: single characters to and from UTF-8, then colour
// values and tags, then whole texts through Layout. BlockFont supplies fixed widths and records
// what it is asked, which makes every line break computable by hand. Layout fills the glyphs,
// styles and lines, so it must run before they are read; Shown and StyleCodes turn them back into
// strings that the tables can state. Several tests reuse one layout for all their cases, so
// anything left over from an earlier text would show.
constexpr uint32_t FFFD = TextLayout::REPLACEMENT_CHARACTER;

// Every code point of `s` with the number of bytes it took.
std::vector<std::pair<uint32_t, size_t>> Decode(std::string_view s) {
    std::vector<std::pair<uint32_t, size_t>> out;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const uint32_t cp = TextLayout::DecodeUtf8(s, i);
        // A decoder that did not advance would keep this loop running forever, and ADD_FAILURE
        // alone does not leave it.
        if (i <= start || i > s.size()) {
            ADD_FAILURE() << "the position went from " << start << " to " << i << " of " << s.size();
            break;
        }
        out.emplace_back(cp, i - start);
    }
    return out;
}

TEST(TextLayout, DecodesUtf8AndReadsEveryMalformedByteAsOneReplacementCharacter) {
    struct Case {
        const char* name;
        // A string and not a char pointer, so that a case can hold a NUL byte by giving its
        // length.
        std::string bytes;
        std::vector<std::pair<uint32_t, size_t>> expected;
    };
    // A malformed sequence costs one byte, and decoding resumes at the very next one. In E4 B8 z,
    // E4 announces three bytes but z cannot be the third, so E4 alone becomes a replacement; B8 is
    // then a stray continuation byte and becomes another, and z is read normally. Skipping the
    // announced length instead would swallow the z.
    const Case cases[] = {
        {"ascii", "Ab 1", {{'A', 1}, {'b', 1}, {' ', 1}, {'1', 1}}},
        {"a NUL byte", std::string("a\0b", 3), {{'a', 1}, {0, 1}, {'b', 1}}},
        {"two bytes", "\xC3\xA9\xDF\xBF", {{0xE9, 2}, {0x7FF, 2}}},
        {"three bytes", "\xE4\xB8\xAD\xEF\xBF\xBF", {{0x4E2D, 3}, {0xFFFF, 3}}},
        {"four bytes", "\xF0\x9F\x8E\xB2\xF4\x8F\xBF\xBF", {{0x1F3B2, 4}, {0x10FFFF, 4}}},
        {"mixed", "a\xC3\xA9\xE4\xB8\xAD!", {{'a', 1}, {0xE9, 2}, {0x4E2D, 3}, {'!', 1}}},
        {"a stray continuation byte", "\x80z\xBF", {{FFFD, 1}, {'z', 1}, {FFFD, 1}}},
        {"bytes no sequence starts with", "\xFF\xF8\x80", {{FFFD, 1}, {FFFD, 1}, {FFFD, 1}}},
        {"a sequence broken off", "\xC3(", {{FFFD, 1}, {'(', 1}}},
        {"a sequence broken off late", "\xE4\xB8z", {{FFFD, 1}, {FFFD, 1}, {'z', 1}}},
        {"a sequence broken off by a new one", "\xE4\xC3\xA9", {{FFFD, 1}, {0xE9, 2}}},
        {"truncated two bytes", "a\xC3", {{'a', 1}, {FFFD, 1}}},
        {"truncated three bytes", "\xE4\xB8", {{FFFD, 1}, {FFFD, 1}}},
        {"truncated four bytes", "\xF0\x9F\x8E", {{FFFD, 1}, {FFFD, 1}, {FFFD, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.expected);
    }
}

TEST(TextLayout, DecodingNeverReadsPastTheEndOfTheText) {
    // The bytes that would complete the character lie just past the view: they must not be read.
    const std::string whole = "\xE4\xB8\xAD";
    // A decoder that trusted the lead byte would find AD behind the view and return 0x4E2D with a
    // length of 3.
    EXPECT_EQ(Decode(std::string_view(whole).substr(0, 2)),
              (std::vector<std::pair<uint32_t, size_t>>{{FFFD, 1}, {FFFD, 1}}));
    // A buffer of exactly the text's size (the sanitizers catch a read past it).
    const std::vector<char> exact{'\xF0', '\x9F', '\x8E'};
    // A std::string keeps a terminating zero behind its text, which would hide a read one byte too
    // far; the vector has no such byte.
    EXPECT_EQ(Decode(std::string_view(exact.data(), exact.size())).size(), 3u);
    // At or past the end: a replacement character, and the position stays at the end.
    size_t at = 3;
    EXPECT_EQ(TextLayout::DecodeUtf8(whole, at), FFFD);
    EXPECT_EQ(at, 3u);
    // A position beyond the end is pulled back to the size, so a loop that runs while the position
    // is below the size still ends.
    at = 99;
    EXPECT_EQ(TextLayout::DecodeUtf8(whole, at), FFFD);
    EXPECT_EQ(at, 3u);
    at = 0;
    EXPECT_EQ(TextLayout::DecodeUtf8(std::string_view(), at), FFFD);
    EXPECT_EQ(at, 0u);
}

TEST(TextLayout, EncodesUtf8AndWritesWhatIsNoCharacterAsTheReplacement) {
    struct Case {
        uint32_t cp;
        std::string bytes;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // The rows sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
    // and 0x10000. For example, 0xE9 is 11101001 in binary: its top two bits go into C3 and its
    // low six into A9. Surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF are no characters
    // and give the replacement.
    const Case cases[] = {
        {'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x4E2D, "\xE4\xB8\xAD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, replacement},
        {0xDFFF, replacement},
        {0x110000, replacement},
        {0xFFFFFFFF, replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        // Starting with a letter shows that the bytes are appended and the text already there is
        // kept.
        std::string out = "x";
        TextLayout::AppendUtf8(out, c.cp);
        EXPECT_EQ(out, "x" + c.bytes);
        // What is written reads back as the same character.
        size_t i = 0;
        const uint32_t back = TextLayout::DecodeUtf8(c.bytes, i);
        EXPECT_EQ(i, c.bytes.size());
        // The replacement's bytes read back as 0xFFFD and not as the value that was refused, so
        // those rows check only the length.
        if (c.bytes != replacement) {
            EXPECT_EQ(back, c.cp);
        }
    }
}

TEST(TextLayout, ColourValuesOfTheTags) {
    struct Case {
        const char* value;
        std::optional<uint32_t> rgba;
    };
    // Six digits get full alpha, so #ff8000 becomes FF8000FF, while eight digits carry their own.
    // One matching pair of quotes is stripped, but a mismatched pair, a trailing space, five or
    // seven digits and a capitalised name give no colour.
    const Case cases[] = {
        {"#ff8000", 0xFF8000FF},  {"#FF800080", 0xFF800080},  {"'#00ff00'", 0x00FF00FF},  {"\"red\"", 0xFF0000FF},
        {"orange", 0xFFA500FF},   {"grey", 0x808080FF},       {"", std::nullopt},         {"#", std::nullopt},
        {"#ff800", std::nullopt}, {"#ff80000", std::nullopt}, {"#gg0000", std::nullopt},  {"Red", std::nullopt},
        {"'red\"", std::nullopt}, {"purple", std::nullopt},   {"#ff8000 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<Color> color = TextLayout::ParseColor(c.value);
        // Must stop the test on a mismatch: past it both optionals hold a value or neither does,
        // so both can be dereferenced below.
        ASSERT_EQ(color.has_value(), c.rgba.has_value());
        if (color) {
            EXPECT_EQ(*color, Color::FromRgba(*c.rgba));
        }
    }
}

TEST(TextLayout, TagShapedSpans) {
    EXPECT_EQ(TextLayout::TagAt("a<b>c", 1), "b");
    EXPECT_EQ(TextLayout::TagAt("<color=#ff0000>x", 0), "color=#ff0000");
    // An empty tag is a value, unlike the nullopt returned where there is no tag.
    EXPECT_EQ(TextLayout::TagAt("<>", 0), "");
    EXPECT_EQ(TextLayout::TagAt("a<b>c", 0), std::nullopt); // not at a '<'
    EXPECT_EQ(TextLayout::TagAt("a<b", 1), std::nullopt);   // never closed
    EXPECT_EQ(TextLayout::TagAt("<b>", 3), std::nullopt);   // past the end
}

// 10 pixels a glyph, 14 in bold, nothing for a newline; the scripts without spaces come from a second face.
class BlockFont : public TextLayout::Measurer {
public:
    TextLayout::Metrics Measure(uint32_t cp, bool bold) override {
        calls.emplace_back(cp, bold);
        if (cp == '\n') {
            return {};
        }
        // The face follows the layout's own BreaksAnywhere, so a glyph from face 1 is also one
        // that lines may break around.
        return {TextLayout::BreaksAnywhere(cp) ? 1u : 0u, bold ? 14 : 10};
    }
    // Grows with each Measure and is not cleared here, so a test that compares it needs a new
    // font.
    std::vector<std::pair<uint32_t, bool>> calls;
};

// Differs from the four colours StyleCodes knows, so a glyph in the base style cannot be mistaken
// for a tagged one.
constexpr Color BASE = Color::FromRgba(0x336699FF);

// The text of each glyph, from its bytes in the source.
std::string Shown(const TextLayout& layout, std::string_view text, size_t begin, size_t end) {
    std::string out;
    for (size_t k = begin; k < end; ++k) {
        const TextLayout::Glyph& g = layout.Glyphs()[k];
        out += text.substr(g.byteStart, g.byteLength);
    }
    return out;
}

// One letter per glyph for its style: '.' the base colour, r red, g green, y yellow, q blue; upper case in bold.
std::string StyleCodes(const TextLayout& layout) {
    std::string out;
    for (const TextLayout::Glyph& g : layout.Glyphs()) {
        // A style index out of range throws here and fails the test.
        const TextLayout::Style& style = layout.Styles().at(g.style);
        // Stays in the result for a colour that is neither the base nor a known one, so it cannot
        // match an expected string.
        char code = '?';
        if (style.color == BASE) {
            code = style.bold ? 'B' : '.';
        } else {
            const std::pair<uint32_t, char> known[] = {
                {0xFF0000FF, 'r'}, {0x00FF00FF, 'g'}, {0xFFFF00FF, 'y'}, {0x0000FFFF, 'q'}};
            for (const auto& [rgba, letter] : known) {
                if (style.color == Color::FromRgba(rgba)) {
                    code = style.bold ? static_cast<char>(letter - 'a' + 'A') : letter;
                }
            }
        }
        out += code;
    }
    return out;
}

TEST(TextLayout, RichTextTagsChangeTheStyleAndTakeNoRoomOtherTagsAreText) {
    struct Case {
        std::string text;
        bool rich;
        const char* shown;
        const char* styles;
    };
    // Colour and weight are undone separately: in "<color=#ff0000><b>x</color>y</b>z" the x is red
    // and bold, the y keeps only the bold and the z has neither, giving "RB.". Equal tags nest, so
    // the y in "<b><b>x</b>y</b>z" is still bold after one closing tag. An opening tag with a bad
    // colour stays as text, yet a closing tag without a partner still vanishes.
    const Case cases[] = {
        {"plain", true, "plain", "....."},
        {"<color=#ff0000>R</color>G", true, "RG", "r."},
        {"<b>B</b>n", true, "Bn", "B."},
        {"<color=#ff0000>a<color=#00ff00>b</color>c</color>d", true, "abcd", "rgr."},
        {"<b><b>x</b>y</b>z", true, "xyz", "BB."},
        {"<color=#ff0000><b>x</color>y</b>z", true, "xyz", "RB."},
        {"</b></color>x", true, "x", "."},
        {"<color=yellow>y</color><color='#0000ff'>q</color><color=\"#ff000080\">h", true, "yqh", "yqr"},
        {"\xE4\xB8\xAD<b>\xE6\x96\x87</b>", true, "\xE4\xB8\xAD\xE6\x96\x87", ".B"},
        {"<i>x</i>", true, "<i>x</i>", "........"},
        {"<color=#ff00>x</color>", true, "<color=#ff00>x", ".............."},
        {"<color=>x", true, "<color=>x", "........."},
        {"a < b", true, "a < b", "....."},
        {"1 <> 2", true, "1 <> 2", "......"},
        {"a\r\nb", true, "a\nb", "..."},
        {"<b>x</b>", false, "<b>x</b>", "........"},
    };
    TextLayout layout;
    BlockFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layout.Layout(c.text, c.rich, BASE, 0, font);
        EXPECT_EQ(Shown(layout, c.text, 0, layout.Glyphs().size()), c.shown);
        EXPECT_EQ(StyleCodes(layout), c.styles);
        for (const TextLayout::Style& style : layout.Styles()) {
            // The alpha in a tag is not applied: #ff000080 gives an opaque red, which is also why
            // StyleCodes reports it as r.
            EXPECT_EQ(style.color.a, 1.0f);
        }
    }
}

TEST(TextLayout, TheMeasurerSeesEveryGlyphOnceInOrderWithItsWeight) {
    TextLayout layout;
    BlockFont font;
    const std::string text = "a<b>\xE4\xB8\xAD</b>\n<color=red>b</color>";
    layout.Layout(text, true, BASE, 0, font);
    // Tags are never measured but the newline is, so there are four calls for four glyphs, in the
    // same order.
    EXPECT_EQ(font.calls,
              (std::vector<std::pair<uint32_t, bool>>{{'a', false}, {0x4E2D, true}, {'\n', false}, {'b', false}}));
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    EXPECT_EQ(layout.Glyphs()[0].font, 0u);
    EXPECT_EQ(layout.Glyphs()[1].font, 1u); // the face the measurer chose
    EXPECT_EQ(layout.Glyphs()[1].advance, 14);
    EXPECT_EQ(layout.Glyphs()[2].advance, 0);
}

TEST(TextLayout, LinesBreakAtSpacesBetweenCharactersOfScriptsWithoutSpacesAndInsideWordsTooLong) {
    struct Case {
        const char* name;
        std::string text;
        // In pixels; zero or less means no wrapping.
        int width;
        std::vector<std::string> lines;
        bool rich = false;
    };
    // At 10 pixels a glyph, a width of 50 holds five. "a verylongword b" breaks at the first
    // space, which is dropped; the twelve letters are then cut into 5, 5 and 2, and "rd b" fits in
    // 40. Spaces may hang over the edge: "aaa  " is 50 wide in a width of 30. In the
    // Chinese-then-Latin row the k overflows, and the break goes back before the o so that "ok"
    // stays whole. Two bold glyphs take 28 of 40, and a third would need 42.
    const Case cases[] = {
        {"no wrapping", "hello world", 0, {"hello world"}},
        {"a negative width does not wrap", "hello world", -5, {"hello world"}},
        {"an exact fit", "hello world", 110, {"hello world"}},
        {"at the space", "hello world", 100, {"hello", "world"}},
        {"a word longer than the line", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a long word among short ones", "a verylongword b", 50, {"a", "veryl", "ongwo", "rd b"}},
        {"a glyph wider than the line still takes one", "abc", 5, {"a", "b", "c"}},
        {"spaces at the end never break", "ab   ", 20, {"ab   "}},
        {"spaces at the start stay", "  ab", 40, {"  ab"}},
        // The last space of a run goes with the break; the ones before it stay at the end of the line.
        {"a run of spaces", "aaa   bbb", 30, {"aaa  ", "bbb"}},
        {"newlines", "ab\ncd", 0, {"ab", "cd"}},
        {"empty lines", "ab\n\ncd\n", 0, {"ab", "", "cd", ""}},
        {"a newline starts the width afresh", "abc\nabc", 30, {"abc", "abc"}},
        {"a carriage return is dropped", "ab\r\ncd", 0, {"ab", "cd"}},
        {"Chinese without spaces",
         "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95",
         30,
         {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95"}},
        {"Korean without spaces",
         "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
         20,
         {"\xED\x95\x9C\xEA\xB5\xAD", "\xEC\x96\xB4"}},
        {"Chinese unwrapped", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 0, {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"}},
        {"Latin then Chinese", "ok\xE4\xB8\xAD\xE6\x96\x87", 30, {"ok\xE4\xB8\xAD", "\xE6\x96\x87"}},
        {"Chinese then Latin",
         "\xE4\xB8\xAD"
         "ok",
         20,
         {"\xE4\xB8\xAD", "ok"}},
        {"bold is wider", "<b>aaaa</b>", 40, {"aa", "aa"}, true},
        {"regular fits", "aaaa", 40, {"aaaa"}, true},
        {"tags take no room", "<color=#ff0000>ab</color> cd", 20, {"ab", "cd"}, true},
        {"an empty text", "", 0, {""}},
        {"an empty text wrapped", "", 50, {""}},
    };
    // One layout for every case: nothing of a text may stay behind into the next.
    TextLayout layout;
    BlockFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout.Layout(c.text, c.rich, BASE, c.width, font);
        std::vector<std::string> lines;
        // Lines are ranges of glyph indices with an exclusive end. An empty line has equal ends,
        // and the newline or space at which a line broke is in no range.
        for (const TextLayout::Line& line : layout.Lines()) {
            EXPECT_LE(line.begin, line.end);
            EXPECT_LE(line.end, layout.Glyphs().size());
            lines.push_back(Shown(layout, c.text, line.begin, line.end));
        }
        // The number of lines counts too: an empty text still has one line, and a final newline
        // adds an empty one.
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace
} // namespace Zembrin::Engine
