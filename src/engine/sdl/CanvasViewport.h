// Where the canvas lands in an output of some pixel size: fitted whole and centred, so an output wider than the
// canvas's shape gets black bars at the sides (and a taller one at the top and bottom).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

struct CanvasViewport {
    float x = 0.0f;     // output pixel of the canvas's left edge
    float y = 0.0f;     // output pixel of the canvas's top edge
    float scale = 1.0f; // output pixels per canvas pixel
    Rect canvas;        // the canvas in world coordinates (origin at its pivot, y upwards)

    static CanvasViewport Fit(int outputWidth, int outputHeight, Rect canvasRect) {
        CanvasViewport v;
        v.canvas = canvasRect;
        if (canvasRect.w <= 0.0f || canvasRect.h <= 0.0f || outputWidth <= 0 || outputHeight <= 0) {
            return v;
        }
        const float ow = static_cast<float>(outputWidth), oh = static_cast<float>(outputHeight);
        v.scale = std::min(ow / canvasRect.w, oh / canvasRect.h);
        // Whole pixels for the bars, so the canvas's edges are sharp.
        v.x = std::round((ow - canvasRect.w * v.scale) * 0.5f);
        v.y = std::round((oh - canvasRect.h * v.scale) * 0.5f);
        return v;
    }

    float PixelWidth() const { return canvas.w * scale; }
    float PixelHeight() const { return canvas.h * scale; }

    // World (canvas) coordinates to output pixels, y downwards.
    Affine WorldToPixel() const {
        return {scale, 0.0f, 0.0f, -scale, x - canvas.x * scale, y + (canvas.y + canvas.h) * scale};
    }
    Vec2 ToPixel(Vec2 world) const { return WorldToPixel().Apply(world); }
    Vec2 ToCanvas(Vec2 pixel) const {
        if (scale <= 0.0f) {
            return {};
        }
        return {canvas.x + (pixel.x - x) / scale, canvas.y + canvas.h - (pixel.y - y) / scale};
    }
};

} // namespace Zembrin::Engine
