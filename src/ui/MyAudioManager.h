// The audio manager: one music track at a time and any number of short sounds, clips loaded by resource path,
// a pool of sound players that it reuses, and the player's two on/off settings (sounds, music).
//
// It is the game's one scene object: the application makes it when it is created, before the start step, and
// it publishes itself as MyAudioManager::Instance() for as long as it lives. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Node.h"

namespace Zembrin::Engine {
class Runtime;
} // namespace Zembrin::Engine

namespace Zembrin {

class MyAudioManager {
public:
    // The resource folder every clip of the game lives in.
    static constexpr const char* AUDIO_FOLDER = "Audio";
    // At most this many sounds that ask for a channel play at once.
    static constexpr int32_t MAX_CHANNELS = 3;

    // One player of one clip. The music player sits on the manager's own object; each sound player is an object
    // of its own under the pool's parent, named after the first clip it played. A sound player is free when it
    // has no clip and is inactive.
    struct AudioSource {
        Engine::Node* gameObject = nullptr;
        bool isMusic = false;
        Engine::AudioClipPtr clip;
        bool loop = false;
        float volume = 1.0f;
        Engine::Audio::Channel channel = Engine::Audio::NO_CHANNEL; // sounds: the engine's handle
        bool paused = false;

        bool IsActive() const { return gameObject && gameObject->ActiveSelf(); }
        bool IsFree() const { return !clip && !IsActive(); }
        bool IsPlaying() const;
        // Puts a clip on the player; whatever it played stops.
        void SetClip(Engine::AudioClipPtr newClip);
        // Carries on where a pause left off; otherwise starts the clip from its beginning. Nothing without a clip.
        void Play();
        void Pause();
        void Stop();
        void SetVolume(float newVolume);
        // Turns the player's object off, which silences it (its clip stays set).
        void Deactivate();
    };

    // Delivers a loaded clip, or nothing at all when the path cannot be loaded.
    using ClipCallback = std::function<void(Engine::AudioClipPtr)>;
    using ClipLoader = std::function<void(const std::string& path, ClipCallback onLoaded)>;

    // Creation: publishes the instance, makes the empty pool and the music player, and reads the two settings
    // from the preference store (on when absent).
    MyAudioManager();
    ~MyAudioManager();
    MyAudioManager(const MyAudioManager&) = delete;
    MyAudioManager& operator=(const MyAudioManager&) = delete;

    // The live manager, or null before the application made it.
    static MyAudioManager* Instance() { return instance_; }

    // Loads `bundleName/assetName` and, once loaded, plays it on the music player in place of the track that
    // was on, at the music volume; with music off it is paused at once.
    void PlayMusic(const std::string& assetName, const std::string& bundleName = AUDIO_FOLDER, bool isLoop = true);
    // bStop: pauses the track if it plays; otherwise starts it if it does not.
    void ControlMusic(bool bStop);
    // Sets the music volume (1 or 0 from the settings) on the player; neither pauses nor starts the track.
    void SetMusicVolume(float volumn);
    // Plays `bundleName/assetName` on a pooled player at the sound volume. With sounds off nothing is even
    // loaded. `needChannel`: one of at most three channels is taken, and the sound is dropped when none is free.
    // A sound that does not loop frees its player (and channel) after `sceond` seconds, or after the clip's own
    // length when `sceond` is 0.
    void PlaySound(const std::string& assetName, const std::string& bundleName = AUDIO_FOLDER, bool isLoop = false,
                   bool needChannel = false, float sceond = 0.0f);
    // Sets the sound volume, and gives it to every pooled player that has a clip and is active.
    void SetSoundVolume(float volumn);
    // Pauses (true) or starts (false) every pooled player that has a clip, is active and loops.
    void LoopSoundControl(bool pause);
    // Turns every pooled player off; clips stay set until their release time comes.
    void CloseAllSound();

    // Replaces how clips are loaded (the resource loader's asynchronous load, or a test's). Empty restores the
    // default, which loads through the engine's audio output at once.
    void SetClipLoader(ClipLoader loader) { loader_ = std::move(loader); }

    // The manager's own object: it carries the music player and is the pool's parent. It is not drawn and takes
    // no presses, so it lives outside the canvas.
    Engine::Node& GameObject() { return *gameObject_; }

    // --- state ---
    float bgmVolumn = 1.0f;   // music volume, 1 or 0
    float soundVolumn = 1.0f; // sound volume, 1 or 0
    int32_t m_channel = 0;    // sounds holding a channel, never below 0
    // Clips whose players are never pooled nor reused (none in the game: every sound uses the pool).
    std::vector<std::string> m_specialAudioList;
    AudioSource musicAudioSource;
    Engine::Node* soundAudioSourcePool = nullptr;
    std::vector<std::unique_ptr<AudioSource>> soundAudioSourceList;

private:
    // The one place clips are loaded.
    void LoadClip(const std::string& path, ClipCallback onLoaded);
    AudioSource& TakePlayer(const std::string& assetName);
    void Release(AudioSource* player, bool needChannel);

    static inline MyAudioManager* instance_ = nullptr;

    std::unique_ptr<Engine::Node> gameObject_;
    // Players of special clips, outside the pool.
    std::vector<std::unique_ptr<AudioSource>> specialSources_;
    ClipLoader loader_;
    // Counts music requests, so a track that arrives after a newer request was made is not played.
    uint64_t musicRequest_ = 0;
    // Load callbacks and release timers hold it weakly and do nothing once the manager is gone.
    std::shared_ptr<bool> lifeline_ = std::make_shared<bool>(true);
    // The runtime it was made on; it leaves that runtime's output alone once another is current.
    Engine::Runtime* runtime_ = nullptr;
};

} // namespace Zembrin
