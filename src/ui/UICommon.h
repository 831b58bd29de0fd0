// The base of every object that wraps a screen object (panels, cards, squares, balls): node look-ups by path,
// their components, showing and hiding, and sprites from the resource loader. Every look-up that finds nothing
// says so in the log (a missing node is otherwise a silent fault) and is noted by the panel manager.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/Node.h"

namespace Zembrin {

namespace Engine {
struct DecodedSprite;
}

class UICommon {
public:
    // Receives the sprite, or null when the atlas has none of that name.
    using SpriteCallback = std::function<void(const Engine::DecodedSprite* sprite)>;

    virtual ~UICommon() = default;

    // The wrapped screen object (empty once it is destroyed).
    Engine::NodeHandle transform;

    // Asks the resource loader for the atlas `assetName` ("Atlases/Common") and, once it has arrived, hands
    // `callback` its sprite `spriteName` ("btn_green"); put its name into an image to show it.
    virtual void LoadSprite(std::string_view assetName, std::string_view spriteName, SpriteCallback callback);
    // The node at `path` ("node_main/btn_close", "#k" picks the k-th of a name) below `parent`, or null.
    virtual Engine::Node* FindChild(const Engine::Node* parent, std::string_view path) const;
    // The same below the wrapped screen object.
    virtual Engine::Node* FindChild(std::string_view path) const;
    // FindChild's node as a handle, for panels that keep their nodes (an empty handle when it is missing).
    Engine::NodeHandle FindHandle(const Engine::Node* parent, std::string_view path) const;
    Engine::NodeHandle FindHandle(std::string_view path) const;
    // The component C (Engine::TextComponent, ImageComponent, ClickListener, ScrollRect, SkeletalClip,
    // AnimatorParams, PointerHandlers) of the node found as FindChild finds it; null when the node or the
    // component is missing.
    template <class C>
    C* GetChildComponent(std::string_view path) const {
        return ComponentOf<C>(FindChild(path), path);
    }
    template <class C>
    C* GetChildComponent(const Engine::Node* parent, std::string_view path) const {
        return ComponentOf<C>(FindChild(parent, path), path);
    }
    // Shows or hides the node; nothing for a missing node.
    virtual void SetActive(Engine::Node* node, bool isActive) const;
    // Hides or shows every direct child of the node; nothing for a missing node.
    virtual void HideChildren(Engine::Node* node) const;
    virtual void ActiveChildren(Engine::Node* node) const;
    // Sets the node's local horizontal position, keeping the vertical one; nothing for a missing node.
    void SetLocalPosX(Engine::Node* node, float x) const;

    // The wrapped screen object, or null.
    Engine::Node* Root() const { return transform.Get(); }

private:
    template <class C>
    static C* ComponentOf(Engine::Node* node, std::string_view path) {
        if (!node) {
            return nullptr;
        }
        C* component = nullptr;
        if constexpr (std::is_same_v<C, Engine::ImageComponent>) {
            component = node->Image();
        } else if constexpr (std::is_same_v<C, Engine::TextComponent>) {
            component = node->Text();
        } else if constexpr (std::is_same_v<C, Engine::ClickListener>) {
            component = node->Click();
        } else if constexpr (std::is_same_v<C, Engine::PointerHandlers>) {
            component = node->Pointer();
        } else if constexpr (std::is_same_v<C, Engine::SkeletalClip>) {
            component = node->Clip();
        } else if constexpr (std::is_same_v<C, Engine::AnimatorParams>) {
            component = node->Animator();
        } else if constexpr (std::is_same_v<C, Engine::ScrollRect>) {
            component = node->Scroll();
        } else {
            static_assert(sizeof(C) == 0, "not a component a node carries");
        }
        if (!component) {
            NoteMissingComponent(*node, path);
        }
        return component;
    }
    static void NoteMissingComponent(const Engine::Node& node, std::string_view path);
};

} // namespace Zembrin
