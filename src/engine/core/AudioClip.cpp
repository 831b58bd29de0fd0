// The WAV reader: walks the RIFF chunks, checks the format and turns the samples into signed 16-bit.
#include "engine/core/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace Zembrin::Engine {
namespace {

// Turns the bytes of a WAV file into a filled AudioClip. LoadWavFile reads the file from disk and
// hands its bytes to DecodeWav, which can also be called alone on bytes already in memory.
// DecodeWav finds the format and data chunks first, then checks the format as a whole, and only
// then creates the clip, so a refused file leaves no half-filled one. Refusals go through Fail,
// which gives null and, if the caller asked for it, the reason. Nothing is kept between calls.
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MIN_RATE = 8000;
constexpr int MAX_RATE = 192000;
constexpr int MAX_CHANNELS = 8;

// Little-endian: the bytes 34 12 give 0x1234. The caller makes sure that at + 1 lies within the
// span.
uint16_t Read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened to unsigned before its shift, as a byte of 0x80 or more moved up by 24
// would reach the sign bit of an int.
uint32_t Read32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Compares exactly four bytes, so `tag` must have four characters; hence the space in "fmt ".
bool Tag(std::span<const uint8_t> b, size_t at, std::string_view tag) {
    return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

std::shared_ptr<AudioClip> Fail(std::string* error, std::string why) {
    if (error) {
        *error = std::move(why);
    }
    return nullptr;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() > MAX_FILE_BYTES) {
        return Fail(error, "the file is too large");
    }
    // The length is tested first because the two tags reach up to byte 11.
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        return Fail(error, "not a RIFF WAVE file");
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        // The size counts the body only, not the 8-byte header: an odd size of 5 moves the walk on
        // by 8 + 5 + 1 = 14 bytes.
        const uint32_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        // A chunk may claim more than the file holds; the data chunk of a truncated file is read as far as it goes.
        const size_t available = std::min<size_t>(size, bytes.size() - body);
        if (Tag(bytes, at, "fmt ")) {
            if (available < 16) {
                return Fail(error, "the format chunk is too short");
            }
            format = Read16(bytes, body);
            channels = Read16(bytes, body + 2);
            rate = Read32(bytes, body + 4);
            blockAlign = Read16(bytes, body + 12);
            bits = Read16(bytes, body + 14);
            if (format == FORMAT_EXTENSIBLE) {
                // The sub-format's first two bytes are the real format code.
                if (available < 26) {
                    return Fail(error, "the extensible format chunk is too short");
                }
                format = Read16(bytes, body + 24);
            }
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            data = bytes.subspan(body, available);
            haveData = true;
        }
        // The two chunks may come in either order; whatever follows the second is not looked at.
        if (haveFormat && haveData) {
            break;
        }
        // Chunks are padded to an even length.
        at = body + static_cast<size_t>(size) + (size & 1u);
        if (at < body) {
            break; // the size wrapped around
        }
    }
    if (!haveFormat) {
        return Fail(error, "no format chunk");
    }
    if (!haveData) {
        return Fail(error, "no data chunk");
    }
    // Tested after an extensible header has given way to its sub-format, so PCM inside such a
    // header passes.
    if (format != FORMAT_PCM) {
        return Fail(error, "not uncompressed PCM (format " + std::to_string(format) + ")");
    }
    if (bits != 8 && bits != 16) {
        return Fail(error, std::to_string(bits) + "-bit samples are not supported");
    }
    if (channels < 1 || channels > MAX_CHANNELS) {
        return Fail(error, std::to_string(channels) + " channels are not supported");
    }
    if (rate < static_cast<uint32_t>(MIN_RATE) || rate > static_cast<uint32_t>(MAX_RATE)) {
        return Fail(error, "a rate of " + std::to_string(rate) + " frames a second is not supported");
    }
    // Channels and bits are known to be in range here, so this is 1 to 16 and the division below
    // is never by zero. 16-bit stereo gives 2 * 2 = 4.
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8u);
    if (blockAlign != frameBytes) {
        return Fail(error, "the block size does not match the channels and sample size");
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    // Whole frames only: 10 bytes at 4 a frame make 2 frames and the last 2 bytes are dropped. An
    // empty data chunk gives a clip without samples, not a failure.
    const size_t frames = data.size() / frameBytes;
    clip->samples.resize(frames * channels);
    if (bits == 16) {
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            clip->samples[i] = static_cast<int16_t>(Read16(data, i * 2));
        }
    } else {
        // 8-bit WAV samples are unsigned, centred on 128.
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512, so each result fits 16 bits.
            clip->samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::filesystem::path& file, std::string name,
                                                  std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return Fail(error, "cannot read " + file.string() + ": " + ec.message());
    }
    // Refused before the buffer is allocated; DecodeWav's own limit would come too late for that.
    if (size > MAX_FILE_BYTES) {
        return Fail(error, file.string() + " is too large");
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return Fail(error, "cannot read " + file.string());
    }
    // Collected here first, so that the file's path can be put in front of the decoder's reason.
    std::string why;
    auto clip = DecodeWav(bytes, std::move(name), &why);
    if (!clip) {
        return Fail(error, file.string() + ": " + why);
    }
    return clip;
}

} // namespace Zembrin::Engine
