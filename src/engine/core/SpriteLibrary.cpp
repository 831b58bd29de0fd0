// Sprite names to files, and native sizes read from SVG and PNG headers.
#include "engine/core/SpriteLibrary.h"
#include "engine/core/ResourcePath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>

#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

// Resolves a sprite name to a file once and remembers the answer, a failed one included; the size
// is read into the same entry when it is first asked for. An SVG's size comes from a small text
// scan that finds the start tag, picks out attributes and turns lengths into pixels, with the
// viewBox as the fallback. A PNG's size sits at fixed offsets in its first 24 bytes. Lookups
// change the entry map without a lock, so two threads must not use one library at the same time.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Numbers in a viewBox are separated by blanks or commas.
bool IsSeparator(char c) {
    return IsBlank(c) || c == ',';
}

// Parses a leading decimal number; returns the rest in `rest`.
std::optional<float> ParseNumber(std::string_view text, std::string_view& rest) {
    size_t i = 0;
    while (i < text.size() && IsSeparator(text[i])) {
        ++i;
    }
    // std::from_chars accepts a minus sign but no plus, so a plus has to be stepped over first.
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    // `text` is a copy of the view, so a caller may pass the same variable as both arguments and
    // walk through a list of numbers.
    rest = text.substr(static_cast<size_t>(ptr - text.data()));
    return value;
}

// An absolute SVG length in pixels (96 per inch); relative units (%, em, ex) give nothing.
std::optional<float> ParseLength(std::string_view text) {
    std::string_view unit;
    const auto value = ParseNumber(text, unit);
    if (!value) {
        return std::nullopt;
    }
    // Only trailing separators are dropped, so "24px " still matches "px".
    while (!unit.empty() && IsSeparator(unit.back())) {
        unit.remove_suffix(1);
    }
    float factor = 0.0f;
    if (unit.empty() || unit == "px") {
        factor = 1.0f;
    } else if (unit == "pt") {
        // 72 points make an inch: 18pt is 24 pixels.
        factor = 96.0f / 72.0f;
    } else if (unit == "pc") {
        // A pica is 12 points, a sixth of an inch.
        factor = 16.0f;
    } else if (unit == "in") {
        factor = 96.0f;
    } else if (unit == "cm") {
        factor = 96.0f / 2.54f;
    } else if (unit == "mm") {
        factor = 96.0f / 25.4f;
    } else {
        return std::nullopt;
    }
    const float px = *value * factor;
    // The comparison turns away zero, negatives and also NaN, which from_chars can parse.
    // ParseSvgSize then treats the side as missing.
    return px > 0.0f ? std::optional<float>(px) : std::nullopt;
}

// The value of attribute `name` in the text of one start tag.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    size_t i = 0;
    while (i < tag.size()) {
        // Attribute name.
        while (i < tag.size() && (IsBlank(tag[i]) || tag[i] == '/')) {
            ++i;
        }
        const size_t nameStart = i;
        while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '/') {
            ++i;
        }
        const std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsBlank(tag[i])) {
            ++i;
        }
        // A name with no value is passed over, and the scan goes on with the next name.
        if (i >= tag.size() || tag[i] != '=') {
            if (i == nameStart) {
                ++i;
            }
            continue;
        }
        ++i;
        while (i < tag.size() && IsBlank(tag[i])) {
            ++i;
        }
        // XML values must be quoted; without a quote there is no telling where the value ends, so
        // the search stops.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            return std::nullopt;
        }
        const char quote = tag[i++];
        const size_t valueStart = i;
        const size_t valueEnd = tag.find(quote, valueStart);
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        // The whole name is compared, so "stroke-width" does not pass for "width". Values are
        // jumped over in one step, so text inside one is never taken for an attribute.
        if (attr == name) {
            return tag.substr(valueStart, valueEnd - valueStart);
        }
        i = valueEnd + 1;
    }
    return std::nullopt;
}

// The inside of the first <svg ...> start tag outside comments, quotes respected.
std::optional<std::string_view> SvgStartTag(std::string_view doc) {
    size_t pos = 0;
    while ((pos = doc.find('<', pos)) != std::string_view::npos) {
        // Comments are skipped whole, since one may contain an svg tag of its own.
        if (doc.substr(pos, 4) == "<!--") {
            const size_t end = doc.find("-->", pos + 4);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            pos = end + 3;
            continue;
        }
        const size_t after = pos + 4;
        // The character after the four matched ones must end the name, or a longer element name
        // starting with "svg" would match.
        if (doc.substr(pos, 4) == "<svg" && after < doc.size() &&
            (IsBlank(doc[after]) || doc[after] == '>' || doc[after] == '/')) {
            char quote = 0;
            for (size_t i = after; i < doc.size(); ++i) {
                const char c = doc[i];
                // Inside quotes a '>' is ordinary text; only the same kind of quote that opened
                // the value closes it.
                if (quote) {
                    if (c == quote) {
                        quote = 0;
                    }
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    return doc.substr(after, i - after);
                }
            }
            // The text ended inside the tag, as happens when ReadSvgSize's head cuts it off.
            return std::nullopt;
        }
        ++pos;
    }
    return std::nullopt;
}

} // namespace

