// One power-up of the classic round: its number, its name (also the icon's sprite name) and the icon's scale.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace Zembrin {

struct SkillInfo {
    int32_t ID = 0;
    std::string Name;
    Engine::Vec3 LocalScale{1.0f, 1.0f, 1.0f};

    SkillInfo() = default;
    SkillInfo(int32_t id, std::string name, Engine::Vec3 scale) : ID(id), Name(std::move(name)), LocalScale(scale) {}
};

} // namespace Zembrin
