// The clip player: the per-frame walk of the tree, keyframe sampling, posing, and the clips' JSON form.
#include "engine/core/ClipPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Zembrin::Engine {

namespace {

// A clip played a thousand times faster than written is already a blur.
constexpr double MAX_SPEED = 1000.0;

// Read in both directions, by PropertyFromName and PropertyName. These texts are the stored JSON
// form, so changing one makes existing clips unreadable. A new property needs a row here, a larger
// array size and a case in Pose.
constexpr std::array<std::pair<std::string_view, ClipTrack::Property>, 7> PROPERTY_NAMES{{
    {"scaleX", ClipTrack::Property::ScaleX},
    {"scaleY", ClipTrack::Property::ScaleY},
    {"rotation", ClipTrack::Property::Rotation},
    {"alpha", ClipTrack::Property::Alpha},
    {"positionX", ClipTrack::Property::PositionX},
    {"positionY", ClipTrack::Property::PositionY},
    {"spriteFrame", ClipTrack::Property::SpriteFrame},
}};

// A clip that ended during the walk and whose notice is still due. It holds a handle, not a
// pointer, because an earlier notice may destroy the node before its turn comes.
struct Completion {
    NodeHandle node;
    std::string name;
};

// A linear search that returns the first match, so a second animation of the same name is never
// reached. The pointer goes into the clip's vector and holds only until that vector changes.
const ClipAnimation* FindAnimation(const SkeletalClip& clip, std::string_view name) {
    for (const auto& animation : clip.animations) {
        if (animation.name == name) {
            return &animation;
        }
    }
    return nullptr;
}

// Moves one clip on by a frame, poses it, and notes it in `completed` if it ended. It runs no
// callback itself, so the tree stays as it is while Walk iterates over the children.
void Advance(Node& node, SkeletalClip& clip, float deltaTime, std::vector<Completion>& completed) {
    if (clip.playing.empty() || clip.paused) {
        return;
    }
    const ClipAnimation* animation = FindAnimation(clip, clip.playing);
    if (!animation) {
        return;
    }
    const float length = std::max(0.0f, animation->length);
    float time = clip.time + deltaTime * clip.speed;
    bool finished = false;
    if (clip.loop) {
        // The remainder keeps the overshoot, so a loop does not drift: with a length of 1.5, a
        // time of 1.6 becomes 0.1. A length of 0 is kept away from fmod, which would give NaN.
        time = length > 0.0f ? std::fmod(time, length) : 0.0f;
        // fmod keeps the sign of the time, which is negative when a clip runs backwards: -0.2 with
        // a length of 1.5 becomes 1.3.
        if (time < 0.0f) {
            time += length;
        }
    } else if (time + ClipPlayer::END_EPSILON >= length) {
        // Set to the exact length, so the last pose is the one written and not one a rounding step
        // before it: 1.49995 counts as the end of a 1.5 second clip.
        time = length;
        finished = true;
    } else {
        // A clip running backwards is held at its first pose here and does not finish.
        time = std::max(0.0f, time);
    }
    clip.time = time;
    ClipPlayer::Pose(node, *animation, time);
    if (finished) {
        // Moving the name out allocates nothing; the notice goes out once the walk is over.
        completed.push_back(Completion{node.Handle(), std::move(clip.playing)});
        // A moved-from string has no guaranteed content. Clearing it makes the name surely empty,
        // which is what stops Advance from running this clip again next frame.
        clip.playing.clear();
    }
}

// Goes depth first, a node before its children, and that is also the order in which completion
// notices run. A destroyed or inactive node ends the walk for its whole branch, so clips below it
// stand still and carry on from the same time later.
void Walk(Node& node, float deltaTime, std::vector<Completion>& completed) {
    if (node.IsDestroyed() || !node.ActiveSelf()) {
        return;
    }
    if (SkeletalClip* clip = node.Clip()) {
        Advance(node, *clip, deltaTime, completed);
    }
    for (const auto& child : node.Children()) {
        // Most of a screen carries no clip: those branches are not entered.
        if (child->ClipNodesInSubtree() > 0) {
            Walk(*child, deltaTime, completed);
        }
    }
}

void Fail(std::string_view reason) {
    Log::Error(std::string("ClipPlayer: bad clip JSON: ").append(reason));
}

} // namespace

