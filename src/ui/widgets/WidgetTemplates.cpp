// The widgets a template describes, added to copies of it.
#include "ui/widgets/WidgetTemplates.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Templates.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/EventTriggerListener.h"
#include "ui/widgets/LayoutGroup.h"
#include "ui/widgets/RectRatioFitter.h"
#include "ui/widgets/UIButtonScale.h"
#include "ui/widgets/UIHeightFitnessForIPhoneX.h"
#include "ui/widgets/UIMaterial.h"
#include "ui/widgets/UIPosFitnessForIPhoneX.h"
#include "ui/widgets/UITimerAdditive.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

using Json = nlohmann::json;

using Engine::JsonLimits;

// A number of a widget's settings, refused (the widget with it) when it is out of range.
float FloatOf(const Json& value, const std::string& field) {
    return JsonLimits::FloatField(value, field);
}

// Elements past the second are ignored. A shorter array or another kind of value gives the
// fallback, while a bad number inside a long enough array is refused by FloatOf.
Engine::Vec2 ReadVec2(const Json& j, const std::string& field, Engine::Vec2 fallback) {
    if (j.is_array() && j.size() >= 2) {
        return {FloatOf(j[0], field + "[0]"), FloatOf(j[1], field + "[1]")};
    }
    return fallback;
}

// An absent key or a null leaves the field at the default its class gave it. A value of the wrong
// type throws, which AddWidgets turns into a refused widget.
template <class T>
void Read(const Json& j, const char* key, T& field) {
    if (const auto it = j.find(key); it != j.end() && !it->is_null()) {
        if constexpr (std::is_same_v<T, float>) {
            field = FloatOf(*it, key);
        } else if constexpr (std::is_same_v<T, int>) {
            field = JsonLimits::IntField(*it, key);
        } else {
            // Stops a new setting of, say, double or unsigned type from slipping through get
            // without a range check. A bool counts as arithmetic but has no range, so it is let
            // through.
            static_assert(!std::is_arithmetic_v<T> || std::is_same_v<T, bool>, "a number type without a range");
            field = it->get<T>();
        }
    }
}

void ReadVec(const Json& j, const char* key, Engine::Vec2& field) {
    if (const auto it = j.find(key); it != j.end()) {
        // The field's present value is the fallback, so a malformed vector keeps the default.
        field = ReadVec2(*it, key, field);
    }
}

// A node named by a path relative to `node`; empty handle for a path that finds nothing (logged).
Engine::NodeHandle ReadNode(const Json& j, const char* key, Engine::Node& node) {
    const auto it = j.find(key);
    // A missing or non-string setting gives an empty handle without a log line.
    // UIPosFitnessForIPhoneX, for one, then moves its own node.
    if (it == j.end() || !it->is_string()) {
        return {};
    }
    const std::string path = it->get<std::string>();
    Engine::Node* found = path.empty() ? &node : node.Find(path);
    if (!found) {
        Engine::Log::Warning("widget setting " + std::string(key) + ": no node " + path + " under " + node.Name());
        return {};
    }
    return found->Handle();
}

using Maker = std::function<Widget&(Engine::Node& node, const Json& settings)>;

// The settings reader is handed to Add so that the fields are filled before Awake uses them. The
// switch comes afterwards: with "enabled" false on a shown node, the widget still gets Awake and
// OnEnable, then OnDisable from SetEnabled.
template <class T>
Widget& Make(Engine::Node& node, const Json& settings, const std::function<void(T&)>& read) {
    T& widget = Widgets::Add<T>(node, read);
    bool enabled = true;
    Read(settings, "enabled", enabled);
    widget.SetEnabled(enabled);
    return widget;
}

