// Decoding SVG, PNG and WAV bytes with SDL_image and SDL into the engine's plain pictures and sounds.
#include "engine/sdl/SdlAssetDecoders.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

namespace Zembrin::Engine {
namespace {

// Turns encoded bytes in memory into pictures and sounds that own their data. Each decoder wraps
// its input in a read-only SDL stream with ReadFrom, which does not copy the bytes, lets SDL or
// SDL_image decode it, copies the result out and frees what SDL allocated. Both picture decoders
// finish in ToRgba. Input that cannot be wrapped or decoded gives nullopt, and no state is kept
// between calls.
SDL_RWops* ReadFrom(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Takes the surface: its pixels in R, G, B, A byte order, rows from the top.
std::optional<RgbaImage> ToRgba(SDL_Surface* surface) {
    if (!surface) {
        return std::nullopt;
    }
    // A surface already in the wanted byte order is used as it is, so both pointers may name the
    // same surface. The source is freed below only when they differ, which also covers a failed
    // conversion that returned null.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != surface) {
        SDL_FreeSurface(surface);
    }
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        if (rgba) {
            SDL_FreeSurface(rgba);
        }
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    image.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one by one because the surface may pad them: a row 3 pixels wide
            // holds 12 bytes of picture, even if the pitch is 16.
            std::memcpy(image.pixels.data() + rowBytes * static_cast<size_t>(y),
                        static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch, rowBytes);
        }
        if (SDL_MUSTLOCK(rgba)) {
            SDL_UnlockSurface(rgba);
        }
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        return std::nullopt;
    }
    return image;
}

std::optional<RgbaImage> RasteriseSvg(std::string_view document, int width, int height) {
    SDL_RWops* rw = ReadFrom(document);
    if (!rw) {
        return std::nullopt;
    }
    // Unless both sizes are positive, the document's own size is used.
    SDL_Surface* surface = width > 0 && height > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    // The SVG loaders leave the stream open, unlike the calls that pass 1 to have it closed for
    // them.
    SDL_RWclose(rw);
    return ToRgba(surface);
}

std::optional<RgbaImage> DecodeImage(std::string_view bytes) {
    SDL_RWops* rw = ReadFrom(bytes);
    if (!rw) {
        return std::nullopt;
    }
    return ToRgba(IMG_Load_RW(rw, 1));
}

std::optional<DecodedSound> DecodeWav(std::string_view bytes) {
    SDL_RWops* rw = ReadFrom(bytes);
    if (!rw) {
        return std::nullopt;
    }
    SDL_AudioSpec wave{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wave, &buffer, &length)) {
        return std::nullopt;
    }
    DecodedSound sound;
    sound.sampleRate = wave.freq;
    sound.channels = wave.channels;
    bool ok = wave.freq > 0 && wave.channels > 0;
    if (ok && wave.format == AUDIO_S16SYS) {
        // The division drops an incomplete last sample: 5 bytes give 2 samples.
        sound.samples.resize(length / sizeof(int16_t));
        std::memcpy(sound.samples.data(), buffer, sound.samples.size() * sizeof(int16_t));
    } else if (ok) {
        // Any other sample format becomes signed 16-bit at the same rate and channel count.
        SDL_AudioCVT cvt;
        ok =
            SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, wave.channels, wave.freq) >= 0;
        if (ok) {
            // SDL converts in place, so the buffer needs room for the largest intermediate size,
            // len times len_mult. 1000 bytes of 8-bit samples end up as 2000 bytes, and len_cvt
            // tells that final length afterwards.
            std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
            std::memcpy(work.data(), buffer, length);
            cvt.buf = work.data();
            cvt.len = static_cast<int>(length);
            ok = SDL_ConvertAudio(&cvt) == 0;
            if (ok) {
                sound.samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
                std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * sizeof(int16_t));
            }
        }
    }
    SDL_FreeWAV(buffer);
    if (!ok || sound.samples.empty()) {
        return std::nullopt;
    }
    return sound;
}

} // namespace

AssetDecoders MakeSdlAssetDecoders() {
    IMG_Init(IMG_INIT_PNG);
    AssetDecoders decoders;
    decoders.rasteriseSvg = RasteriseSvg;
    decoders.decodeImage = DecodeImage;
    decoders.decodeWav = DecodeWav;
    return decoders;
}

} // namespace Zembrin::Engine
