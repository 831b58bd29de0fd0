// Plays our own skeletal clips: keyframe tracks on the nodes under a SkeletalClip component, advanced by the
// frame's delta time, with a completion notice for clips that do not loop.
//
// The JSON form of a clip component (as templates store it):
//   {"animations": [{"name": "win", "length": 1.5,
//                    "tracks": [{"target": "body/arm", "property": "rotation", "keys": [[0, 0], [0.5, 30]]},
//                               {"target": "", "property": "spriteFrame", "keys": [[0, 0], [1.5, 3]],
//                                "frames": ["Atlas/a", "Atlas/b", "Atlas/c"]}]}],
//    "playing": "win", "loop": true, "speed": 1}
// "target" is a node path below the clip's node (empty or absent: that node). "property" is one of "scaleX",
// "scaleY", "rotation", "alpha", "positionX" (anchored position), "positionY" and "spriteFrame". "keys" are
// [time, value] pairs; they are sorted by time when read. A sprite-frame track shows frames[int(value)] (clamped
// to the list) on the target's image. "length" defaults to the last key's time. "playing", "loop" and "speed"
// are optional: a clip named there plays as soon as the node exists.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Components.h"

namespace Zembrin::Engine {

class Node;

class ClipPlayer {
public:
    // How close a clip's time must come to its length to finish it. Clip time is kept in single precision, so
    // this is wider than the scheduler's (and still far below a frame).
    static constexpr float END_EPSILON = 1e-4f;

    // Starts clip `name` from its beginning on the node's clip component and shows its first pose at once.
    // False, with a log line, when the node has no clip component or no clip of that name.
    static bool Play(Node& node, std::string_view name, bool loop);
    // Stops the node's clip where it stands (no completion notice).
    static void Stop(Node& node);

    // Advances every playing, unpaused clip on the active, undestroyed nodes of the tree under (and including)
    // `root`, and poses its tracks. A clip that does not loop stops at its length with its last pose, its
    // `playing` is cleared, and its onComplete runs once with the clip's name, after the whole tree has been
    // walked (so a completion may change the tree). A looping clip wraps around and never completes. While its
    // onComplete runs the component holds none: one it sets then replaces it, otherwise it is put back.
    static void Update(Node& root, float deltaTime);

    // Poses the node's tracks of `animation` at `time` (clamped to the clip).
    static void Pose(Node& node, const ClipAnimation& animation, float time);
    // A track's value at `time`: linear between keys, held before the first and after the last (0 with no key).
    static float Sample(const ClipTrack& track, float time);

    // The clip component described by `json` (the form above); empty, with the reason in the log, when the JSON
    // does not have that form.
    static std::optional<SkeletalClip> ParseClip(const nlohmann::json& json);
    static nlohmann::json ToJson(const SkeletalClip& clip);

    static std::optional<ClipTrack::Property> PropertyFromName(std::string_view name);
    static std::string_view PropertyName(ClipTrack::Property property);
};

} // namespace Zembrin::Engine