// The one table of classes a template can name: AddWidgets looks names up here and KnownNames
// lists its keys, so a new class needs only an entry here. Each maker reads its settings by key,
// and keys it does not ask for are ignored without notice.
const std::map<std::string, Maker, std::less<>>& Makers() {
    static const std::map<std::string, Maker, std::less<>> makers = {
        {"EventTriggerListener",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<EventTriggerListener>(node, s, [](EventTriggerListener&) {});
         }},
        {"EnableBatch",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<EnableBatch>(node, s, [&](EnableBatch& w) { Read(s, "m_bEnabled", w.m_bEnabled); });
         }},
        {"UIButtonScale",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<UIButtonScale>(node, s, [&](UIButtonScale& w) {
                 w.tweenTarget = ReadNode(s, "tweenTarget", node);
                 ReadVec(s, "hover", w.hover);
                 ReadVec(s, "pressed", w.pressed);
                 Read(s, "duration", w.duration);
             });
         }},
        {"RectRatioFitter",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<RectRatioFitter>(node, s, [&](RectRatioFitter& w) { ReadVec(s, "RawSize", w.RawSize); });
         }},
        {"UIHeightFitnessForIPhoneX",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<UIHeightFitnessForIPhoneX>(node, s, [&](UIHeightFitnessForIPhoneX& w) {
                 w.UITransform = ReadNode(s, "UITransform", node);
                 Read(s, "Offset", w.Offset);
             });
         }},
        {"UIPosFitnessForIPhoneX",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<UIPosFitnessForIPhoneX>(node, s, [&](UIPosFitnessForIPhoneX& w) {
                 w.UITransform = ReadNode(s, "UITransform", node);
                 // Awake subtracts this once from the node's y, so it has to be read by then: on a
                 // very tall screen a node at -100 with an Offset of 66 ends at -166.
                 Read(s, "Offset", w.Offset);
             });
         }},
        {"UIMaterial",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<UIMaterial>(node, s, [&](UIMaterial& w) {
                 // These are starting values, in place before Awake. One number out of range
                 // throws and refuses the whole material, with the field named as in
                 // "floats._InputTimer".
                 if (const auto it = s.find("floats"); it != s.end() && it->is_object()) {
                     for (const auto& [name, value] : it->items()) {
                         w.SetFloat(name, FloatOf(value, "floats." + name));
                     }
                 }
             });
         }},
        {"UITimerAdditive",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<UITimerAdditive>(node, s, [&](UITimerAdditive& w) {
                 Read(s, "divisor", w.divisor);
                 Read(s, "manual", w.manual);
             });
         }},
        {"EnPreferredLayout",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<EnPreferredLayout>(node, s, [&](EnPreferredLayout& w) {
                 // Paths that find a node keep their written order. One that finds nothing is
                 // logged and left out, but an entry that is not a string throws and refuses the
                 // whole widget.
                 if (const auto it = s.find("childElts"); it != s.end() && it->is_array()) {
                     for (const Json& path : *it) {
                         if (Engine::Node* elt = node.Find(path.get<std::string>())) {
                             w.childElts.push_back(elt->Handle());
                         } else {
                             Engine::Log::Warning("EnPreferredLayout on " + node.Name() + ": no node " +
                                                  path.get<std::string>());
                         }
                     }
                 }
                 Read(s, "is_reduce", w.is_reduce);
                 Read(s, "layoutType", w.layoutType);
                 Read(s, "spacing", w.spacing);
                 Read(s, "left", w.left);
                 Read(s, "right", w.right);
                 Read(s, "upper", w.upper);
                 Read(s, "lower", w.lower);
                 Read(s, "alwaysDirty", w.alwaysDirty);
             });
         }},
        {"LayoutGroup",
         [](Engine::Node& node, const Json& s) -> Widget& {
             return Make<LayoutGroup>(node, s, [&](LayoutGroup& w) {
                 std::string axis = "horizontal";
                 Read(s, "axis", axis);
                 // A misspelt word is refused, not quietly taken as horizontal; only an absent or
                 // null axis gets that default.
                 if (axis != "horizontal" && axis != "vertical") {
                     throw std::invalid_argument("axis " + axis);
                 }
                 w.axis = axis == "vertical" ? LayoutGroup::Axis::Vertical : LayoutGroup::Axis::Horizontal;
                 std::string align = "center";
                 Read(s, "alignment", align);
                 if (align != "start" && align != "center" && align != "end") {
                     throw std::invalid_argument("alignment " + align);
                 }
                 w.childAlignment = align == "start" ? LayoutGroup::Align::Start
                                    : align == "end" ? LayoutGroup::Align::End
                                                     : LayoutGroup::Align::Center;
                 Read(s, "spacing", w.spacing);
                 // The order is left, right, top, bottom, so [16, 16, 0, 8] leaves 8 at the bottom
                 // only. An array of any other length is passed over and all four margins keep
                 // their defaults.
                 if (const auto it = s.find("padding"); it != s.end() && it->is_array() && it->size() == 4) {
                     w.left = FloatOf((*it)[0], "padding[0]");
                     w.right = FloatOf((*it)[1], "padding[1]");
                     w.top = FloatOf((*it)[2], "padding[2]");
                     w.bottom = FloatOf((*it)[3], "padding[3]");
                 }
             });
         }},
    };
    return makers;
}

