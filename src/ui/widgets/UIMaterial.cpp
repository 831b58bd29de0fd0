// The drawing parameters of a node's picture.
#include "ui/widgets/UIMaterial.h"

namespace Zembrin {

void UIMaterial::SetFloat(std::string_view name, float value) {
    // The transparent comparer finds a string_view without building a string, so only the first
    // write of a name allocates its key; a running timer's later writes just replace the number.
    if (const auto it = floats_.find(name); it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace(std::string(name), value);
    }
}

float UIMaterial::GetFloat(std::string_view name, float fallback) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool UIMaterial::HasFloat(std::string_view name) const {
    return floats_.find(name) != floats_.end();
}

} // namespace Zembrin
