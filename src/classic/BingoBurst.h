// The confetti and sparks a bingo throws out of its display. They are looks only: drawn with the cosmetic random
// source, so a round plays the same whether or not anything is on screen.
#pragma once

namespace Zembrin {

namespace Engine {
class Node;
}

class BingoBurst {
public:
    // The pieces of one burst, how long each flies, and how hard they fall (logical pixels a second squared).
    static constexpr int PIECES = 30;
    static constexpr float SECONDS = 1.3f;
    static constexpr float GRAVITY = 700.0f;
    // How fast the pieces leave the middle, in logical pixels a second.
    static constexpr float MIN_SPEED = 260.0f;
    static constexpr float MAX_SPEED = 520.0f;

    // Throws `count` pieces out of the middle of `holder`, at `speed` times the usual speed. Their motion belongs
    // to `owner` (its Scheduler::KillOwner stops them); each piece goes when it has flown, or with `holder`.
    static void Throw(Engine::Node& holder, const void* owner, int count = PIECES, float speed = 1.0f);
};

} // namespace Zembrin