std::map<std::string, std::shared_ptr<const Json>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
    // The static initializer registers the reset once, on the first use of the cache, however
    // often Cache is called.
    static const bool registered = Engine::Statics::RegisterReset("ui:widget-templates", [] { cache.clear(); });
    (void)registered;
    return cache;
}

} // namespace

// Built once from the maker table, so the names come in the map's sorted order.
const std::vector<std::string>& WidgetTemplates::KnownNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& [name, maker] : Makers()) {
            list.push_back(name);
        }
        return list;
    }();
    return names;
}

std::vector<std::string> WidgetTemplates::AddWidgets(Engine::Node& node, const Json& widgets) {
    std::vector<std::string> refused;
    if (!widgets.is_object()) {
        Engine::Log::Warning("the widgets of " + node.Name() + " are not an object");
        // There is no class name to report here, so the key itself stands for the whole object.
        refused.emplace_back("widgets");
        return refused;
    }
    // A plain nlohmann object is walked in key order, whatever order the file has. UIMaterial
    // therefore comes before UITimerAdditive, which looks for the node's material when it is
    // enabled.
    for (const auto& [name, settings] : widgets.items()) {
        const auto maker = Makers().find(name);
        if (maker == Makers().end()) {
            Engine::Log::Warning("no widget class " + name + " (on " + node.Name() + ")");
            refused.push_back(name);
            continue;
        }
        try {
            // Settings that are not an object, such as null or true, count as empty, and the
            // widget is made with its defaults.
            maker->second(node, settings.is_object() ? settings : Json::object());
        } catch (const std::exception& e) {
            Engine::Log::Warning("widget " + name + " on " + node.Name() + ": " + e.what());
            refused.push_back(name);
        }
    }
    return refused;
}

// A node's own widgets are added before the walk goes down to its children. The refused names are
// dropped here, since AddWidgets has already logged them.
void WidgetTemplates::ApplyJson(Engine::Node& instance, const Json& json) {
    if (!json.is_object()) {
        return;
    }
    if (const auto it = json.find("widgets"); it != json.end()) {
        AddWidgets(instance, *it);
    }
    const auto children = json.find("children");
    if (children == json.end() || !children->is_array()) {
        return;
    }
    // Children are paired by position and the shorter side ends the walk: with three described and
    // two present, the third description is not used.
    for (size_t i = 0; i < children->size() && i < instance.ChildCount(); ++i) {
        const Json& child = (*children)[i];
        Engine::Node* node = instance.Child(i);
        const auto name = child.find("name");
        // The name guards the pairing by position. On a mismatch that child and everything below
        // it is skipped, and its siblings still go on. A child described without a name is matched
        // by position alone.
        if (name != child.end() && name->is_string() && name->get<std::string>() != node->Name()) {
            Engine::Log::Warning("widgets of " + instance.Name() + ": child " + std::to_string(i) + " is " +
                                 node->Name() + ", the template says " + name->get<std::string>());
            continue;
        }
        ApplyJson(*node, child);
    }
}

bool WidgetTemplates::Apply(Engine::Node& instance, std::string_view resourcePath) {
    auto& cache = Cache();
    auto it = cache.find(resourcePath);
    if (it == cache.end()) {
        // The runtime is needed only to find the file, so a template already in the cache is
        // applied without one.
        Engine::Runtime* runtime = Engine::Runtime::TryGet();
        if (!runtime) {
            return false;
        }
        const auto file = runtime->GetTemplates().FileOf(resourcePath);
        // Nothing is cached when reading or parsing fails, so the next Apply for this path tries
        // the file again.
        const Engine::InputFile::Result read = Engine::InputFile::Read(file, Engine::Templates::MAX_FILE_BYTES);
        if (!read) {
            Engine::Log::Warning("widgets: cannot read template " + file.string() + " (" + read.why + ")");
            return false;
        }
        std::string why;
        std::optional<Json> json = JsonLimits::Parse(read.text, why);
        if (!json) {
            Engine::Log::Warning("widgets: template " + file.string() + " cannot be used: " + why);
            return false;
        }
        it = cache.emplace(std::string(resourcePath), std::make_shared<const Json>(std::move(*json))).first;
    }
    ApplyJson(instance, *it->second);
    // True says that the template was read and walked, not that every widget was made; refused
    // ones show only in the log.
    return true;
}

// After this the next Apply of each template reads its file again; widgets already added to nodes
// are not touched.
void WidgetTemplates::ClearCache() {
    Cache().clear();
}

} // namespace Zembrin
