// The square of scene 3's cards: the pictures of that scene.
#pragma once

#include "classic/ClassicGameNum.h"

namespace Zembrin {

class ClassicGameNum3 : public ClassicGameNum {
public:
    int32_t SceneNumber() const override { return 3; }
    const char* HighlightSprite() const override { return "ClassicGame/icon_reward3"; }
    const char* MarkSprite() const override { return "ClassicGame/icon_mark_3"; }
    const char* FontName() const override { return "Fonts/classicscene_3"; }
};

} // namespace Zembrin
