// Reads font descriptions and resolves their files.
#include "engine/core/FontLibrary.h"
#include "engine/core/ResourcePath.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

// A font description is a few lines; the largest size is far beyond any text on the canvas.
constexpr size_t MAX_DESCRIPTION_BYTES = 64u * 1024u;
constexpr int MAX_SIZE = 1000;

} // namespace

FontLibrary::FontLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

// A failed load is stored too, as an empty optional, so a bad name costs one read and one warning,
// and a file added later is not noticed. The returned pointer stays valid while the library lives:
// entries are not erased, and an unordered_map keeps its elements in place when it grows.
const FontResource* FontLibrary::Find(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(name), Load(name)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::optional<FontResource> FontLibrary::Load(std::string_view name) const {
    const std::string quoted = "Font \"" + std::string(name) + "\"";
    if (!IsSafeResourcePath(name)) {
        Log::Warning(quoted + " is not a relative resource path");
        return std::nullopt;
    }
    // The suffix is appended rather than set with replace_extension, so a name with a dot keeps
    // it: "Fonts/a.b" reads "Fonts/a.b.json".
    std::filesystem::path description = assetDir_ / std::filesystem::path(name);
    description += ".json";
    const InputFile::Result read = InputFile::Read(description, MAX_DESCRIPTION_BYTES);
    if (!read) {
        Log::Warning(quoted + ": no description (" + read.why + ")");
        return std::nullopt;
    }
    std::string why;
    const std::optional<nlohmann::json> json = JsonLimits::Parse(read.text, why);
    if (!json) {
        Log::Warning(quoted + ": cannot read " + description.string() + ": " + why);
        return std::nullopt;
    }
    std::vector<std::filesystem::path> candidates;
    FontResource font;
    // A missing "file", a value that is not a string, or a top level that is not an object makes
    // the JSON library throw; the catch turns each into one warning and no font.
    try {
        candidates.emplace_back(json->at("file").get<std::string>());
        if (const auto size = json->find("size"); size != json->end()) {
            const std::optional<int> points = JsonLimits::ToInt(*size, 1, MAX_SIZE);
            font.size = points.value_or(0); // refused below with the usual size
            if (!points && size->is_number()) {
                Log::Warning(quoted + ": size " + JsonLimits::NumberText(*size) + " is out of range");
            }
        }
        if (const auto fallback = json->find("fallback"); fallback != json->end()) {
            // Iterating a JSON value that is not an array yields the value itself, so a lone
            // string works as a list of one, and null adds nothing.
            for (const auto& file : *fallback) {
                candidates.emplace_back(file.get<std::string>());
            }
        }
    } catch (const std::exception& e) {
        Log::Warning(quoted + ": cannot read " + description.string() + ": " + e.what());
        return std::nullopt;
    }
    if (font.size <= 0) {
        Log::Warning(quoted + ": size " + std::to_string(font.size) + " is not positive, using 32");
        font.size = 32;
    }
    bool first = true;
    for (const auto& candidate : candidates) {
        const std::filesystem::path file = candidate.is_absolute() ? candidate : description.parent_path() / candidate;
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            continue;
        }
        // The first file found takes the main place, whichever entry it came from: with "file"
        // missing and fallbacks b and c present, b becomes the font and c its only fallback.
        if (first) {
            font.file = file;
            first = false;
        } else {
            font.fallbacks.push_back(file);
        }
    }
    if (first) {
        Log::Warning(quoted + ": none of its font files exists");
        return std::nullopt;
    }
    return font;
}

} // namespace Zembrin::Engine
