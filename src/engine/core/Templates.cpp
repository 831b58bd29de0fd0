// Reading and writing node trees as JSON, and the template cache.
#include "engine/core/Templates.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/ClipPlayer.h"
#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/ResourcePath.h"

namespace Zembrin::Engine {
namespace TemplateJson {
namespace {

using nlohmann::json;

// The largest scale a template may give a node, and the largest font size (a 720-pixel canvas needs neither).
constexpr double MAX_SCALE = 1000.0;
constexpr int MAX_FONT_SIZE = 1000;
// Fill origins count the sides or corners a fill may start from.
constexpr int MAX_FILL_ORIGIN = 3;

// A problem with one node of a template, with the path of the node from the template's root.
class BadNode : public std::runtime_error {
public:
    // The path and the problem are also kept apart from the message, so that each parent can put
    // its own name in front and build the message anew.
    BadNode(const std::string& path, const std::string& problem)
        : std::runtime_error("node " + path + ": " + problem), path_(path), problem_(problem) {}
    const std::string& Path() const { return path_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// Anything but an array of two leaves the fallback in place, while a bad element inside such an
// array is an error that names it, such as "size[1]". `limit` bounds both signs.
Vec2 ReadVec2(const json& j, const char* key, Vec2 fallback, double limit = JsonLimits::MAX_MAGNITUDE) {
    if (!j.is_array() || j.size() != 2) {
        return fallback;
    }
    const std::string field(key);
    return {JsonLimits::FloatField(j[0], field + "[0]", -limit, limit),
            JsonLimits::FloatField(j[1], field + "[1]", -limit, limit)};
}

json WriteVec2(Vec2 v) { return json::array({v.x, v.y}); }

// Returns -1 for anything that is not a hex digit; both cases of letter are accepted.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

const char* FillMethodName(FillMethod m) {
    switch (m) {
    case FillMethod::Horizontal: return "horizontal";
    case FillMethod::Vertical: return "vertical";
    case FillMethod::Radial360: return "radial";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new method is not handled.
    return "horizontal";
}

// Must stay in step with FillMethodName, or a written template reads back differently. An unknown
// word quietly becomes horizontal.
FillMethod ParseFillMethod(const std::string& s) {
    if (s == "vertical") return FillMethod::Vertical;
    if (s == "radial") return FillMethod::Radial360;
    return FillMethod::Horizontal;
}

const char* AlignName(TextAlign a) {
    switch (a) {
    case TextAlign::Left: return "left";
    case TextAlign::Center: return "center";
    case TextAlign::Right: return "right";
    }
    return "center";
}

// The reverse of AlignName; "center" needs no line of its own, as it shares the fallback with
// unknown words.
TextAlign ParseAlign(const std::string& s) {
    if (s == "left") return TextAlign::Left;
    if (s == "right") return TextAlign::Right;
    return TextAlign::Center;
}

// An absent or null member leaves `target` as it was, so the component's own default stands. A
// value of the wrong type makes get throw the JSON library's exception, not a FieldError, so it
// reaches Read without a node path.
template <class T>
void ReadIf(const json& j, const char* key, T& target) {
    static_assert(!std::is_arithmetic_v<T> || std::is_same_v<T, bool>, "numbers are read with their range");
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        target = it->get<T>();
    }
}

// For a float the template above matches equally well, and overload resolution then prefers this
// plain function, so a float cannot slip past its range.
void ReadIf(const json& j, const char* key, float& target, double low = -JsonLimits::MAX_MAGNITUDE,
            double high = JsonLimits::MAX_MAGNITUDE) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        target = JsonLimits::FloatField(*it, key, low, high);
    }
}

// The bounds have no defaults on purpose of the check above: an int read without them falls to the
// template and stops at its static_assert.
void ReadIf(const json& j, const char* key, int& target, int low, int high) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        target = JsonLimits::IntField(*it, key, low, high);
    }
}


} // namespace

