// Rasterised SVG sprites kept on disk between starts, so a start reads pixels instead of drawing every atlas anew
// at the screen's scale. One file a sprite and raster scale, keyed by the hash of the SVG's bytes and the scale:
//   <folder>/s<scale in hundredths>/<atlas>/<the SVG's hash as 16 hex digits>.raster
// A file is written whole under a temporary name and renamed into place, so a crash or a full disk never leaves a
// torn file under the real name. On reading, its size, format, pixel size, SVG hash and the hash of its pixels are
// checked; a file that fails any check counts as absent, and the caller rasterises the sprite and writes it anew.
// Safe to use from several threads at once (each call touches only its own files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/AssetDecoders.h"

namespace Zembrin::Engine {

class RasterCache {
public:
    // Bumped whenever the file layout or the rasteriser's output changes: older files are then drawn again.
    static constexpr uint32_t FORMAT_VERSION = 1;
    static constexpr std::string_view EXTENSION = ".raster";

    struct Key {
        std::string atlas;       // "Common" (a plain relative folder name)
        uint64_t svgHash = 0;    // ContentHash of the SVG's bytes
        int scaleHundredths = 0; // the raster scale: 100 at 1x, 150 at 1.5x
    };

    enum class Status {
        Hit,     // `image` holds the pixels
        Missing, // no file
        Stale,   // a file of an older format or of another pixel size: replaced without a word
        Damaged, // a file that is short, mangled or does not match its own hashes: `why` says how
    };
    struct Lookup {
        Status status = Status::Missing;
        std::optional<RgbaImage> image;
        std::string why;
    };

    explicit RasterCache(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return folder_; }

    std::filesystem::path FileOf(const Key& key) const;
    // The sprite's raster as the file holds it. `width` and `height` are the pixel size the caller would draw
    // (both 0: whatever the file holds).
    Lookup Find(const Key& key, int width, int height) const;
    // Writes the raster for `key`: nothing on success, else why not (a full disk, a folder that cannot be written).
    std::optional<std::string> Store(const Key& key, const RgbaImage& image) const;
    // Removes the files of `atlas` at that scale whose SVG hash is not in `keep` (sprites that changed or went
    // away), and the temporary files of writes that never finished.
    void Prune(std::string_view atlas, int scaleHundredths, const std::set<uint64_t>& keep) const;

    // The file's bytes for a raster, and the raster of a file's bytes (both exposed for tests).
    static std::string Encode(const RgbaImage& image, uint64_t svgHash);
    static Lookup Decode(std::string_view bytes, uint64_t svgHash, int width, int height);

private:
    std::filesystem::path folder_;
};

} // namespace Zembrin::Engine
