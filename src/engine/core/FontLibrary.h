// Font resources: "Fonts/name" is the small JSON file assets/Fonts/name.json naming a font file, its size and
// fallback files for characters the first font lacks. Looking one up finds the files that exist on this machine.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zembrin::Engine {

struct FontResource {
    std::filesystem::path file;                   // the first of the file and its fallbacks that exists
    int size = 32;                                // logical pixels, used when a text asks for size 0
    std::vector<std::filesystem::path> fallbacks; // the later ones that exist, tried for missing characters
};

class FontLibrary {
public:
    explicit FontLibrary(std::filesystem::path assetDir);

    const std::filesystem::path& AssetDir() const { return assetDir_; }

    // The font resource `name` ("Fonts/default"). Empty when the description is missing, unreadable, names no
    // font file that exists, or the name leaves the asset folder; each such name is logged once.
    // The "file" and "fallback" entries are absolute paths or paths relative to the description's folder.
    const FontResource* Find(std::string_view name);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::optional<FontResource> Load(std::string_view name) const;

    std::filesystem::path assetDir_;
    std::unordered_map<std::string, std::optional<FontResource>, NameHash, std::equal_to<>> entries_;
};

} // namespace Zembrin::Engine
