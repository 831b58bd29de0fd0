// Very tall screens (taller than twice their width, as 9:20 phones with a notch): a node carrying this grows by
// an offset, so a header or a bar reaches under the notch area. On other screens the node stays as designed.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class UIHeightFitnessForIPhoneX : public Widget {
public:
    // How much a node grows or moves on a very tall screen, in logical pixels: about the height of a notch at
    // the canvas's 720-pixel width.
    static constexpr float DEFAULT_OFFSET = 66.0f;
    // The ratio of height to width above which a screen counts as very tall.
    static constexpr float TALL_RATIO = 2.0f;

    Engine::NodeHandle UITransform; // the node to adapt; the own node when unset
    float Offset = DEFAULT_OFFSET;
    Engine::Vec2 OriginalSize; // the size before adapting
    Engine::Vec2 FitSize;      // the size after (equal to OriginalSize on other screens)

    // The real canvas's shape: its height over its 720-pixel width is above TALL_RATIO.
    static bool IsTallScreen();

protected:
    void Awake() override;
};

} // namespace Zembrin
