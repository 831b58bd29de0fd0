// What the asset store loads by resource path: a template's node tree, a sprite atlas, a font, a sound.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AssetDecoders.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteCache.h"

namespace Zembrin::Engine {

// The kind of a resource, which says where its file lies:
//   Template     "Panels/Dialog/RewardPanel" is assets/Panels/Dialog/RewardPanel.json
//   SpriteAtlas  "Atlases/Common" is the folder assets/Atlases/Common/ of .svg and .png sprites (sub-folders too)
//   Font         "Fonts/classicscene_1" is assets/Fonts/classicscene_1.json
//   Sound        "Audio/sound_button" is assets/Audio/sound_button.wav
enum class AssetKind { Template, SpriteAtlas, Font, Sound };

inline const char* ToString(AssetKind kind) {
    switch (kind) {
    case AssetKind::Template:
        return "template";
    case AssetKind::SpriteAtlas:
        return "sprite atlas";
    case AssetKind::Font:
        return "font";
    case AssetKind::Sound:
        return "sound";
    }
    return "asset";
}

// The sprites of one atlas folder, by their name inside it ("ball_b" of "Boot/ball_b").
struct SpriteAtlas {
    std::string name; // "Boot"
    std::map<std::string, std::shared_ptr<const DecodedSprite>, std::less<>> sprites;

    const DecodedSprite* Find(std::string_view sprite) const {
        const auto it = sprites.find(sprite);
        return it == sprites.end() ? nullptr : it->second.get();
    }
};

// A loaded resource. Exactly the member of its kind is set.
struct Asset {
    AssetKind kind = AssetKind::Template;
    std::string path;
    // Template: the prototype (its root named after the path's last element) and the atlases its pictures name,
    // which were decoded with it.
    std::shared_ptr<const Node> prototype;
    std::vector<std::string> atlases;
    std::shared_ptr<const SpriteAtlas> atlas;
    std::shared_ptr<const FontResource> font;
    std::shared_ptr<const DecodedSound> sound;
};

} // namespace Zembrin::Engine
