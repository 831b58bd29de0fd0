// The audio interface's shared part: clips by resource name, checked requests, and the record.
#include "engine/core/Audio.h"
#include "engine/core/ResourcePath.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

// Channel handles count up across every backend of the process, so a handle from a backend that was replaced
// can never name a sound of the new one.
std::atomic<Audio::Channel> nextChannel{1};


// Limits a volume to 0..1: 1.7 becomes 1 and -0.2 becomes 0. NaN fails the comparison and so takes
// the 0 branch.
float Clamp01(float volume) {
    // NaN counts as silence.
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

} // namespace

Audio::Audio(std::filesystem::path assetDir, std::function<double()> clock)
    : assetDir_(std::move(assetDir)), clock_(std::move(clock)) {}

Audio::~Audio() = default;

std::optional<std::filesystem::path> Audio::ClipFile(const std::filesystem::path& assetDir,
                                                     std::string_view resourceName) {
    // The check comes before the join, so a refused name never becomes a path. An accepted
    // "Audio/sound_button" becomes Audio/sound_button.wav under the asset folder.
    if (!IsSafeResourcePath(resourceName)) {
        return std::nullopt;
    }
    return assetDir / (std::string(resourceName) + ".wav");
}

AudioClipPtr Audio::LoadClip(std::string_view resourceName) {
    const std::string name(resourceName);
    // Recorded before the cache lookup, so the record also holds requests answered from the cache
    // and those that fail.
    Write(Request::LoadClip, name);
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second;
    }
    const auto file = ClipFile(assetDir_, name);
    // This reason stands only when ClipFile refused the name; otherwise LoadWavFile is given the
    // string to fill in.
    std::string why = "the name is not a plain relative path";
    std::shared_ptr<AudioClip> clip;
    if (file) {
        clip = AudioClip::LoadWavFile(*file, name, &why);
    }
    if (!clip) {
        // insert reports true only for a name not yet in the set, so a sound that keeps failing is
        // warned about once. Failures are not cached: the next request tries the file again.
        if (refused_.insert(name).second) {
            Log::Warning("Cannot load the sound \"" + name + "\": " + why);
        }
        return nullptr;
    }
    // Forgetting the earlier failure lets a later one be logged anew.
    refused_.erase(name);
    clips_.emplace(name, clip);
    return clip;
}

void Audio::PlayMusic(AudioClipPtr clip, bool loop, float volume) {
    volume = Clamp01(volume);
    // A null clip is recorded under an empty name and still passed on, so each DoPlayMusic must
    // cope with null.
    Write(Request::PlayMusic, clip ? clip->name : std::string(), loop, volume);
    DoPlayMusic(clip, loop, volume);
}

void Audio::PauseMusic() {
    Write(Request::PauseMusic);
    DoPauseMusic();
}

void Audio::ResumeMusic() {
    Write(Request::ResumeMusic);
    DoResumeMusic();
}

void Audio::StopMusic() {
    Write(Request::StopMusic);
    DoStopMusic();
}

void Audio::SetMusicVolume(float volume) {
    volume = Clamp01(volume);
    Write(Request::SetMusicVolume, {}, false, volume);
    DoSetMusicVolume(volume);
}

Audio::Channel Audio::PlaySound(AudioClipPtr clip, bool loop, float volume) {
    volume = Clamp01(volume);
    if (!clip) {
        Write(Request::PlaySound, {}, loop, volume);
        return NO_CHANNEL;
    }
    // The handle is drawn before the backend is asked, so a refused sound uses up its number and
    // leaves a gap.
    const Channel channel = nextChannel.fetch_add(1, std::memory_order_relaxed);
    const bool played = DoPlaySound(channel, clip, loop, volume);
    // Written after the backend call, unlike the other requests, because the entry holds the
    // resulting channel, or NO_CHANNEL if the sound was refused.
    Write(Request::PlaySound, clip->name, loop, volume, played ? channel : NO_CHANNEL);
    return played ? channel : NO_CHANNEL;
}

void Audio::Pause(Channel channel) {
    if (channel == NO_CHANNEL) {
        return;
    }
    // A NO_CHANNEL request has returned by now, so callers can pass on PlaySound's result
    // unchecked and the record shows only real channels.
    Write(Request::Pause, {}, false, 0.0f, channel);
    DoPause(channel);
}

void Audio::Resume(Channel channel) {
    if (channel == NO_CHANNEL) {
        return;
    }
    Write(Request::Resume, {}, false, 0.0f, channel);
    DoResume(channel);
}

void Audio::Stop(Channel channel) {
    if (channel == NO_CHANNEL) {
        return;
    }
    Write(Request::Stop, {}, false, 0.0f, channel);
    DoStop(channel);
}

void Audio::SetVolume(Channel channel, float volume) {
    if (channel == NO_CHANNEL) {
        return;
    }
    volume = Clamp01(volume);
    Write(Request::SetVolume, {}, false, volume, channel);
    DoSetVolume(channel, volume);
}

void Audio::Write(Request request, std::string name, bool loop, float volume, Channel channel) {
    // The oldest entry makes room first, so the record stays within MAX_RECORD and holds the
    // latest requests.
    if (history_.size() >= MAX_RECORD) {
        history_.pop_front();
    }
    history_.push_back({request, std::move(name), loop, volume, Now(), channel});
}

} // namespace Zembrin::Engine
