// The muted backend's simulated tracks and sounds.
#include "engine/core/RecordingAudio.h"

namespace Zembrin::Engine {
namespace {

// Pruning walks every live sound; doing it once this many are held keeps each start cheap.
constexpr size_t PRUNE_AT = 64;
// Times are sums of frame steps: a sound counts as ended this close to its end, as the scheduler's steps do.
constexpr double END_EPSILON = 1e-6;

} // namespace

RecordingAudio::RecordingAudio(std::filesystem::path assetDir, std::function<double()> clock)
    : Audio(std::move(assetDir), std::move(clock)) {}

// Does nothing while the voice already runs: setting startedAt again would lose the seconds played
// since the last start.
void RecordingAudio::Voice::Start(double now) {
    if (!running) {
        running = true;
        startedAt = now;
    }
}

// Banks the stretch since the latest start, so a later Start carries on from there. A second Halt
// adds nothing, because running is already false.
void RecordingAudio::Voice::Halt(double now) {
    if (running) {
        playedBefore += now - startedAt;
        running = false;
    }
}

// A voice without a clip counts as ended, and a looping one never ends. For example, a 2 s clip
// started at 0, halted at 0.5 and started again at 10 has 0.5 s banked, so it ends at 11.5.
bool RecordingAudio::Voice::Ended(double now) const {
    if (!clip || loop) {
        return !clip;
    }
    const double played = playedBefore + (running ? now - startedAt : 0.0);
    return played >= clip->Length() - END_EPSILON;
}

bool RecordingAudio::IsMusicPlaying() const {
    return music_.clip && music_.running && !music_.Ended(Now());
}

bool RecordingAudio::IsPlaying(Channel channel) const {
    const auto found = sounds_.find(channel);
    return found != sounds_.end() && found->second.running && !found->second.Ended(Now());
}

float RecordingAudio::Volume(Channel channel) const {
    const auto found = sounds_.find(channel);
    return found != sounds_.end() ? found->second.volume : 0.0f;
}

size_t RecordingAudio::LiveSounds() const {
    size_t live = 0;
    for (const auto& [channel, voice] : sounds_) {
        live += voice.Ended(Now()) ? 0 : 1;
    }
    return live;
}

void RecordingAudio::DoPlayMusic(const AudioClipPtr& clip, bool loop, float volume) {
    music_ = Voice{clip, loop, volume};
    if (clip) {
        music_.Start(Now());
    }
}

void RecordingAudio::DoPauseMusic() {
    music_.Halt(Now());
}

// A track that ran to its end starts again from zero, while a paused one goes on from its banked
// seconds.
void RecordingAudio::DoResumeMusic() {
    if (!music_.clip) {
        return;
    }
    if (music_.Ended(Now())) {
        music_.running = false;
        music_.playedBefore = 0.0;
    }
    music_.Start(Now());
}

// The clip stays in place, so a resume after a stop plays the track from its beginning.
void RecordingAudio::DoStopMusic() {
    music_.running = false;
    music_.playedBefore = 0.0;
}

void RecordingAudio::DoSetMusicVolume(float volume) {
    music_.volume = volume;
}

bool RecordingAudio::DoPlaySound(Channel channel, const AudioClipPtr& clip, bool loop, float volume) {
    if (sounds_.size() >= PRUNE_AT) {
        Prune();
    }
    // The fresh Voice replaces whatever the channel held, so no banked time from an earlier sound
    // carries over.
    Voice& voice = sounds_[channel];
    voice = Voice{clip, loop, volume};
    voice.Start(Now());
    return true;
}

void RecordingAudio::DoPause(Channel channel) {
    if (auto found = sounds_.find(channel); found != sounds_.end()) {
        found->second.Halt(Now());
    }
}

// Unlike the music, a sound that has ended is not started again, and a stopped one is no longer in
// the map to be found.
void RecordingAudio::DoResume(Channel channel) {
    if (auto found = sounds_.find(channel); found != sounds_.end() && !found->second.Ended(Now())) {
        found->second.Start(Now());
    }
}

void RecordingAudio::DoStop(Channel channel) {
    sounds_.erase(channel);
}

void RecordingAudio::DoSetVolume(Channel channel, float volume) {
    if (auto found = sounds_.find(channel); found != sounds_.end()) {
        found->second.volume = volume;
    }
}

void RecordingAudio::Prune() {
    const double now = Now();
    std::erase_if(sounds_, [now](const auto& entry) { return entry.second.Ended(now); });
}

} // namespace Zembrin::Engine