SpriteLibrary::SpriteLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

SpriteLibrary::Entry& SpriteLibrary::Lookup(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) {
        return it->second;
    }
    Entry entry;
    if (IsSafeResourcePath(name)) {
        const std::filesystem::path base = assetDir_ / "Atlases" / std::filesystem::path(name);
        std::error_code ec;
        for (const char* ext : {".svg", ".png"}) {
            std::filesystem::path file = base;
            // Appending keeps dots in the name: "Atlas/icon.small" becomes "icon.small.svg", where
            // replace_extension would give "icon.svg".
            file += ext;
            // The error_code overload reports a failure as false instead of throwing, so an
            // unreadable path counts as no file.
            if (std::filesystem::is_regular_file(file, ec)) {
                entry.path = std::move(file);
                break;
            }
        }
        if (!entry.path) {
            Log::Warning("Sprite \"" + std::string(name) + "\" has no file under " + (assetDir_ / "Atlases").string());
        }
    } else {
        Log::Warning("Sprite name \"" + std::string(name) + "\" is not a relative path inside the atlases");
    }
    // Failed lookups are stored too, which is what limits the warning to once a name. The returned
    // reference survives later insertions, because unordered_map does not move its elements when
    // it rehashes.
    return entries_.emplace(std::string(name), std::move(entry)).first->second;
}

std::optional<std::filesystem::path> SpriteLibrary::PathOf(std::string_view name) {
    return Lookup(name).path;
}

std::optional<Vec2> SpriteLibrary::NativeSize(std::string_view name) {
    Entry& entry = Lookup(name);
    if (!entry.sizeRead && entry.path) {
        // Set before the read, so a header that cannot be read is tried and logged once, not on
        // every call.
        entry.sizeRead = true;
        entry.size = entry.path->extension() == ".svg" ? ReadSvgSize(*entry.path) : ReadPngSize(*entry.path);
        if (!entry.size) {
            Log::Warning("Sprite \"" + std::string(name) + "\": cannot read the size of " + entry.path->string());
        }
    }
    return entry.size;
}

std::optional<Vec2> SpriteLibrary::ParseSvgSize(std::string_view document) {
    const auto tag = SvgStartTag(document);
    if (!tag) {
        return std::nullopt;
    }
    std::optional<float> width, height;
    if (const auto w = Attribute(*tag, "width")) {
        width = ParseLength(*w);
    }
    if (const auto h = Attribute(*tag, "height")) {
        height = ParseLength(*h);
    }
    // Both sides must be absolute; "100%" leaves its side empty and sends the code on to the
    // viewBox.
    if (width && height) {
        return Vec2{*width, *height};
    }
    const auto viewBox = Attribute(*tag, "viewBox");
    if (!viewBox) {
        return std::nullopt;
    }
    // The order is min-x, min-y, width, height. Only the last two are used, but all four must
    // parse.
    std::array<float, 4> box{};
    std::string_view rest = *viewBox;
    for (float& v : box) {
        const auto value = ParseNumber(rest, rest);
        if (!value) {
            return std::nullopt;
        }
        v = *value;
    }
    const float boxW = box[2], boxH = box[3];
    // Also protects the divisions below from a zero side.
    if (boxW <= 0.0f || boxH <= 0.0f) {
        return std::nullopt;
    }
    // One absolute side keeps the viewBox's shape.
    if (width) {
        // A width of 48 with a viewBox of "0 0 24 12" gives 48x24.
        return Vec2{*width, *width * boxH / boxW};
    }
    if (height) {
        return Vec2{*height * boxW / boxH, *height};
    }
    return Vec2{boxW, boxH};
}

std::optional<Vec2> SpriteLibrary::ReadSvgSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The <svg> element opens the document; a comment or two may come first.
    constexpr size_t HEAD_BYTES = 16 * 1024;
    std::string head(HEAD_BYTES, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer sets the stream's fail bit, yet its bytes are there; gcount
    // gives their number and the padding zeros are cut off.
    head.resize(static_cast<size_t>(in.gcount()));
    return ParseSvgSize(head);
}

std::optional<Vec2> SpriteLibrary::ReadPngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    static constexpr std::array<unsigned char, 8> SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // After the 8 signature bytes come the first chunk's 4-byte length and its type, which must be
    // IHDR for the offsets below to hold.
    if (!std::equal(SIGNATURE.begin(), SIGNATURE.end(), header.begin()) || header[12] != 'I' || header[13] != 'H' ||
        header[14] != 'D' || header[15] != 'R') {
        return std::nullopt;
    }
    // PNG stores integers with the highest byte first: 00 00 01 00 is 256. Each byte is widened to
    // unsigned before the shift, as a high byte shifted by 24 would not fit an int.
    const auto be32 = [&](size_t at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) {
        return std::nullopt;
    }
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

} // namespace Zembrin::Engine
