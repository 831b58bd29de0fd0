// The drawing parameters of a node's picture: named numbers that its effects read (the running time of a
// shimmering sweep, for one). The node's drawable element's material, in the terms of the screens' design.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "ui/widgets/Widget.h"

namespace Zembrin {

class UIMaterial : public Widget {
public:
    void SetFloat(std::string_view name, float value);
    // The number under `name`, or `fallback` when it was never set.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;

private:
    std::map<std::string, float, std::less<>> floats_;
};

} // namespace Zembrin
