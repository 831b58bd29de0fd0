// A picture of the canvas for a person to look at, written only when ZEMBRIN_SHOT_DIR names a folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/headless/SoftwareRenderer.h"

namespace Zembrin::Testing {

inline void ShotIfAsked(Engine::Node& canvas, const std::string& file) {
    const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
    if (!dir) {
        return;
    }
    const Engine::Vec2 size = canvas.Size();
    Engine::SoftwareRenderer out(static_cast<int>(size.x), static_cast<int>(size.y), ZEMBRIN_DEFAULT_ASSET_DIR);
    ASSERT_TRUE(out.Ok());
    out.Render(canvas);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / file));
}

} // namespace Zembrin::Testing
