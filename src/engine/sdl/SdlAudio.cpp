// The SDL_mixer backend: device start-up, clip conversion, and the music and sound channels.
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

// The music track's mixer channel, kept out of the sounds' reach.
constexpr int MUSIC_CHANNEL = 0;
// About 23 ms at the device rate: short enough for a button's click to feel immediate.
constexpr int DEVICE_CHUNK_FRAMES = 512;

int MixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

} // namespace

// A clip's samples in the device's format, with the mixer chunk that points at them.
struct SdlAudio::Converted {
    AudioClipPtr clip; // keeps the key of the cache alive
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    ~Converted() {
        if (chunk) {
            Mix_FreeChunk(chunk); // frees the chunk only: its samples belong to `bytes`
        }
    }
};

// The device is opened before the object exists, so an SdlAudio has an open mixer from the start
// and its destructor is what closes it. A failure of the second step has to undo the first.
std::unique_ptr<SdlAudio> SdlAudio::Open(std::filesystem::path assetDir, std::function<double()> clock) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, the game plays muted: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudioDevice(DEVICE_RATE, AUDIO_S16SYS, DEVICE_CHANNELS, DEVICE_CHUNK_FRAMES, nullptr, 0) != 0) {
        Log::Warning(std::string("The audio device does not open, the game plays muted: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer marks a paused channel with the tick count of the pause, so a pause in SDL's very first
    // millisecond (tick 0) would not hold: start only once the clock has left 0.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The format actually in use is read back, because ChunkOf compares clips with it and converts
    // to it.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(START_CHANNELS);
    // Reserves the first channel, which is MUSIC_CHANNEL, so that a request for any free channel
    // in DoPlaySound does not take it. Of the 16 channels at start, 15 are left for sounds.
    Mix_ReserveChannels(1);
    Log::Info("Audio: " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channel(s) on " +
              (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "an unknown driver"));
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(assetDir), std::move(clock), rate, format, channels));
}

SdlAudio::SdlAudio(std::filesystem::path assetDir, std::function<double()> clock, int rate, uint16_t format,
                   int channels)
    : Audio(std::move(assetDir), std::move(clock)), rate_(rate), format_(format), channels_(channels),
      ownerOf_(static_cast<size_t>(START_CHANNELS), NO_CHANNEL) {}

