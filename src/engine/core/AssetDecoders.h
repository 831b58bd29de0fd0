// Decoding of pictures and sounds into plain pixels and samples. The engine core knows no image or audio library:
// a backend fills these in at start (the SDL backend with SDL_image and SDL), and the asset store calls them on its
// worker threads, so each function must be safe to call from several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Zembrin::Engine {

// A picture: 4 bytes a pixel in the order R, G, B, A (straight alpha), rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4; }
};

// A sound: interleaved signed 16-bit samples at the clip's own rate and channel count.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    double Seconds() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels)
                   : 0.0;
    }
};

struct AssetDecoders {
    // An SVG document rasterised at width x height pixels (both 0: at the size the document declares).
    std::function<std::optional<RgbaImage>(std::string_view document, int width, int height)> rasteriseSvg;
    // A PNG or JPEG file's bytes.
    std::function<std::optional<RgbaImage>(std::string_view bytes)> decodeImage;
    // A WAV file's bytes.
    std::function<std::optional<DecodedSound>(std::string_view bytes)> decodeWav;
};

} // namespace Zembrin::Engine