bool ClipPlayer::Play(Node& node, std::string_view name, bool loop) {
    SkeletalClip* clip = node.Clip();
    if (!clip) {
        Log::Warning("ClipPlayer: node \"" + node.Name() + "\" has no clip to play \"" + std::string(name) + "\"");
        return false;
    }
    const ClipAnimation* animation = FindAnimation(*clip, name);
    if (!animation) {
        Log::Warning("ClipPlayer: node \"" + node.Name() + "\" has no clip named \"" + std::string(name) + "\"");
        return false;
    }
    // From here on Update advances the clip. Whatever was playing before is replaced without a
    // completion notice, and `speed` keeps its value.
    clip->playing = animation->name;
    clip->time = 0.0f;
    clip->loop = loop;
    clip->paused = false;
    // Without this the node would show its old pose until the next Update.
    Pose(node, *animation, 0.0f);
    return true;
}

void ClipPlayer::Stop(Node& node) {
    if (SkeletalClip* clip = node.Clip()) {
        // Only the name is cleared: the time and the pose stay, and with no name Advance passes
        // the clip by.
        clip->playing.clear();
    }
}

void ClipPlayer::Update(Node& root, float deltaTime) {
    if (root.ClipNodesInSubtree() == 0) {
        return;
    }
    // The list of a frame where clips ended is kept for the next, so ending clips allocates nothing once it has
    // grown (taken out while in use, in case a notice updates clips itself).
    static std::vector<Completion> spare;
    // The static list is shared by all calls, so Update must not run on two threads at once. A
    // nested call finds `spare` empty and works on a list of its own, leaving the one iterated
    // below untouched.
    std::vector<Completion> completed = std::move(spare);
    completed.clear();
    Walk(root, deltaTime, completed);
    for (auto& [handle, name] : completed) {
        // Looked up anew for each entry, since an earlier notice may have destroyed this node,
        // removed its clip or cleared its callback.
        Node* node = handle.Get();
        if (!node || !node->Clip() || !node->Clip()->onComplete) {
            continue;
        }
        // Taken out while it runs, so a notice that replaces its own callback does not pull it from under itself,
        // and put back unless it did (moved, not copied: a copy of a callback may allocate).
        auto notice = std::move(node->Clip()->onComplete);
        // A moved-from function is not sure to be empty, and the test after the call relies on
        // empty meaning that no new callback was set.
        node->Clip()->onComplete = nullptr;
        // `playing` was already cleared in Advance, so a notice may start the next clip with Play
        // and nothing afterwards undoes it.
        notice(name);
        if (Node* still = handle.Get(); still && still->Clip() && !still->Clip()->onComplete) {
            still->Clip()->onComplete = std::move(notice);
        }
    }
    // Drops the names and handles but keeps the capacity, which is the part worth saving for the
    // next frame.
    completed.clear();
    spare = std::move(completed);
}