SdlAudio::~SdlAudio() {
    // The mixer reads samples straight from the buffers in chunks_, so every channel must be
    // silent before those are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Looks the clip up by address and converts it on a miss. Entries stay until the destructor, so a
// returned chunk remains valid while sounds play from it. A failure returns null and is not
// remembered, so the next request tries again.
Mix_Chunk* SdlAudio::ChunkOf(const AudioClipPtr& clip) {
    if (auto found = chunks_.find(clip.get()); found != chunks_.end()) {
        return found->second->chunk;
    }
    auto converted = std::make_unique<Converted>();
    converted->clip = clip;
    const auto* source = reinterpret_cast<const Uint8*>(clip->samples.data());
    const int sourceBytes = static_cast<int>(clip->samples.size() * sizeof(int16_t));
    if (clip->sampleRate == rate_ && clip->channels == channels_ && format_ == AUDIO_S16SYS) {
        converted->bytes.assign(source, source + sourceBytes);
    } else {
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                                                     format_, static_cast<Uint8>(channels_), rate_);
        // The flush marks the end of the input. Without it the stream may hold back the last
        // samples while resampling, and the clip would lose its tail.
        if (!stream || SDL_AudioStreamPut(stream, source, sourceBytes) != 0 || SDL_AudioStreamFlush(stream) != 0) {
            Log::Warning("Cannot convert the sound \"" + clip->name + "\": " + SDL_GetError());
            if (stream) {
                SDL_FreeAudioStream(stream);
            }
            return nullptr;
        }
        converted->bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, converted->bytes.data(), static_cast<int>(converted->bytes.size()));
        SDL_FreeAudioStream(stream);
        converted->bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    if (converted->bytes.empty()) {
        return nullptr;
    }
    // The chunk points into the vector without copying it, so the bytes must not be resized from
    // here on. Moving the owning pointer into the map leaves their address unchanged.
    converted->chunk = Mix_QuickLoad_RAW(converted->bytes.data(), static_cast<Uint32>(converted->bytes.size()));
    if (!converted->chunk) {
        Log::Warning("Cannot prepare the sound \"" + clip->name + "\": " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = converted->chunk;
    chunks_.emplace(clip.get(), std::move(converted));
    return chunk;
}

// Both tables must agree before a handle counts as current. A sound that ran out by itself keeps
// its entry until its channel is reused, so a valid result does not mean that it is still heard.
int SdlAudio::MixerChannel(Channel channel) const {
    const auto found = mixerOf_.find(channel);
    if (found == mixerOf_.end()) {
        return -1;
    }
    return ownerOf_[static_cast<size_t>(found->second)] == channel ? found->second : -1;
}

bool SdlAudio::IsMusicPlaying() const {
    return musicClip_ && !musicPaused_ && Mix_Playing(MUSIC_CHANNEL) != 0;
}

// Starts the current clip from its beginning, replacing whatever the music channel plays. A clip
// that cannot be converted silences the previous track instead of leaving it running.
void SdlAudio::StartMusic() {
    Mix_Chunk* chunk = musicClip_ ? ChunkOf(musicClip_) : nullptr;
    musicPaused_ = false;
    if (!chunk) {
        Mix_HaltChannel(MUSIC_CHANNEL);
        return;
    }
    Mix_Volume(MUSIC_CHANNEL, MixVolume(musicVolume_));
    // The mixer counts repeats after the first pass: -1 repeats for ever, 0 plays once.
    Mix_PlayChannel(MUSIC_CHANNEL, chunk, musicLoop_ ? -1 : 0);
}

void SdlAudio::DoPlayMusic(const AudioClipPtr& clip, bool loop, float volume) {
    musicClip_ = clip;
    musicLoop_ = loop;
    musicVolume_ = volume;
    StartMusic();
}

void SdlAudio::DoPauseMusic() {
    // The mixer reports a paused channel as playing too, which is why musicPaused_ is kept
    // separately. A track that has already ended is not marked as paused.
    if (musicClip_ && Mix_Playing(MUSIC_CHANNEL)) {
        Mix_Pause(MUSIC_CHANNEL);
        musicPaused_ = true;
    }
}

void SdlAudio::DoResumeMusic() {
    if (!musicClip_) {
        return;
    }
    // A paused track goes on where it stopped, one that ended or was stopped starts again from the
    // beginning, and one that is sounding is left alone. DoStopMusic keeps musicClip_, so the
    // restart has a clip to play.
    if (musicPaused_ && Mix_Playing(MUSIC_CHANNEL)) {
        Mix_Resume(MUSIC_CHANNEL);
        musicPaused_ = false;
    } else if (!Mix_Playing(MUSIC_CHANNEL)) {
        StartMusic();
    }
}

void SdlAudio::DoStopMusic() {
    Mix_HaltChannel(MUSIC_CHANNEL);
    musicPaused_ = false;
}

void SdlAudio::DoSetMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_Volume(MUSIC_CHANNEL, MixVolume(volume));
}

bool SdlAudio::DoPlaySound(Channel channel, const AudioClipPtr& clip, bool loop, float volume) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) {
        return false;
    }
    int mixer = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Every channel busy: add channels, up to the limit, rather than drop the sound.
    while (mixer < 0 && static_cast<int>(ownerOf_.size()) < MAX_CHANNELS) {
        // Doubling goes from 16 through 32 and 64 to 128, the limit. ownerOf_ grows in step, since
        // it is indexed by mixer channel.
        const int more = std::min(MAX_CHANNELS, static_cast<int>(ownerOf_.size()) * 2);
        Mix_AllocateChannels(more);
        ownerOf_.resize(static_cast<size_t>(more), NO_CHANNEL);
        mixer = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (mixer < 0) {
        Log::Warning("Too many sounds at once, \"" + clip->name + "\" is dropped");
        return false;
    }
    // Volume belongs to the mixer channel and outlasts a sound, so it is set anew for each one.
    Mix_Volume(mixer, MixVolume(volume));
    Channel& owner = ownerOf_[static_cast<size_t>(mixer)];
    // The channel was free, so its earlier sound has ended. The old handle is dropped here, or
    // pausing or stopping it later could reach the new sound.
    if (owner != NO_CHANNEL) {
        mixerOf_.erase(owner);
    }
    owner = channel;
    mixerOf_[channel] = mixer;
    return true;
}

void SdlAudio::DoPause(Channel channel) {
    if (const int mixer = MixerChannel(channel); mixer >= 0) {
        Mix_Pause(mixer);
    }
}

void SdlAudio::DoResume(Channel channel) {
    if (const int mixer = MixerChannel(channel); mixer >= 0) {
        Mix_Resume(mixer);
    }
}

void SdlAudio::DoStop(Channel channel) {
    if (const int mixer = MixerChannel(channel); mixer >= 0) {
        Mix_HaltChannel(mixer);
        ownerOf_[static_cast<size_t>(mixer)] = NO_CHANNEL;
    }
    // Erased even when the handle no longer holds a channel, so that no stale entry stays behind.
    mixerOf_.erase(channel);
}

void SdlAudio::DoSetVolume(Channel channel, float volume) {
    if (const int mixer = MixerChannel(channel); mixer >= 0) {
        Mix_Volume(mixer, MixVolume(volume));
    }
}

bool SdlAudio::IsPlaying(Channel channel) const {
    const int mixer = MixerChannel(channel);
    // Both checks are needed, as a paused channel still counts as playing for the mixer.
    return mixer >= 0 && Mix_Playing(mixer) != 0 && Mix_Paused(mixer) == 0;
}

} // namespace Zembrin::Engine
