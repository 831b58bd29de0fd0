// Reads font descriptions and resolves their files.
#include "engine/core/FontLibrary.h"
#include "engine/core/ResourcePath.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Zembrin::Engine {

FontLibrary::FontLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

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
    std::filesystem::path description = assetDir_ / std::filesystem::path(name);
    description += ".json";
    std::ifstream in(description);
    if (!in) {
        Log::Warning(quoted + ": no description at " + description.string());
        return std::nullopt;
    }
    std::vector<std::filesystem::path> candidates;
    FontResource font;
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        candidates.emplace_back(json.at("file").get<std::string>());
        if (const auto size = json.find("size"); size != json.end()) {
            font.size = size->get<int>();
        }
        if (const auto fallback = json.find("fallback"); fallback != json.end()) {
            for (const auto& file : *fallback) {
                candidates.emplace_back(file.get<std::string>());
            }
        }
    } catch (const nlohmann::json::exception& e) {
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
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            continue;
        }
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
