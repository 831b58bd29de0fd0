// The card of scene 2: its template and squares.
#pragma once

#include "classic/ClassicGameCard.h"
#include "classic/ClassicGameNum2.h"

namespace Zembrin {

class ClassicGameCard2 : public ClassicGameCard {
public:
    const char* TemplatePath() const override { return "Items/ClassicGame/Card2"; }
    std::unique_ptr<ClassicGameNum> NewNum() const override { return std::make_unique<ClassicGameNum2>(); }
};

} // namespace Zembrin
