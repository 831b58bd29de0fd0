// The engine's sound output: one music track and any number of sound channels, the loader of clips by resource
// name, and a record of what the game asked for. The runtime owns one: by default the muted RecordingAudio
// (headless host, tests, and a machine without an audio device); the window host installs the SDL one.
//
// Every request is written to the record (with the clip's name, looping, volume and the runtime's time) before
// the backend carries it out, so tests and automation can check what was played on any backend.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/AudioClip.h"

namespace Zembrin::Engine {

class Audio {
public:
    // A handle to one playing sound. Handles are never reused, so a handle kept after its sound ended (or after
    // the backend changed) simply refers to nothing.
    using Channel = uint64_t;
    static constexpr Channel NO_CHANNEL = 0;
    // The record keeps this many requests, newest last; older ones are dropped so long runs stay small.
    static constexpr size_t MAX_RECORD = 4096;

    enum class Request {
        LoadClip,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        PlaySound,
        Pause,
        Resume,
        Stop,
        SetVolume
    };
    struct Record {
        Request request;
        std::string name;             // the clip's resource name (LoadClip: the name asked for; empty when unknown)
        bool loop = false;            // PlayMusic, PlaySound
        float volume = 0.0f;          // PlayMusic, PlaySound, SetMusicVolume, SetVolume
        double time = 0.0;            // the runtime's seconds since start
        Channel channel = NO_CHANNEL; // the sound's channel
    };

    // `clock` gives the runtime's seconds since start, for the record (and for the muted backend's notion of
    // when a sound ends).
    Audio(std::filesystem::path assetDir, std::function<double()> clock);
    virtual ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // --- clips ---
    // The clip of a resource name: "Audio/daub" is <assets>/Audio/daub.wav. Decoded on first use and kept.
    // Null for a name that is not a plain relative path ("..", absolute paths and backslashes are refused), a
    // missing file or a file that is not a WAV this reader takes; each such name is logged once.
    AudioClipPtr LoadClip(std::string_view resourceName);
    // The file behind a resource name, or empty when the name is refused. Any thread may call it (the resource
    // loader decodes clips off the main thread with AudioClip::LoadWavFile).
    static std::optional<std::filesystem::path> ClipFile(const std::filesystem::path& assetDir,
                                                         std::string_view resourceName);
    const std::filesystem::path& AssetDir() const { return assetDir_; }

    // --- music: one track at a time ---
    // Starts `clip` from its beginning, replacing whatever track was on (a null clip leaves no track on).
    void PlayMusic(AudioClipPtr clip, bool loop, float volume);
    void PauseMusic();
    // Carries on a paused track where it was; a track that ended or was stopped starts again from its beginning.
    void ResumeMusic();
    void StopMusic();
    // 0 (silent) to 1 (full); applies at once, also to a paused track.
    void SetMusicVolume(float volume);
    // True while the track is audible or would be: started, not paused, not stopped, not at its end.
    virtual bool IsMusicPlaying() const = 0;

    // --- sounds ---
    // Starts `clip` on a channel of its own; NO_CHANNEL for a null clip or when the backend cannot play it.
    Channel PlaySound(AudioClipPtr clip, bool loop, float volume);
    void Pause(Channel channel);
    void Resume(Channel channel);
    void Stop(Channel channel);
    void SetVolume(Channel channel, float volume);
    // True while the sound plays: started, not paused, not stopped, and (unless looping) not at its end.
    virtual bool IsPlaying(Channel channel) const = 0;

    // Whether sound reaches a device; false for the muted backend.
    virtual bool HasDevice() const = 0;

    // --- the record ---
    const std::deque<Record>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }
    double Now() const { return clock_ ? clock_() : 0.0; }

protected:
    // What a backend does for each request; volumes are already clamped to 0..1.
    // A null clip: stop, and keep no track.
    virtual void DoPlayMusic(const AudioClipPtr& clip, bool loop, float volume) = 0;
    virtual void DoPauseMusic() = 0;
    virtual void DoResumeMusic() = 0;
    virtual void DoStopMusic() = 0;
    virtual void DoSetMusicVolume(float volume) = 0;
    // `clip` is never null. Returns false when the sound cannot be played (nothing is then known of `channel`).
    virtual bool DoPlaySound(Channel channel, const AudioClipPtr& clip, bool loop, float volume) = 0;
    virtual void DoPause(Channel channel) = 0;
    virtual void DoResume(Channel channel) = 0;
    virtual void DoStop(Channel channel) = 0;
    virtual void DoSetVolume(Channel channel, float volume) = 0;

private:
    void Write(Request request, std::string name = {}, bool loop = false, float volume = 0.0f,
               Channel channel = NO_CHANNEL);

    std::filesystem::path assetDir_;
    std::function<double()> clock_;
    std::unordered_map<std::string, AudioClipPtr> clips_;
    std::unordered_set<std::string> refused_; // names already logged as missing or unreadable
    std::deque<Record> history_;
};

} // namespace Zembrin::Engine