// Takes "#RRGGBB" or "#RRGGBBAA"; any other length, first character or digit gives white, with no
// error.
Color ParseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) {
        return Color::White();
    }
    if (text[0] != '#') {
        return Color::White();
    }
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) {
            return Color::White();
        }
        // Each digit moves the earlier ones up four bits: "#FF8000" ends as 0xFF8000.
        value = value << 4 | static_cast<uint32_t>(d);
    }
    if (text.size() == 7) {
        // Six digits carry no alpha, so an opaque one is added at the low end: 0xFF8000 becomes
        // 0xFF8000FF.
        value = value << 8 | 0xFF;
    }
    return Color::FromRgba(value);
}

std::string FormatColor(Color c) {
    auto byte = [](float v) {
        const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
        // Adding a half rounds to the nearest step: 0.5 gives 127.5, then 128, written as 80.
        // Clamping first keeps each channel to two digits.
        return static_cast<unsigned>(clamped * 255.0f + 0.5f);
    };
    // Room for '#', eight digits and the terminating zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

namespace {

// Every member of one node but its children.
void ReadNodeMembers(const json& j, Node& node) {
    node.SetActive(j.value("active", true));
    // Applied before the explicit members, so a template can stretch a node and still override an
    // anchor or the size. ToJson writes the resulting anchors, not "stretch".
    if (j.value("stretch", false)) {
        node.anchorMin = {0, 0};
        node.anchorMax = {1, 1};
        node.sizeDelta = {0, 0};
    }
    if (j.contains("anchorMin")) node.anchorMin = ReadVec2(j["anchorMin"], "anchorMin", node.anchorMin);
    if (j.contains("anchorMax")) node.anchorMax = ReadVec2(j["anchorMax"], "anchorMax", node.anchorMax);
    if (j.contains("pivot")) node.pivot = ReadVec2(j["pivot"], "pivot", node.pivot);
    if (j.contains("pos")) node.anchoredPosition = ReadVec2(j["pos"], "pos", node.anchoredPosition);
    if (j.contains("size")) node.sizeDelta = ReadVec2(j["size"], "size", node.sizeDelta);
    // Scale has a tighter limit than the other pairs, which use ReadVec2's default.
    if (j.contains("scale")) node.scale = ReadVec2(j["scale"], "scale", node.scale, MAX_SCALE);
    ReadIf(j, "rotation", node.rotation);
    if (j.contains("color")) node.color = ParseColor(j["color"].get<std::string>());
    ReadIf(j, "alpha", node.alpha, 0.0, 1.0);
    ReadIf(j, "clipChildren", node.clipChildren);
    // The key alone creates the component; members left out of it keep the component's defaults,
    // so an empty object is a plain image.
    if (auto it = j.find("image"); it != j.end()) {
        ImageComponent& image = node.AddImage();
        ReadIf(*it, "sprite", image.sprite);
        if (it->contains("color")) image.color = ParseColor((*it)["color"].get<std::string>());
        ReadIf(*it, "fill", image.fillAmount, 0.0, 1.0);
        if (it->contains("fillMethod")) image.fillMethod = ParseFillMethod((*it)["fillMethod"].get<std::string>());
        ReadIf(*it, "fillOrigin", image.fillOrigin, 0, MAX_FILL_ORIGIN);
        ReadIf(*it, "clockwise", image.fillClockwise);
        ReadIf(*it, "raycast", image.raycastTarget);
        ReadIf(*it, "preserveAspect", image.preserveAspect);
    }
    if (auto it = j.find("text"); it != j.end()) {
        TextComponent& text = node.AddText();
        ReadIf(*it, "text", text.text);
        ReadIf(*it, "font", text.font);
        // Font sizes are whole numbers, so this picks the int overload.
        ReadIf(*it, "size", text.fontSize, 0, MAX_FONT_SIZE);
        if (it->contains("color")) text.color = ParseColor((*it)["color"].get<std::string>());
        if (it->contains("align")) text.align = ParseAlign((*it)["align"].get<std::string>());
        ReadIf(*it, "rich", text.richText);
        ReadIf(*it, "raycast", text.raycastTarget);
        ReadIf(*it, "wrap", text.wrap);
    }
    if (auto it = j.find("click"); it != j.end()) {
        ClickListener& click = node.AddClick();
        ReadIf(*it, "enabled", click.enabled);
        ReadIf(*it, "pressScale", click.pressScale, 0.0, MAX_SCALE);
        ReadIf(*it, "greyOut", click.greyOut);
    }
    // Only the presence of the key counts; its value is not looked at.
    if (j.contains("pointer")) {
        node.AddPointer();
    }
    if (auto it = j.find("animator"); it != j.end()) {
        AnimatorParams& anim = node.AddAnimator();
        if (it->contains("floats")) {
            // The parameter's name goes into the field name, so an error says which one was bad.
            for (auto& [k, v] : (*it)["floats"].items()) anim.floats[k] = JsonLimits::FloatField(v, "animator " + k);
        }
        if (it->contains("ints")) {
            for (auto& [k, v] : (*it)["ints"].items()) anim.ints[k] = JsonLimits::IntField(v, "animator " + k);
        }
        if (it->contains("bools")) {
            for (auto& [k, v] : (*it)["bools"].items()) anim.bools[k] = v.get<bool>();
        }
    }
    if (auto it = j.find("scroll"); it != j.end()) {
        ScrollRect& scroll = node.AddScroll();
        ReadIf(*it, "content", scroll.content);
        ReadIf(*it, "horizontal", scroll.horizontal);
        ReadIf(*it, "vertical", scroll.vertical);
    }
    if (auto it = j.find("skeleton"); it != j.end()) {
        // A malformed clip costs the node its clip only; the rest of the node and its children
        // still load.
        if (std::optional<SkeletalClip> clip = ClipPlayer::ParseClip(*it)) {
            node.AddClip() = std::move(*clip);
        } else {
            Log::Warning("Node " + node.Name() + " has a malformed skeleton clip; it is left out");
        }
    }
}

// The node and its children; a bad number anywhere throws BadNode with the path to its node.
std::unique_ptr<Node> NodeFromJson(const json& j) {
    // Created outside the try block, so that the handler below has a name to report.
    auto node = std::make_unique<Node>(j.value("name", std::string("Node")));
    try {
        ReadNodeMembers(j, *node);
    } catch (const JsonLimits::FieldError& error) {
        throw BadNode(node->Name(), error.what());
    }
    if (auto it = j.find("children"); it != j.end()) {
        for (const json& child : *it) {
            try {
                node->AddChild(NodeFromJson(child));
            } catch (const BadNode& error) {
                // Each level adds its name as the error travels up: a bad number in Icon leaves as
                // "Icon", becomes "Row/Icon" in its parent and "Panel/Row/Icon" at the root. The
                // half-built nodes are freed on the way by their unique_ptrs.
                throw BadNode(node->Name() + "/" + error.Path(), error.Problem());
            }
        }
    }
    return node;
}

} // namespace

// Unlike Read, this lets exceptions reach the caller.
std::unique_ptr<Node> FromJson(const json& j) { return NodeFromJson(j); }

// Returns null on failure with the reason in `why`, whether the text did not parse or a node was
// bad.
std::unique_ptr<Node> Read(std::string_view text, std::string& why) {
    std::optional<json> parsed = JsonLimits::Parse(text, why);
    if (!parsed) {
        return nullptr;
    }
    try {
        // The handler takes std::exception because two families arrive here: BadNode with its
        // path, and the JSON library's errors for wrong types.
        return NodeFromJson(*parsed);
    } catch (const std::exception& error) {
        why = error.what();
        return nullptr;
    }
}

// Writes only what differs from a default-built node, since the reader leaves absent members at
// those same defaults. A member added to ReadNodeMembers needs its line here too, or it is lost on
// writing. Colours are rounded to 8 bits a channel, so they may come back slightly changed.
json ToJson(const Node& node) {
    const Node defaults;
    json j;
    j["name"] = node.Name();
    if (!node.ActiveSelf()) j["active"] = false;
    if (node.anchorMin != defaults.anchorMin) j["anchorMin"] = WriteVec2(node.anchorMin);
    if (node.anchorMax != defaults.anchorMax) j["anchorMax"] = WriteVec2(node.anchorMax);
    if (node.pivot != defaults.pivot) j["pivot"] = WriteVec2(node.pivot);
    if (node.anchoredPosition != defaults.anchoredPosition) j["pos"] = WriteVec2(node.anchoredPosition);
    if (node.sizeDelta != defaults.sizeDelta) j["size"] = WriteVec2(node.sizeDelta);
    if (node.scale != defaults.scale) j["scale"] = WriteVec2(node.scale);
    if (node.rotation != 0.0f) j["rotation"] = node.rotation;
    if (node.color != defaults.color) j["color"] = FormatColor(node.color);
    if (node.alpha != 1.0f) j["alpha"] = node.alpha;
    if (node.clipChildren) j["clipChildren"] = true;
    if (const ImageComponent* image = node.Image()) {
        const ImageComponent d;
        // Starts as an empty object and is stored even if nothing is added: an image with all
        // defaults must still leave its key, or reading would not create the component.
        json ji = json::object();
        if (!image->sprite.empty()) ji["sprite"] = image->sprite;
        if (image->color != d.color) ji["color"] = FormatColor(image->color);
        if (image->fillAmount != d.fillAmount) ji["fill"] = image->fillAmount;
        if (image->fillMethod != d.fillMethod) ji["fillMethod"] = FillMethodName(image->fillMethod);
        if (image->fillOrigin != d.fillOrigin) ji["fillOrigin"] = image->fillOrigin;
        if (image->fillClockwise != d.fillClockwise) ji["clockwise"] = image->fillClockwise;
        if (image->raycastTarget != d.raycastTarget) ji["raycast"] = image->raycastTarget;
        if (image->preserveAspect != d.preserveAspect) ji["preserveAspect"] = image->preserveAspect;
        j["image"] = ji;
    }
    if (const TextComponent* text = node.Text()) {
        const TextComponent d;
        json jt = json::object();
        if (!text->text.empty()) jt["text"] = text->text;
        if (text->font != d.font) jt["font"] = text->font;
        if (text->fontSize != d.fontSize) jt["size"] = text->fontSize;
        if (text->color != d.color) jt["color"] = FormatColor(text->color);
        if (text->align != d.align) jt["align"] = AlignName(text->align);
        if (text->richText != d.richText) jt["rich"] = text->richText;
        if (text->raycastTarget != d.raycastTarget) jt["raycast"] = text->raycastTarget;
        if (text->wrap != d.wrap) jt["wrap"] = text->wrap;
        j["text"] = jt;
    }
    if (const ClickListener* click = node.Click()) {
        const ClickListener d;
        json jc = json::object();
        if (click->enabled != d.enabled) jc["enabled"] = click->enabled;
        if (click->pressScale != d.pressScale) jc["pressScale"] = click->pressScale;
        if (click->greyOut != d.greyOut) jc["greyOut"] = click->greyOut;
        j["click"] = jc;
    }
    // An empty object is enough, as the reader checks only for the key.
    if (node.Pointer()) j["pointer"] = json::object();
    if (const AnimatorParams* anim = node.Animator()) {
        json ja = json::object();
        // Indexing creates the inner object with its first entry, so an empty map writes no key,
        // which the reader allows for.
        for (const auto& [k, v] : anim->floats) ja["floats"][k] = v;
        for (const auto& [k, v] : anim->ints) ja["ints"][k] = v;
        for (const auto& [k, v] : anim->bools) ja["bools"][k] = v;
        j["animator"] = ja;
    }
    if (const ScrollRect* scroll = node.Scroll()) {
        // These three are written without comparing them to defaults.
        j["scroll"] = {{"content", scroll->content}, {"horizontal", scroll->horizontal},
                       {"vertical", scroll->vertical}};
    }
    if (const SkeletalClip* clip = node.Clip()) {
        j["skeleton"] = ClipPlayer::ToJson(*clip);
    }
    if (node.ChildCount() > 0) {
        json children = json::array();
        for (const auto& child : node.Children()) {
            // A child already marked destroyed may still be in the list and must not be saved.
            if (!child->IsDestroyed()) {
                children.push_back(ToJson(*child));
            }
        }
        j["children"] = children;
    }
    return j;
}

} // namespace TemplateJson

