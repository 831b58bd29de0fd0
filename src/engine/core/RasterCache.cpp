// The sprite raster cache's files: a fixed header, then the pixels in runs (long stretches of one colour, such as
// the transparent margins and flat fills of the game's frames, take eight bytes whatever their length).
#include "engine/core/RasterCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/ContentHash.h"
#include "engine/core/InputFile.h"
#include "engine/core/SpriteCache.h"

namespace Zembrin::Engine {
namespace {

// The header, all numbers little-endian:
//   0  8  "ZBRASTER"
//   8  4  format version
//  12  4  width in pixels
//  16  4  height in pixels
//  20  4  zero
//  24  8  the SVG's hash
//  32  8  the payload's length in bytes
//  40  8  the payload's hash
//  48     the payload: tokens of a 32-bit word each; with the top bit set, a run of (word & 0x7FFFFFFF) copies of the
//         one pixel that follows; without it, that many pixels follow as they are (R, G, B, A)
constexpr std::string_view MAGIC = "ZBRASTER";
constexpr size_t HEADER_BYTES = 48;
constexpr uint32_t RUN_BIT = 0x80000000u;
constexpr size_t MAX_COUNT = 0x7FFFFFFFu;
// Shorter runs are cheaper as part of a stretch of plain pixels: so no file is ever larger than its pixels plus a
// word for every three of them.
constexpr size_t MIN_RUN = 3;
// A temporary file older than this was left by a write that never finished.
constexpr auto ABANDONED_AFTER = std::chrono::hours(1);
constexpr std::string_view TEMP_MARK = ".tmp.";

void Put32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
}
void Put64(std::string& out, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
}
void Append32(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu),
                           static_cast<char>((v >> 16) & 0xFFu), static_cast<char>((v >> 24) & 0xFFu)};
    out.append(bytes, 4);
}
uint32_t Get32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    }
    return v;
}
uint64_t Get64(std::string_view in, size_t at) {
    return static_cast<uint64_t>(Get32(in, at)) | static_cast<uint64_t>(Get32(in, at + 4)) << 32;
}

uint32_t PixelAt(const uint8_t* pixels, size_t index) {
    uint32_t p = 0;
    std::memcpy(&p, pixels + index * 4, 4);
    return p;
}

std::string HexOf(uint64_t v) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i) {
        hex[static_cast<size_t>(i)] = DIGITS[v & 0xFu];
        v >>= 4;
    }
    return hex;
}

std::optional<uint64_t> ParseHex(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    uint64_t v = 0;
    for (char c : text) {
        v <<= 4;
        if (c >= '0' && c <= '9') {
            v |= static_cast<uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            v |= static_cast<uint64_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
    }
    return v;
}

RasterCache::Lookup Damaged(std::string why) {
    return {RasterCache::Status::Damaged, std::nullopt, std::move(why)};
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Writes all of `bytes` to a new file; nothing on success, else why not (the file is then removed).
std::optional<std::string> WriteNew(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot create " + file.string() + ": " + ErrnoText(errno);
    }
    std::optional<std::string> failure;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure = "cannot write " + file.string() + ": " + ErrnoText(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && !failure) {
        failure = "cannot write " + file.string() + ": " + ErrnoText(errno);
    }
    if (failure) {
        ::unlink(file.c_str());
    }
    return failure;
}

std::atomic<uint64_t> tempCounter{0};

} // namespace

RasterCache::RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RasterCache::FileOf(const Key& key) const {
    return folder_ / ("s" + std::to_string(key.scaleHundredths)) / key.atlas /
           (HexOf(key.svgHash) + std::string(EXTENSION));
}

std::string RasterCache::Encode(const RgbaImage& image, uint64_t svgHash) {
    std::string out(HEADER_BYTES, '\0');
    if (image.Empty()) {
        return {};
    }
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const uint8_t* pixels = image.pixels.data();
    out.reserve(HEADER_BYTES + count); // a quarter of the raw size: typical of the game's art
    for (size_t i = 0; i < count;) {
        const uint32_t first = PixelAt(pixels, i);
        size_t run = 1;
        while (i + run < count && run < MAX_COUNT && PixelAt(pixels, i + run) == first) {
            ++run;
        }
        if (run >= MIN_RUN) {
            Append32(out, RUN_BIT | static_cast<uint32_t>(run));
            out.append(reinterpret_cast<const char*>(pixels + i * 4), 4);
            i += run;
            continue;
        }
        // Plain pixels up to where a run worth its word starts.
        size_t end = i;
        while (end < count && end - i < MAX_COUNT) {
            const uint32_t p = PixelAt(pixels, end);
            if (end + MIN_RUN <= count && PixelAt(pixels, end + 1) == p && PixelAt(pixels, end + 2) == p) {
                break;
            }
            ++end;
        }
        Append32(out, static_cast<uint32_t>(end - i));
        out.append(reinterpret_cast<const char*>(pixels + i * 4), (end - i) * 4);
        i = end;
    }
    const std::string_view payload = std::string_view(out).substr(HEADER_BYTES);
    std::memcpy(out.data(), MAGIC.data(), MAGIC.size());
    Put32(out, 8, FORMAT_VERSION);
    Put32(out, 12, static_cast<uint32_t>(image.width));
    Put32(out, 16, static_cast<uint32_t>(image.height));
    Put32(out, 20, 0);
    Put64(out, 24, svgHash);
    Put64(out, 32, payload.size());
    Put64(out, 40, ContentHash(payload));
    return out;
}

