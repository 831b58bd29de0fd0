// xxHash64: four lanes of multiply-rotate rounds over 32-byte stripes, the tail folded in, then an avalanche.
#include "engine/core/ContentHash.h"

#include <cstring>

namespace Zembrin::Engine {
namespace {

// Reduces bytes and a seed to one 64-bit number, keeping no state between calls. ContentHash
// chooses its start by length: 32 bytes or more run through four accumulators that are then
// merged, while shorter input starts from the seed alone. All sums and products wrap modulo 2^64,
// which unsigned arithmetic guarantees.
constexpr uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t P3 = 0x165667B19E3779F9ull;
constexpr uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t P5 = 0x27D4EB2F165667C5ull;

constexpr uint64_t Rotl(uint64_t x, int r) {
    // r must stay within 1 to 63, since a shift by 64 is undefined.
    return (x << r) | (x >> (64 - r));
}

// Little-endian reads, whatever the alignment.
uint64_t Read64(const unsigned char* p) {
    uint64_t v = 0;
    // Starting at the highest byte leaves p[0] lowest, so the hash is the same on any processor.
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}
uint64_t Read32(const unsigned char* p) {
    return static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 | static_cast<uint64_t>(p[2]) << 16 |
           static_cast<uint64_t>(p[3]) << 24;
}

constexpr uint64_t Round(uint64_t acc, uint64_t lane) {
    return Rotl(acc + lane * P2, 31) * P1;
}
constexpr uint64_t Merge(uint64_t acc, uint64_t lane) {
    return (acc ^ Round(0, lane)) * P1 + P4;
}

} // namespace

uint64_t ContentHash(std::string_view bytes, uint64_t seed) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    uint64_t h = 0;
    if (bytes.size() >= 32) {
        uint64_t v1 = seed + P1 + P2;
        uint64_t v2 = seed + P2;
        uint64_t v3 = seed;
        uint64_t v4 = seed - P1;
        for (; end - p >= 32; p += 32) {
            v1 = Round(v1, Read64(p));
            v2 = Round(v2, Read64(p + 8));
            v3 = Round(v3, Read64(p + 16));
            v4 = Round(v4, Read64(p + 24));
        }
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        h = Merge(Merge(Merge(Merge(h, v1), v2), v3), v4);
    } else {
        h = seed + P5;
    }
    h += static_cast<uint64_t>(bytes.size());
    for (; end - p >= 8; p += 8) {
        h = Rotl(h ^ Round(0, Read64(p)), 27) * P1 + P4;
    }
    // At most 7 bytes are left, so one step of 4 is enough: 47 bytes go as 32 + 8 + 4 and three
    // single ones.
    if (end - p >= 4) {
        h = Rotl(h ^ (Read32(p) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p) {
        h = Rotl(h ^ (*p * P5), 11) * P1;
    }
    // Multiplying carries changes only upwards; these shifts bring the high bits back down.
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

} // namespace Zembrin::Engine
