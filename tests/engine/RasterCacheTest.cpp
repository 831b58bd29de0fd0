// The sprite raster cache's files: a raster comes back exactly as kept, and a file damaged in any way is taken for
// no file at all (never for pixels), so the sprite is drawn anew.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ContentHash.h"
#include "engine/core/RasterCache.h"
#include "support/TestRuntime.h"

namespace Zembrin::Engine {
namespace {

// A picture with long runs (a transparent margin, a flat fill) and stretches where no two pixels match.
RgbaImage Picture(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            if (y < height / 3) {
                continue; // transparent
            }
            const bool noisy = y > 2 * height / 3;
            p[0] = static_cast<uint8_t>(noisy ? x * 7 + y : 200);
            p[1] = static_cast<uint8_t>(noisy ? x * 13 : 40);
            p[2] = static_cast<uint8_t>(noisy ? y * 3 + x % 2 : 90);
            p[3] = 255;
        }
    }
    return image;
}

TEST(ContentHashTest, MatchesTheAlgorithmsPublishedValuesAndTellsNearTextsApart) {
    EXPECT_EQ(ContentHash(""), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(ContentHash("a"), 0xD24EC4F1A98C6E5Bull);
    EXPECT_EQ(ContentHash("abc"), 0x44BC2CF5AD770999ull);
    const std::string svg(1000, 'x');
    std::string other = svg;
    other[517] = 'y';
    EXPECT_NE(ContentHash(svg), ContentHash(other));
}

TEST(RasterCacheTest, ARasterComesBackAsKeptAndFlatPicturesTakeLittleRoom) {
    const RgbaImage image = Picture(97, 61);
    const std::string file = RasterCache::Encode(image, 42);
    EXPECT_LT(file.size(), image.pixels.size() / 2) << "two thirds of the picture are runs";
    const RasterCache::Lookup back = RasterCache::Decode(file, 42, 97, 61);
    ASSERT_EQ(back.status, RasterCache::Status::Hit) << back.why;
    EXPECT_EQ(back.image->pixels, image.pixels);

    // Every pixel different: the file is barely larger than the pixels.
    RgbaImage noise = Picture(64, 64);
    for (size_t i = 0; i < noise.pixels.size(); ++i) {
        noise.pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
    const std::string noisy = RasterCache::Encode(noise, 7);
    EXPECT_LE(noisy.size(), noise.pixels.size() + 64);
    EXPECT_EQ(RasterCache::Decode(noisy, 7, 64, 64).image->pixels, noise.pixels);
}

TEST(RasterCacheTest, ADamagedFileIsNeverTakenForPixels) {
    const RgbaImage image = Picture(40, 30);
    const std::string good = RasterCache::Encode(image, 99);
    struct Case {
        const char* what;
        std::string bytes;
        RasterCache::Status expected;
    };
    std::string flipped = good;
    flipped[good.size() - 5] ^= 0x01; // one pixel's bit
    std::string header = good;
    header[12] = 41; // the width
    std::string version = good;
    version[8] = 9;
    std::string lengthLies = good;
    lengthLies[32] ^= 0x04; // the payload's length
    std::string runs = good;
    runs[49] = '\x7F'; // the first run claims more pixels than there are (its hash is mended below)
    const Case cases[] = {
        {"empty", "", RasterCache::Status::Damaged},
        {"cut short in the header", good.substr(0, 20), RasterCache::Status::Damaged},
        {"cut short in the pixels", good.substr(0, good.size() - 9), RasterCache::Status::Damaged},
        {"longer than written", good + "xx", RasterCache::Status::Damaged},
        {"a pixel changed", flipped, RasterCache::Status::Damaged},
        {"another size in the header", header, RasterCache::Status::Stale},
        {"another format", version, RasterCache::Status::Stale},
        {"a length that lies", lengthLies, RasterCache::Status::Damaged},
        {"not ours at all", std::string(4096, 'z'), RasterCache::Status::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RasterCache::Lookup found = RasterCache::Decode(c.bytes, 99, 40, 30);
        EXPECT_EQ(found.status, c.expected) << found.why;
        EXPECT_FALSE(found.image.has_value());
    }
    // Pixels of another picture under this one's name.
    EXPECT_EQ(RasterCache::Decode(good, 98, 40, 30).status, RasterCache::Status::Damaged);
    // Runs that overrun the picture, behind a hash that matches them: the decoder still stops.
    std::string payload = runs.substr(48);
    const uint64_t hash = ContentHash(payload);
    for (int i = 0; i < 8; ++i) {
        runs[40 + static_cast<size_t>(i)] = static_cast<char>((hash >> (8 * i)) & 0xFF);
    }
    EXPECT_EQ(RasterCache::Decode(runs, 99, 40, 30).status, RasterCache::Status::Damaged);
}

TEST(RasterCacheTest, FilesAreKeyedByPictureAndScaleAndStaleOnesArePruned) {
    const std::filesystem::path folder = Testing::MakeTempDir("raster-cache");
    const RasterCache cache(folder);
    const RgbaImage image = Picture(20, 10);
    const RasterCache::Key at1x{"Common", 0x1234, 100};
    const RasterCache::Key at2x{"Common", 0x1234, 200};
    EXPECT_EQ(cache.Find(at1x, 20, 10).status, RasterCache::Status::Missing);
    ASSERT_EQ(cache.Store(at1x, image), std::nullopt);
    EXPECT_EQ(cache.Find(at1x, 20, 10).status, RasterCache::Status::Hit);
    EXPECT_EQ(cache.Find(at2x, 40, 20).status, RasterCache::Status::Missing) << "each scale has its own file";
    EXPECT_EQ(cache.Find(at1x, 40, 20).status, RasterCache::Status::Stale);
    EXPECT_EQ(cache.FileOf(at1x), folder / "s100" / "Common" / "0000000000001234.raster");

    // A folder where the file should be is damage, and a write replaces nothing that is not a file of ours.
    const RasterCache::Key blocked{"Common", 0x99, 100};
    std::filesystem::create_directories(cache.FileOf(blocked));
    EXPECT_EQ(cache.Find(blocked, 20, 10).status, RasterCache::Status::Damaged);
    EXPECT_NE(cache.Store(blocked, image), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(cache.FileOf(blocked)));

    // Pruning keeps what the atlas still has, and leaves a write in progress alone.
    const RasterCache::Key gone{"Common", 0x5678, 100};
    ASSERT_EQ(cache.Store(gone, image), std::nullopt);
    std::filesystem::path inProgress = cache.FileOf(at1x);
    inProgress += ".tmp.1.1";
    std::ofstream(inProgress) << "half";
    cache.Prune("Common", 100, {0x1234});
    EXPECT_TRUE(std::filesystem::exists(cache.FileOf(at1x)));
    EXPECT_FALSE(std::filesystem::exists(cache.FileOf(gone)));
    EXPECT_TRUE(std::filesystem::exists(inProgress));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
} // namespace Zembrin::Engine
