// Very tall screens: a node carrying this moves down by an offset (content under a header that grew on such
// screens, or kept clear of the notch). On other screens the node stays where it was designed.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/widgets/UIHeightFitnessForIPhoneX.h"
#include "ui/widgets/Widget.h"

namespace Zembrin {

class UIPosFitnessForIPhoneX : public Widget {
public:
    Engine::NodeHandle UITransform; // the node to move; the own node when unset
    float Offset = UIHeightFitnessForIPhoneX::DEFAULT_OFFSET;
    Engine::Vec2 OriginalPos; // the anchored position before adapting
    Engine::Vec2 FitPos;      // after (equal to OriginalPos on other screens)

protected:
    void Awake() override;
};

} // namespace Zembrin
