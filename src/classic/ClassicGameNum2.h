// The square of scene 2's cards: the pictures of that scene.
#pragma once

#include "classic/ClassicGameNum.h"

namespace Zembrin {

class ClassicGameNum2 : public ClassicGameNum {
public:
    int32_t SceneNumber() const override { return 2; }
    const char* HighlightSprite() const override { return "ClassicGame/icon_reward2"; }
    const char* MarkSprite() const override { return "ClassicGame/icon_mark_2"; }
    const char* FontName() const override { return "Fonts/classicscene_2"; }
};

} // namespace Zembrin
