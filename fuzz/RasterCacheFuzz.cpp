// Fuzzes the reader of the sprite raster cache's files (the data folder's sprite-cache): any bytes are either
// refused or give exactly a picture of the size the header names; a picture read back is written again to the
// same pixels. The input is read twice: as a whole file, and as the pixel runs behind a header made to match
// them (so the run decoder is reached past the hash check).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/ContentHash.h"
#include "engine/core/RasterCache.h"

namespace {

using Zembrin::Engine::RasterCache;

void Check(const std::string& file, uint64_t svgHash) {
    const RasterCache::Lookup found = RasterCache::Decode(file, svgHash, 0, 0);
    if (found.status != RasterCache::Status::Hit) {
        Zembrin::Fuzz::Require(!found.image.has_value());
        return;
    }
    const auto& image = *found.image;
    Zembrin::Fuzz::Require(!image.Empty());
    Zembrin::Fuzz::Require(image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4);
    const RasterCache::Lookup again =
        RasterCache::Decode(RasterCache::Encode(image, svgHash), svgHash, image.width, image.height);
    Zembrin::Fuzz::Require(again.status == RasterCache::Status::Hit && again.image->pixels == image.pixels);
}

void Put(std::string& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // As a whole file, for the picture its header names (so only the checks after that one can refuse it).
    uint64_t named = 0;
    for (size_t i = 0; i < 8 && 24 + i < input.size(); ++i) {
        named |= static_cast<uint64_t>(static_cast<uint8_t>(input[24 + i])) << (8 * i);
    }
    Check(input, named);
    // A header that matches the runs: a picture of up to 64 x 64 pixels, the size from the first two bytes.
    if (input.size() >= 2) {
        const std::string payload = input.substr(2);
        std::string file(48, '\0');
        file.replace(0, 8, "ZBRASTER");
        Put(file, 8, RasterCache::FORMAT_VERSION, 4);
        Put(file, 12, static_cast<uint8_t>(input[0]) % 64 + 1, 4);
        Put(file, 16, static_cast<uint8_t>(input[1]) % 64 + 1, 4);
        Put(file, 24, 7, 8);
        Put(file, 32, payload.size(), 8);
        Put(file, 40, Zembrin::Engine::ContentHash(payload), 8);
        Check(file + payload, 7);
    }
    return 0;
}
