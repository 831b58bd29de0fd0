// The square of scene 1's cards: the pictures of that scene.
#pragma once

#include "classic/ClassicGameNum.h"

namespace Zembrin {

class ClassicGameNum1 : public ClassicGameNum {
public:
    int32_t SceneNumber() const override { return 1; }
    const char* HighlightSprite() const override { return "ClassicGame/icon_reward1"; }
    const char* MarkSprite() const override { return "ClassicGame/icon_mark_1"; }
    const char* FontName() const override { return "Fonts/classicscene_1"; }
};

} // namespace Zembrin
