// Finds the picture behind a sprite name ("Atlas/sprite" is assets/Atlases/Atlas/sprite.svg or .png) and reads its
// native size from the file's header, without decoding it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::filesystem::path assetDir);

    const std::filesystem::path& AssetDir() const { return assetDir_; }

    // The sprite's file: the SVG if there is one, else the PNG. Empty for a name that is not a plain relative
    // path ("..", absolute paths and backslashes are refused) and for a sprite with no file. Logged once a name.
    std::optional<std::filesystem::path> PathOf(std::string_view name);
    // The sprite's size in logical pixels: an SVG's width and height (or its viewBox when they are missing or
    // relative), a PNG's header size. Empty when the sprite is unknown or its header cannot be read.
    std::optional<Vec2> NativeSize(std::string_view name);

    // Header readers, usable on any file (downloaded icons too).
    static std::optional<Vec2> ReadSvgSize(const std::filesystem::path& file);
    static std::optional<Vec2> ReadPngSize(const std::filesystem::path& file);
    // The size an SVG document's <svg> element declares.
    static std::optional<Vec2> ParseSvgSize(std::string_view document);

private:
    struct Entry {
        std::optional<std::filesystem::path> path;
        std::optional<Vec2> size;
        bool sizeRead = false;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    Entry& Lookup(std::string_view name);

    std::filesystem::path assetDir_;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
};

} // namespace Zembrin::Engine
