// A row or column of the node's shown children, placed one after the other with a gap, inside paddings, at the
// start, centre or end of the node, and centred across. Children keep their own sizes.
#pragma once

#include "ui/widgets/Widget.h"

namespace Zembrin {

class LayoutGroup : public Widget {
public:
    enum class Axis { Horizontal, Vertical };
    // Where the row sits along its axis: left or top for Start.
    enum class Align { Start, Center, End };

    Axis axis = Axis::Horizontal;
    Align childAlignment = Align::Center;
    float spacing = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    // Places the children now (Start does it once; sizes that change later ask for it again).
    void Rebuild();
    // How many times the children were placed, for the widgets that ask for it.
    int RebuildCount() const { return rebuilds_; }

protected:
    void Start() override { Rebuild(); }

private:
    int rebuilds_ = 0;
};

} // namespace Zembrin
