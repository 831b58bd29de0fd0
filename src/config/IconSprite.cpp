// Checking a downloaded icon: its kind by signature, its size from its header, and the caps.
#include "config/IconSprite.h"

#include <cstdint>
#include <optional>

namespace Zembrin {
namespace {

struct Size {
    int width;
    int height;
};

uint32_t Byte(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

uint32_t BigEndian16(std::string_view bytes, size_t at) {
    return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}

uint32_t BigEndian32(std::string_view bytes, size_t at) {
    return BigEndian16(bytes, at) << 16 | BigEndian16(bytes, at + 2);
}

// The size in the header chunk that follows the signature of every PNG file.
std::optional<Size> PngSize(std::string_view bytes) {
    constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != SIGNATURE || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const uint32_t width = BigEndian32(bytes, 16);
    const uint32_t height = BigEndian32(bytes, 20);
    if (width > static_cast<uint32_t>(IconSprite::MAX_SIDE) || height > static_cast<uint32_t>(IconSprite::MAX_SIDE)) {
        return Size{IconSprite::MAX_SIDE + 1, IconSprite::MAX_SIDE + 1};
    }
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

// The size in a JPEG file's first start-of-frame segment, walking the segments before it.
std::optional<Size> JpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8 || Byte(bytes, 2) != 0xFF) {
        return std::nullopt;
    }
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (Byte(bytes, at) != 0xFF) {
            return std::nullopt;
        }
        const uint32_t marker = Byte(bytes, at + 1);
        if (marker == 0xFF) { // a fill byte before the marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a segment
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) { // end of image, or the picture data before any frame header
            return std::nullopt;
        }
        if (at + 2 > bytes.size()) {
            return std::nullopt;
        }
        const uint32_t length = BigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size()) {
            return std::nullopt;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) {
                return std::nullopt;
            }
            return Size{static_cast<int>(BigEndian16(bytes, at + 5)), static_cast<int>(BigEndian16(bytes, at + 3))};
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace

bool IconSprite::Decode(std::string_view bytes, IconSprite& out) {
    if (bytes.empty() || bytes.size() > MAX_BYTES) {
        return false;
    }
    std::optional<Size> size = PngSize(bytes);
    if (!size) {
        size = JpegSize(bytes);
    }
    if (!size || size->width < 1 || size->height < 1 || size->width > MAX_SIDE || size->height > MAX_SIDE) {
        return false;
    }
    out.bytes = std::string(bytes);
    out.width = size->width;
    out.height = size->height;
    out.pivot = {0.5f, 0.5f};
    return true;
}

} // namespace Zembrin
