// The components a node can carry: image, text, click listener, pointer handlers, skeletal clip, animator
// parameters and scroll rect. Plain data the renderer and the input system read; behaviour lives in the systems.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

class Node;

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };

// A picture: a sprite by name ("Atlas/sprite"), tinted, optionally partly filled.
struct ImageComponent {
    std::string sprite;                // resource name; empty draws a plain rectangle of the colour
    Color color = Color::White();
    float fillAmount = 1.0f;           // 0..1, how much of the picture shows
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;                // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top
    bool fillClockwise = true;
    bool raycastTarget = true;         // takes presses (a dialog's mask is an image that takes them)
    bool preserveAspect = false;
};

// A callback run when the component holding it goes (its node destroyed, or the component removed): how a service
// that keeps something of its own for a node (the localization's labels) lets go of it at once. A copy of the
// component (a cloned node) carries no callback.
class DestroyNotice {
public:
    DestroyNotice() = default;
    DestroyNotice(const DestroyNotice&) {}
    DestroyNotice& operator=(const DestroyNotice&) { return *this; }
    ~DestroyNotice() {
        if (callback_) {
            callback_();
        }
    }
    void Set(std::function<void()> callback) { callback_ = std::move(callback); }
    void Clear() { callback_ = nullptr; }

private:
    std::function<void()> callback_;
};

// A text: the string, its font resource ("Fonts/classicscene_1") and size.
struct TextComponent {
    std::string text;
    std::string font = "Fonts/default";
    int fontSize = 32;                 // logical pixels; 0 takes the font resource's size
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool richText = false;             // <color=#rrggbb>..</color> and <b>..</b> spans
    bool raycastTarget = false;
    bool wrap = true;                  // wrap at the node's width
    // Bumped whenever the text, font, size or colour change, so renderers re-rasterise only then.
    uint64_t revision = 0;
    DestroyNotice onDestroy;
};

// A button: what a tap on the node does, and how it looks while pressed or disabled.
struct ClickListener {
    bool enabled = true;               // a disabled listener takes the press but does nothing
    float pressScale = 0.92f;          // drawn scale while the finger is down on it
    bool greyOut = true;               // drawn grey while disabled
    std::function<void()> onClick;
    bool pressed = false;              // set by the input system while the finger is down on it
};

// Low-level pointer callbacks, for drag and press-aware widgets (scroll views, reels).
struct PointerHandlers {
    std::function<void(Vec2 canvasPos)> onDown;
    std::function<void(Vec2 canvasPos)> onUp;
    std::function<void(Vec2 canvasPos)> onBeginDrag;
    std::function<void(Vec2 canvasPos, Vec2 delta)> onDrag;
    std::function<void(Vec2 canvasPos)> onEndDrag;
};

// A keyframe track of our own skeletal clips: values over time for one property.
struct ClipTrack {
    enum class Property { ScaleX, ScaleY, Rotation, Alpha, PositionX, PositionY, SpriteFrame };
    std::string target;                // node path under the clip's node; empty is the node itself
    Property property = Property::Alpha;
    std::vector<std::pair<float, float>> keys;  // (time, value); sprite frames index `frames`
    std::vector<std::string> frames;
};

struct ClipAnimation {
    std::string name;
    float length = 0.0f;
    std::vector<ClipTrack> tracks;
};

// A skeletal animation: named clips, the one playing, and a completion notice.
struct SkeletalClip {
    std::vector<ClipAnimation> animations;
    std::string playing;
    float time = 0.0f;
    bool loop = false;
    bool paused = false;
    float speed = 1.0f;
    std::function<void(const std::string& name)> onComplete;
};

// Animator parameters: named numbers, flags and triggers a state machine of the screen reads.
struct AnimatorParams {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, bool, std::less<>> bools;
    std::vector<std::string> triggers;
    std::function<void(const std::string& parameter)> onChanged;
};

// A scroll rect: which node is the content and which axes it moves on. The scroll views drive it.
struct ScrollRect {
    std::string content = "content";   // child path of the content node
    bool horizontal = false;
    bool vertical = true;
};

} // namespace Zembrin::Engine
