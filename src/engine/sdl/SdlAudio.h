// The SDL_mixer audio backend: the music track on a channel of its own, each sound on a free mixer channel
// (more are added when all are busy), clips converted once to the device's format. The window host installs it
// at start; when no audio device opens, the host keeps the muted backend and the game plays on silently.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Audio.h"

struct Mix_Chunk;

namespace Zembrin::Engine {

class SdlAudio : public Audio {
public:
    // The device is opened at the rate and layout of the game's clips (22050 Hz mono), so they play as they
    // are; SDL converts to what the hardware wants.
    static constexpr int DEVICE_RATE = 22050;
    static constexpr int DEVICE_CHANNELS = 1;
    // Mixer channels at start, and the most the backend grows to when sounds overlap.
    static constexpr int START_CHANNELS = 16;
    static constexpr int MAX_CHANNELS = 128;

    // Opens the audio device; null (with one warning in the log) when there is none or it cannot be opened.
    static std::unique_ptr<SdlAudio> Open(std::filesystem::path assetDir, std::function<double()> clock);
    ~SdlAudio() override;

    bool IsMusicPlaying() const override;
    bool IsPlaying(Channel channel) const override;
    bool HasDevice() const override { return true; }

protected:
    void DoPlayMusic(const AudioClipPtr& clip, bool loop, float volume) override;
    void DoPauseMusic() override;
    void DoResumeMusic() override;
    void DoStopMusic() override;
    void DoSetMusicVolume(float volume) override;
    bool DoPlaySound(Channel channel, const AudioClipPtr& clip, bool loop, float volume) override;
    void DoPause(Channel channel) override;
    void DoResume(Channel channel) override;
    void DoStop(Channel channel) override;
    void DoSetVolume(Channel channel, float volume) override;

private:
    struct Converted;
    SdlAudio(std::filesystem::path assetDir, std::function<double()> clock, int rate, uint16_t format, int channels);
    // The clip in the device's format, converted on first use and kept with the clip.
    Mix_Chunk* ChunkOf(const AudioClipPtr& clip);
    // The mixer channel a handle still holds, or -1 when its sound was stopped or its channel reused.
    int MixerChannel(Channel channel) const;
    void StartMusic();

    int rate_;
    uint16_t format_;
    int channels_;
    std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
    std::unordered_map<Channel, int> mixerOf_; // handle -> mixer channel
    std::vector<Channel> ownerOf_;             // mixer channel -> handle
    AudioClipPtr musicClip_;
    bool musicLoop_ = true;
    float musicVolume_ = 1.0f;
    bool musicPaused_ = false;
};

} // namespace Zembrin::Engine
