// The muted audio backend: plays nothing, but keeps track of every track and sound as if it played them, on the
// runtime's clock (a sound started at time t with a 2 s clip plays until t + 2 unless it loops). The headless
// host, the tests and a machine without an audio device use it.
#pragma once

#include <unordered_map>

#include "engine/core/Audio.h"

namespace Zembrin::Engine {

class RecordingAudio : public Audio {
public:
    RecordingAudio(std::filesystem::path assetDir, std::function<double()> clock);

    bool IsMusicPlaying() const override;
    bool IsPlaying(Channel channel) const override;
    bool HasDevice() const override { return false; }

    // The volumes last set for the track and for a sound (0 for a sound not known).
    float MusicVolume() const { return music_.volume; }
    float Volume(Channel channel) const;
    // The track on, or null.
    const AudioClipPtr& MusicClip() const { return music_.clip; }
    // Sounds started and not yet stopped or ended (paused ones count).
    size_t LiveSounds() const;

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
    // One clip on the simulated clock: seconds played before the latest start, and when that start was.
    struct Voice {
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1.0f;
        bool running = false; // started and neither paused nor stopped
        double playedBefore = 0.0;
        double startedAt = 0.0;

        void Start(double now);
        void Halt(double now);
        bool Ended(double now) const;
    };
    // Drops the sounds that have ended, so a long run keeps only what still plays.
    void Prune();

    Voice music_;
    std::unordered_map<Channel, Voice> sounds_;
};

} // namespace Zembrin::Engine
