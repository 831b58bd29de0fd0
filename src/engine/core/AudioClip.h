// A decoded sound clip, and the reader of WAV files that makes one. Plain data: any thread may decode a clip,
// and the audio backends only read it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Zembrin::Engine {

struct AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

struct AudioClip {
    // A file larger than this is refused, so a damaged or hostile file cannot take the memory (the game's
    // longest clip is well under a megabyte).
    static constexpr size_t MAX_FILE_BYTES = 64u * 1024u * 1024u;

    std::string name;             // the resource name it was loaded as ("Audio/daub")
    int sampleRate = 22050;       // frames per second
    int channels = 1;             // samples per frame, interleaved
    std::vector<int16_t> samples; // signed 16-bit, interleaved by channel

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // How long the clip plays, in seconds.
    double Length() const {
        return sampleRate > 0 ? static_cast<double>(Frames()) / static_cast<double>(sampleRate) : 0.0;
    }

    // Decodes a RIFF WAVE file held in memory: uncompressed PCM of 8 or 16 bits (also in the extensible
    // header), 1 to 8 channels, 8000 to 192000 frames a second. Anything else, or a damaged file, gives null
    // and the reason in `error`.
    static std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                                std::string* error = nullptr);
    // Reads and decodes a WAV file.
    static std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string name,
                                                  std::string* error = nullptr);
};

} // namespace Zembrin::Engine