Templates::Templates(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

// "UI/Popups/Shop" gives "Shop"; a path without a slash is returned whole.
std::string Templates::BaseName(std::string_view resourcePath) {
    const size_t slash = resourcePath.rfind('/');
    return std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
}

std::filesystem::path Templates::FileOf(std::string_view resourcePath) const {
    return assetDir_ / (std::string(resourcePath) + ".json");
}

bool Templates::Exists(std::string_view resourcePath) const {
    // The cache is asked first because a prototype stored with Put may have no file.
    if (cache_.find(resourcePath) != cache_.end()) {
        return true;
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(FileOf(resourcePath), ec);
}

// The cache owns the returned node; the pointer holds until Put replaces that path or the cache
// goes away. Failures are not cached, so the next call tries the file again.
const Node* Templates::Get(std::string_view resourcePath) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) {
        return it->second.get();
    }
    // Resource paths are ours, but a path that climbs out of the asset folder is refused all the same.
    if (!IsSafeResourcePath(resourcePath)) {
        Log::Warning("Template path refused: " + std::string(resourcePath));
        return nullptr;
    }
    const InputFile::Result read = InputFile::Read(FileOf(resourcePath), MAX_FILE_BYTES);
    if (!read) {
        // A missing file returns null without a log line; a file that is there but cannot be read
        // is logged.
        if (read.status != InputFile::Status::Missing) {
            Log::Error("Template " + std::string(resourcePath) + " cannot be read: " + read.why);
        }
        return nullptr;
    }
    std::string why;
    std::unique_ptr<Node> prototype = TemplateJson::Read(read.text, why);
    if (!prototype) {
        Log::Error("Template " + std::string(resourcePath) + " (" + FileOf(resourcePath).string() +
                   ") is malformed: " + why);
        return nullptr;
    }
    // The root takes its name from the path, whatever the file says. Errors raised while parsing
    // still show the file's own name.
    prototype->SetName(BaseName(resourcePath));
    // Taken before the move, which hands over ownership but leaves the node where it is in memory.
    const Node* raw = prototype.get();
    cache_.emplace(std::string(resourcePath), std::move(prototype));
    return raw;
}

std::unique_ptr<Node> Templates::Instantiate(std::string_view resourcePath) {
    const Node* prototype = Get(resourcePath);
    if (!prototype) {
        return nullptr;
    }
    // The caller owns the copy and may change it freely, while the prototype stays as loaded for
    // the next call.
    auto copy = prototype->Clone();
    copy->SetName(BaseName(resourcePath));
    return copy;
}

// `prototype` must not be null, as it is used at once. Replacing an entry destroys the old
// prototype, so pointers Get returned for this path dangle afterwards.
void Templates::Put(std::string_view resourcePath, std::unique_ptr<Node> prototype) {
    prototype->SetName(BaseName(resourcePath));
    cache_[std::string(resourcePath)] = std::move(prototype);
}

} // namespace Zembrin::Engine