RasterCache::Lookup RasterCache::Decode(std::string_view bytes, uint64_t svgHash, int width, int height) {
    if (bytes.size() < HEADER_BYTES || bytes.substr(0, MAGIC.size()) != MAGIC) {
        return Damaged("not a sprite raster (" + std::to_string(bytes.size()) + " bytes)");
    }
    if (Get32(bytes, 8) != FORMAT_VERSION) {
        return {Status::Stale, std::nullopt, "format " + std::to_string(Get32(bytes, 8))};
    }
    const uint32_t w = Get32(bytes, 12);
    const uint32_t h = Get32(bytes, 16);
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(SpriteCache::MAX_SPRITE_PIXELS) ||
        h > static_cast<uint32_t>(SpriteCache::MAX_SPRITE_PIXELS)) {
        return Damaged("a raster of " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    }
    if ((width > 0 || height > 0) && (w != static_cast<uint32_t>(width) || h != static_cast<uint32_t>(height))) {
        return {Status::Stale, std::nullopt, "drawn at another size"};
    }
    if (Get64(bytes, 24) != svgHash) {
        return Damaged("it holds the pixels of another picture");
    }
    const std::string_view payload = bytes.substr(HEADER_BYTES);
    if (Get64(bytes, 32) != payload.size()) {
        return Damaged("it is " + std::to_string(payload.size()) + " bytes long where its header says " +
                       std::to_string(Get64(bytes, 32)) + " (cut short or added to)");
    }
    if (Get64(bytes, 40) != ContentHash(payload)) {
        return Damaged("its pixels do not match their hash");
    }
    RgbaImage image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    const size_t count = static_cast<size_t>(w) * h;
    image.pixels.resize(count * 4);
    uint8_t* out = image.pixels.data();
    size_t filled = 0;
    for (size_t at = 0; at < payload.size();) {
        if (payload.size() - at < 4) {
            return Damaged("a token is cut short");
        }
        const uint32_t token = Get32(payload, at);
        at += 4;
        const size_t n = token & ~RUN_BIT;
        if (n == 0 || n > count - filled) {
            return Damaged("its runs do not add up to its size");
        }
        if (token & RUN_BIT) {
            if (payload.size() - at < 4) {
                return Damaged("a run is cut short");
            }
            // One pixel, then the filled part copied onto what follows, doubling each time.
            uint8_t* run = out + filled * 4;
            std::memcpy(run, payload.data() + at, 4);
            for (size_t done = 1; done < n;) {
                const size_t step = std::min(done, n - done);
                std::memcpy(run + done * 4, run, step * 4);
                done += step;
            }
            at += 4;
        } else {
            if ((payload.size() - at) / 4 < n) {
                return Damaged("its pixels are cut short");
            }
            std::memcpy(out + filled * 4, payload.data() + at, n * 4);
            at += n * 4;
        }
        filled += n;
    }
    if (filled != count) {
        return Damaged("its runs do not add up to its size");
    }
    return {Status::Hit, std::move(image), {}};
}

RasterCache::Lookup RasterCache::Find(const Key& key, int width, int height) const {
    const std::filesystem::path file = FileOf(key);
    // At most the raw pixels and a word for every three: anything longer is not one of ours.
    const size_t pixels = width > 0 && height > 0
                              ? static_cast<size_t>(width) * static_cast<size_t>(height)
                              : static_cast<size_t>(SpriteCache::MAX_SPRITE_PIXELS) * SpriteCache::MAX_SPRITE_PIXELS;
    InputFile::Result read = InputFile::Read(file, HEADER_BYTES + pixels * 4 + (pixels / MIN_RUN + 1) * 4);
    if (read.status == InputFile::Status::Missing) {
        return {};
    }
    if (!read) {
        return Damaged(read.why);
    }
    Lookup found = Decode(read.text, key.svgHash, width, height);
    if (found.status == Status::Damaged) {
        found.why = file.string() + ": " + found.why;
    }
    return found;
}

std::optional<std::string> RasterCache::Store(const Key& key, const RgbaImage& image) const {
    if (image.Empty()) {
        return "there are no pixels to keep";
    }
    const std::filesystem::path file = FileOf(key);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    }
    // A name no other writer (another thread, another copy of the game) uses.
    std::filesystem::path temp = file;
    temp += std::string(TEMP_MARK) + std::to_string(::getpid()) + "." + std::to_string(++tempCounter);
    if (std::optional<std::string> failure = WriteNew(temp, Encode(image, key.svgHash))) {
        return failure;
    }
    // The cache is remade whenever a file does not check out, so no sync: a file torn by a power cut is found.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = "cannot rename " + temp.string() + " to " + file.string() + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return why;
    }
    return std::nullopt;
}

void RasterCache::Prune(std::string_view atlas, int scaleHundredths, const std::set<uint64_t>& keep) const {
    const std::filesystem::path dir = folder_ / ("s" + std::to_string(scaleHundredths)) / std::string(atlas);
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        bool remove = false;
        if (name.find(TEMP_MARK) != std::string::npos) {
            const auto written = it->last_write_time(entryError);
            remove = !entryError && now - written > ABANDONED_AFTER;
        } else if (name.size() > EXTENSION.size() && name.ends_with(EXTENSION)) {
            const std::optional<uint64_t> hash =
                ParseHex(std::string_view(name).substr(0, name.size() - EXTENSION.size()));
            remove = !hash || !keep.contains(*hash);
        }
        if (remove) {
            std::filesystem::remove(it->path(), entryError);
        }
    }
}

} // namespace Zembrin::Engine
