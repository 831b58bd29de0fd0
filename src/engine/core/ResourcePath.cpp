// The resource-name rule.
#include "engine/core/ResourcePath.h"

namespace Zembrin::Engine {

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Equality is let in so that a trailing slash is caught: "Audio/" brings start to 6, its size,
    // and the empty segment there is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        // After the last segment end is path.size(), so start goes one past it and the loop ends.
        start = end + 1;
    }
    return true;
}

} // namespace Zembrin::Engine
