// Templates: node trees stored as JSON at `assets/<resource path>.json`, loaded once and copied on demand.
//
// The JSON form of a node (every member optional; omitted members keep their defaults):
//   {"name": "btn_close", "active": true,
//    "anchorMin": [x, y], "anchorMax": [x, y], "stretch": true (anchors 0,0 to 1,1),
//    "pivot": [x, y], "pos": [x, y] (anchored position), "size": [w, h] (size delta), "scale": [x, y],
//    "rotation": degrees, "color": "#RRGGBB" or "#RRGGBBAA", "alpha": 1, "clipChildren": false,
//    "image": {"sprite": "Atlas/name", "color": "#..", "fill": 1, "fillMethod": "horizontal|vertical|radial",
//              "fillOrigin": 0, "clockwise": true, "raycast": true, "preserveAspect": false},
//    "text": {"text": "..", "font": "Fonts/default", "size": 32, "color": "#..", "align": "left|center|right",
//             "rich": false, "raycast": false, "wrap": true},
//    "click": {"enabled": true, "pressScale": 0.92, "greyOut": true}, "pointer": {},
//    "animator": {"floats": {..}, "ints": {..}, "bools": {..}},
//    "scroll": {"content": "content", "horizontal": false, "vertical": true},
//    "skeleton": a skeletal clip in the form ClipPlayer::ParseClip reads,
//    "children": [ ..nodes.. ]}
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace Zembrin::Engine {

namespace TemplateJson {
// Builds a node tree from its JSON form; throws nlohmann::json exceptions on malformed input, and
// std::runtime_error naming the node and the field for a number out of its range.
std::unique_ptr<Node> FromJson(const nlohmann::json& json);
// The node tree of a template's text; null, with the reason in `why`, when the text is not JSON, nests deeper than
// the game's files ever do, or holds a value a node cannot take (the reason names the node and the field).
// Never throws.
std::unique_ptr<Node> Read(std::string_view text, std::string& why);
// The JSON form of a node tree, writing only members that differ from the defaults.
nlohmann::json ToJson(const Node& node);
// "#RRGGBB" / "#RRGGBBAA" to a colour, and back (always 8 digits).
Color ParseColor(std::string_view text);
std::string FormatColor(Color color);
} // namespace TemplateJson

class Templates {
public:
    explicit Templates(std::filesystem::path assetDir);

    // The loaded prototype of a resource path ("Panels/Dialog/RewardPanel"), or null when the file is missing
    // or malformed (logged). Loaded once and cached.
    const Node* Get(std::string_view resourcePath);
    // A fresh copy of the template whose root takes the template's file name ("RewardPanel"), or null.
    std::unique_ptr<Node> Instantiate(std::string_view resourcePath);
    bool Exists(std::string_view resourcePath) const;
    std::filesystem::path FileOf(std::string_view resourcePath) const;
    // Registers a prototype in memory under a resource path (tests and generated templates).
    void Put(std::string_view resourcePath, std::unique_ptr<Node> prototype);
    void Clear() { cache_.clear(); }
    const std::filesystem::path& AssetDir() const { return assetDir_; }

    // The last path element: "Panels/Dialog/RewardPanel" gives "RewardPanel".
    static std::string BaseName(std::string_view resourcePath);

    // The largest template file read; the game's largest is under 100 KB.
    static constexpr size_t MAX_FILE_BYTES = 8u * 1024u * 1024u;

private:
    std::filesystem::path assetDir_;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> cache_;
};

} // namespace Zembrin::Engine