// Writes each track's value straight into its target node, so tracks run in list order and the
// later of two on the same target and property wins. Properties without a track keep what they
// had.
void ClipPlayer::Pose(Node& node, const ClipAnimation& animation, float time) {
    time = std::clamp(time, 0.0f, std::max(0.0f, animation.length));
    for (const auto& track : animation.tracks) {
        Node* target = track.target.empty() ? &node : node.Find(track.target);
        // A target path that finds no node is skipped quietly; the other tracks still play.
        if (!target) {
            continue;
        }
        const float value = Sample(track, time);
        switch (track.property) {
        case ClipTrack::Property::ScaleX:
            target->scale.x = value;
            break;
        case ClipTrack::Property::ScaleY:
            target->scale.y = value;
            break;
        case ClipTrack::Property::Rotation:
            target->rotation = value;
            break;
        case ClipTrack::Property::Alpha:
            target->alpha = value;
            break;
        case ClipTrack::Property::PositionX:
            target->anchoredPosition.x = value;
            break;
        case ClipTrack::Property::PositionY:
            target->anchoredPosition.y = value;
            break;
        case ClipTrack::Property::SpriteFrame: {
            ImageComponent* image = target->Image();
            if (!image || track.frames.empty()) {
                break;
            }
            const int last = static_cast<int>(track.frames.size()) - 1;
            // The value is cut to a whole number, then held within the list. With keys [0, 0] and
            // [1.5, 3] and three frames, time 0.9 samples 1.8 and shows frames[1], while time 1.5
            // samples 3 and shows frames[2].
            const auto& frame = track.frames[static_cast<size_t>(std::clamp(static_cast<int>(value), 0, last))];
            // Compared first: the same frame is shown for many frames in a row.
            if (image->sprite != frame) {
                image->sprite = frame;
            }
            break;
        }
        }
    }
}

// Expects the keys sorted by time, as ParseClip leaves them; a track built in code must be sorted
// by its builder.
float ClipPlayer::Sample(const ClipTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().first) {
        return keys.front().second;
    }
    if (time >= keys.back().first) {
        return keys.back().second;
    }
    // The first key strictly later than `time`. The two returns above guarantee that it exists and
    // has a key before it, so `next - 1` is valid. Of several keys at the same time, the last
    // counts from that moment on, which lets a track jump.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const std::pair<float, float>& key) { return t < key.first; });
    const auto previous = next - 1;
    const float span = next->first - previous->first;
    // With sorted keys the span is above 0 here, as one key is at or before `time` and the other
    // after it; the test keeps a zero out of the division.
    if (span <= 0.0f) {
        return next->second;
    }
    // Keys (0, 0) and (0.5, 30) at time 0.2 give 0.2 / 0.5 = 0.4 of the way, which is 12.
    return std::lerp(previous->second, next->second, (time - previous->first) / span);
}

// All or nothing: the first bad entry gives up the whole clip. Wrong shapes not tested by hand,
// such as a track without "property" or a "loop" that is no boolean, make the JSON library throw,
// and the catch below turns that into the same logged failure.
std::optional<SkeletalClip> ClipPlayer::ParseClip(const nlohmann::json& json) {
    try {
        if (!json.is_object() || !json.contains("animations") || !json["animations"].is_array()) {
            Fail("a clip is an object with an \"animations\" list");
            return std::nullopt;
        }
        SkeletalClip clip;
        for (const auto& item : json["animations"]) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
                Fail("every animation needs a \"name\"");
                return std::nullopt;
            }
            ClipAnimation animation;
            animation.name = item["name"].get<std::string>();
            float lastKey = 0.0f;
            for (const auto& trackJson : item.value("tracks", nlohmann::json::array())) {
                ClipTrack track;
                track.target = trackJson.value("target", std::string());
                const auto property = PropertyFromName(trackJson.at("property").get<std::string>());
                if (!property) {
                    Fail("unknown track property \"" + trackJson["property"].get<std::string>() + "\" in \"" +
                         animation.name + "\"");
                    return std::nullopt;
                }
                track.property = *property;
                for (const auto& key : trackJson.value("keys", nlohmann::json::array())) {
                    if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                        Fail("a key is a [time, value] pair, in \"" + animation.name + "\"");
                        return std::nullopt;
                    }
                    const std::optional<double> time = JsonLimits::Number(key[0], 0.0, JsonLimits::MAX_MAGNITUDE);
                    const std::optional<double> value =
                        JsonLimits::Number(key[1], -JsonLimits::MAX_MAGNITUDE, JsonLimits::MAX_MAGNITUDE);
                    if (!time || !value) {
                        Fail("a key of \"" + animation.name + "\" is out of range: [" + JsonLimits::NumberText(key[0]) +
                             ", " + JsonLimits::NumberText(key[1]) + "]");
                        return std::nullopt;
                    }
                    track.keys.emplace_back(static_cast<float>(*time), static_cast<float>(*value));
                }
                // Stable, so keys at the same time stay in their written order, and Sample depends
                // on that order for jumps.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                if (!track.keys.empty()) {
                    lastKey = std::max(lastKey, track.keys.back().first);
                }
                track.frames = trackJson.value("frames", std::vector<std::string>());
                animation.tracks.push_back(std::move(track));
            }
            // The latest key over all tracks: tracks ending at 0.5 and 1.5 give 1.5. A written
            // "length" overrides it; a shorter one cuts the later keys off, a longer one holds the
            // last values.
            animation.length = lastKey;
            if (const auto length = item.find("length"); length != item.end()) {
                const std::optional<double> seconds = JsonLimits::Number(*length, 0.0, JsonLimits::MAX_MAGNITUDE);
                if (!seconds) {
                    Fail("the length of \"" + animation.name + "\" is not a number from 0 to 1e6");
                    return std::nullopt;
                }
                animation.length = static_cast<float>(*seconds);
            }
            clip.animations.push_back(std::move(animation));
        }
        clip.playing = json.value("playing", std::string());
        clip.loop = json.value("loop", false);
        if (const auto speed = json.find("speed"); speed != json.end()) {
            const std::optional<double> value = JsonLimits::Number(*speed, -MAX_SPEED, MAX_SPEED);
            if (!value) {
                Fail("the speed " + JsonLimits::NumberText(*speed) + " is not a number from -1000 to 1000");
                return std::nullopt;
            }
            clip.speed = static_cast<float>(*value);
        }
        // Caught here because Advance says nothing about an unknown name and the clip would just
        // stand still.
        if (!clip.playing.empty() && !FindAnimation(clip, clip.playing)) {
            Fail("\"playing\" names no animation of the clip: " + clip.playing);
            return std::nullopt;
        }
        return clip;
    } catch (const nlohmann::json::exception& error) {
        Fail(error.what());
        return std::nullopt;
    }
}

