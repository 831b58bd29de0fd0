// The card of scene 3: its template and squares.
#pragma once

#include "classic/ClassicGameCard.h"
#include "classic/ClassicGameNum3.h"

namespace Zembrin {

class ClassicGameCard3 : public ClassicGameCard {
public:
    const char* TemplatePath() const override { return "Items/ClassicGame/Card3"; }
    std::unique_ptr<ClassicGameNum> NewNum() const override { return std::make_unique<ClassicGameNum3>(); }
};

} // namespace Zembrin
