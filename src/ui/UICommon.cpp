// Node look-ups and small helpers shared by everything that wraps a screen object.
#include "ui/UICommon.h"

#include <string>

#include "app/Singleton.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

void UICommon::LoadSprite(std::string_view assetName, std::string_view spriteName, SpriteCallback callback) {
    // The names are copied into strings because the atlas may arrive after this call has returned,
    // when the caller's views could dangle. This object is not captured, so the callback must
    // itself guard whatever it uses.
    Singleton<MyResourceManager>::Instance().Load(
        assetName,
        [atlas = std::string(assetName), sprite = std::string(spriteName),
         callback = std::move(callback)](const std::shared_ptr<const Engine::Asset>& asset) {
            const Engine::DecodedSprite* found = asset->atlas ? asset->atlas->Find(sprite) : nullptr;
            if (!found) {
                Engine::Log::Warning("The atlas " + atlas + " has no sprite \"" + sprite + "\"");
            }
            // Runs after a miss too, with null, so the caller can react. An empty callback is
            // skipped, since calling it would throw.
            if (callback) {
                callback(found);
            }
        },
        Engine::AssetKind::SpriteAtlas);
}

// A null parent counts as a miss and is still noted, so a look-up below a destroyed screen object
// leaves a trace.
Engine::Node* UICommon::FindChild(const Engine::Node* parent, std::string_view path) const {
    Engine::Node* found = parent ? parent->Find(path) : nullptr;
    Singleton<MyUIManager>::Instance().NoteLookup(parent, path, found != nullptr);
    return found;
}

// Goes through the virtual overload, so a class that overrides that one changes this look-up as
// well.
Engine::Node* UICommon::FindChild(std::string_view path) const {
    return FindChild(transform.Get(), path);
}

Engine::NodeHandle UICommon::FindHandle(const Engine::Node* parent, std::string_view path) const {
    Engine::Node* node = FindChild(parent, path);
    return node ? node->Handle() : Engine::NodeHandle();
}

Engine::NodeHandle UICommon::FindHandle(std::string_view path) const {
    return FindHandle(transform.Get(), path);
}

void UICommon::SetActive(Engine::Node* node, bool isActive) const {
    if (node) {
        node->SetActive(isActive);
    }
}

void UICommon::HideChildren(Engine::Node* node) const {
    if (node) {
        for (const auto& child : node->Children()) {
            child->SetActive(false);
        }
    }
}

void UICommon::ActiveChildren(Engine::Node* node) const {
    if (node) {
        for (const auto& child : node->Children()) {
            child->SetActive(true);
        }
    }
}

// The whole position is read and written back, which is what preserves the vertical part.
void UICommon::SetLocalPosX(Engine::Node* node, float x) const {
    if (node) {
        Engine::Vec2 position = node->LocalPosition();
        position.x = x;
        node->SetLocalPosition(position);
    }
}

// Reached only once the node was found, so it tells a missing component apart from a missing node,
// which FindChild has already noted.
void UICommon::NoteMissingComponent(const Engine::Node& node, std::string_view path) {
    Engine::Log::Warning("The node \"" + std::string(path) + "\" (" + node.Name() + ") lacks the component asked for");
}

} // namespace Zembrin