// Writes what ParseClip reads. The current time, the pause and the callback are left out, so a
// clip read back starts from its beginning, and one that has finished is written without
// "playing".
nlohmann::json ClipPlayer::ToJson(const SkeletalClip& clip) {
    nlohmann::json animations = nlohmann::json::array();
    for (const auto& animation : clip.animations) {
        nlohmann::json tracks = nlohmann::json::array();
        for (const auto& track : animation.tracks) {
            nlohmann::json keys = nlohmann::json::array();
            for (const auto& [time, value] : track.keys) {
                keys.push_back({time, value});
            }
            nlohmann::json trackJson = {
                {"target", track.target}, {"property", PropertyName(track.property)}, {"keys", std::move(keys)}};
            if (!track.frames.empty()) {
                trackJson["frames"] = track.frames;
            }
            tracks.push_back(std::move(trackJson));
        }
        // The length is written even where it equals the last key's time, so one set by hand
        // survives the round trip.
        animations.push_back({{"name", animation.name}, {"length", animation.length}, {"tracks", std::move(tracks)}});
    }
    nlohmann::json json = {{"animations", std::move(animations)}};
    // From here on only values that differ from ParseClip's defaults are written, which keeps
    // stored clips short.
    if (!clip.playing.empty()) {
        json["playing"] = clip.playing;
    }
    if (clip.loop) {
        json["loop"] = true;
    }
    if (clip.speed != 1.0f) {
        json["speed"] = clip.speed;
    }
    return json;
}

std::optional<ClipTrack::Property> ClipPlayer::PropertyFromName(std::string_view name) {
    for (const auto& [text, property] : PROPERTY_NAMES) {
        if (text == name) {
            return property;
        }
    }
    return std::nullopt;
}

// The view points at a string literal in the table, so it stays valid for the whole run. A value
// without a row gives an empty view.
std::string_view ClipPlayer::PropertyName(ClipTrack::Property property) {
    for (const auto& [text, value] : PROPERTY_NAMES) {
        if (value == property) {
            return text;
        }
    }
    return {};
}

} // namespace Zembrin::Engine
