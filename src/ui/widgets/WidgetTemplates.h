// The widgets a template describes. A node of a template's JSON may carry a "widgets" object naming widget
// classes with their settings; applying the template to a copy of it adds them to the matching nodes:
//
//   "widgets": {"EventTriggerListener": {},
//               "UIButtonScale": {"pressed": [0.95, 0.95], "duration": 0.2, "tweenTarget": "img_bg"},
//               "EnableBatch": {"m_bEnabled": true},
//               "RectRatioFitter": {"RawSize": [720, 1280]},
//               "UIHeightFitnessForIPhoneX": {"Offset": 66, "UITransform": "node_bar"},
//               "UIPosFitnessForIPhoneX": {"Offset": 66},
//               "UIMaterial": {"floats": {"_InputTimer": 0}},
//               "UITimerAdditive": {"divisor": 20, "manual": false},
//               "EnPreferredLayout": {"childElts": ["img_icon", "txt_count"], "layoutType": 0, "spacing": 8,
//                                     "left": 16, "right": 16, "upper": 0, "lower": 0, "is_reduce": true,
//                                     "alwaysDirty": false},
//               "LayoutGroup": {"axis": "horizontal", "alignment": "center", "spacing": 8,
//                               "padding": [left, right, top, bottom]}}
//
// Every widget also takes "enabled". Node paths are relative to the node carrying the widget ("" is itself).
// Widgets are added parent before children, in the order written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Node.h"

namespace Zembrin {

class WidgetTemplates {
public:
    WidgetTemplates() = delete;

    // Adds the widgets of the template `resourcePath` ("Panels/Dialog/TipsPanel") to `instance`, a fresh copy
    // of it. The template's JSON is read once and kept. False (logged) when the file cannot be read.
    static bool Apply(Engine::Node& instance, std::string_view resourcePath);
    // The same from a template's JSON form, walked together with the node tree it was made into. A widget
    // that cannot be made is logged and skipped; the rest are still added.
    static void ApplyJson(Engine::Node& instance, const nlohmann::json& json);
    // Adds the widgets of one "widgets" object to one node; the names it did not know (or could not read)
    // are returned.
    static std::vector<std::string> AddWidgets(Engine::Node& node, const nlohmann::json& widgets);
    // The widget class names a template may use.
    static const std::vector<std::string>& KnownNames();

    static void ClearCache();
};

} // namespace Zembrin
