// The card of scene 1: its template and squares.
#pragma once

#include "classic/ClassicGameCard.h"
#include "classic/ClassicGameNum1.h"

namespace Zembrin {

class ClassicGameCard1 : public ClassicGameCard {
public:
    const char* TemplatePath() const override { return "Items/ClassicGame/Card1"; }
    std::unique_ptr<ClassicGameNum> NewNum() const override { return std::make_unique<ClassicGameNum1>(); }
};

} // namespace Zembrin
