// One scene the lobby offers: a classic scene or a 90-ball room.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Zembrin {

struct SceneInfo {
    int32_t ID = 0;
    std::string Name;

    SceneInfo() = default;
    SceneInfo(int32_t id, std::string name) : ID(id), Name(std::move(name)) {}

    bool operator==(const SceneInfo&) const = default;
};

} // namespace Zembrin
