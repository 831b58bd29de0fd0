// One symbol of the slot machine: the prize kind it stands for, its sprite ("Bundle/sprite") and its scale.
#pragma once

#include <string>
#include <utility>

#include "app/Enums.h"
#include "engine/core/Math.h"

namespace Zembrin {

struct RewardConfig {
    ENUM_REWARD Type = ENUM_REWARD::None;
    std::string SpritePath;
    Engine::Vec3 LocalScale{1.0f, 1.0f, 1.0f};

    RewardConfig() = default;
    RewardConfig(ENUM_REWARD type, std::string path, Engine::Vec3 scale)
        : Type(type), SpritePath(std::move(path)), LocalScale(scale) {}
};

} // namespace Zembrin
