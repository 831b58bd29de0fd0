// The one rule for resource names ("Panels/Dialog/RewardPanel", "Common/icon_coin", "Audio/daub"): they come from
// code, templates and data files, and may only name something inside the asset folder.
#pragma once

#include <string_view>

namespace Zembrin::Engine {

// True for a relative path of plain segments: not empty, no leading '/', no backslash, NUL or ':', and no empty,
// "." or ".." segment.
bool IsSafeResourcePath(std::string_view path);

} // namespace Zembrin::Engine
