// The audio manager: the music player, the pool of sound players, the channel rule and the two settings.
#include "ui/MyAudioManager.h"
#include "ui/widgets/EventTriggerListener.h"

#include <algorithm>

#include "app/ConstData.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace Zembrin {
namespace {

// Plays one music track and a pool of short sounds through the current runtime's audio output.
// PlayMusic and PlaySound build a path and hand it to LoadClip; its callback, which may run at
// once or later, puts the clip on a player and starts it. A sound that does not loop also sets a
// timer, and Release then empties its player so that TakePlayer can hand it out again. The two
// volumes, the channel count and the player lists are shared by these steps, so callbacks first
// check through lifeline_ that the manager still exists.
Engine::Audio& Output() {
    return Engine::Runtime::Get().GetAudio();
}

// A stored setting is on when it holds 1, and when it was never stored.
float SettingVolume(const char* key) {
    // Only the exact value 1 means on: a stored 0 or 2 gives 0.0f, an absent key reads as 1 and
    // gives 1.0f.
    return Engine::Runtime::Get().Prefs().GetInt(key, 1) == 1 ? 1.0f : 0.0f;
}

} // namespace

// --- one player ---

bool MyAudioManager::AudioSource::IsPlaying() const {
    if (!clip) {
        return false;
    }
    return isMusic ? Output().IsMusicPlaying() : Output().IsPlaying(channel);
}

// Stopping first ends the old clip while its channel handle is still known, and clears the paused
// flag so the next Play starts the new clip instead of resuming. A null clip simply empties the
// player.
void MyAudioManager::AudioSource::SetClip(Engine::AudioClipPtr newClip) {
    Stop();
    clip = std::move(newClip);
}

void MyAudioManager::AudioSource::Play() {
    // An inactive player stays silent even with a clip set, which is why TakePlayer turns a reused
    // player's object on before it is played.
    if (!clip || !IsActive()) {
        return;
    }
    if (isMusic) {
        if (paused) {
            Output().ResumeMusic();
        } else {
            Output().PlayMusic(clip, loop, volume);
        }
    } else if (paused && channel != Engine::Audio::NO_CHANNEL) {
        Output().Resume(channel);
    } else {
        // A clip that is still on its channel is stopped before the handle is overwritten; after
        // that nothing here could reach the old sound.
        Output().Stop(channel);
        channel = Output().PlaySound(clip, loop, volume);
    }
    paused = false;
}

void MyAudioManager::AudioSource::Pause() {
    // The paused flag is set only for something that was really playing, because Play takes the
    // flag as leave to resume.
    if (!IsPlaying()) {
        return;
    }
    if (isMusic) {
        Output().PauseMusic();
    } else {
        Output().Pause(channel);
    }
    paused = true;
}

void MyAudioManager::AudioSource::Stop() {
    if (isMusic) {
        // There is one music output, so a music player without a clip leaves it alone.
        if (clip) {
            Output().StopMusic();
        }
    } else if (channel != Engine::Audio::NO_CHANNEL) {
        Output().Stop(channel);
        // Forgetting the handle keeps a later Stop or Play from acting on a channel this player no
        // longer holds.
        channel = Engine::Audio::NO_CHANNEL;
    }
    paused = false;
}

void MyAudioManager::AudioSource::SetVolume(float newVolume) {
    volume = newVolume;
    if (!clip) {
        return;
    }
    if (isMusic) {
        Output().SetMusicVolume(newVolume);
    } else {
        Output().SetVolume(channel, newVolume);
    }
}

void MyAudioManager::AudioSource::Deactivate() {
    Stop();
    if (gameObject) {
        gameObject->SetActive(false);
    }
}

// --- the manager ---

MyAudioManager::MyAudioManager() {
    instance_ = this;
    runtime_ = &Engine::Runtime::Get();
    // Buttons play their tap sound through the manager.
    EventTriggerListener::SetSoundPlayer([](std::string_view assetName, std::string_view bundleName) {
        // The instance is looked up at each tap, so the handler holds no pointer to a manager. The
        // zero at the end lets the sound run for its clip's own length.
        if (MyAudioManager* audio = MyAudioManager::Instance()) {
            audio->PlaySound(std::string(assetName), std::string(bundleName), false, false, 0);
        }
    });
    m_channel = 0;
    gameObject_ = std::make_unique<Engine::Node>("MyAudioManager");
    musicAudioSource.gameObject = gameObject_.get();
    musicAudioSource.isMusic = true;
    musicAudioSource.loop = true;
    soundAudioSourcePool = gameObject_.get();
    bgmVolumn = SettingVolume(ConstData::PLAYERPREFS_MUSIC);
    soundVolumn = SettingVolume(ConstData::PLAYERPREFS_SOUND);
}

MyAudioManager::~MyAudioManager() {
    // If a newer manager has already published itself, both the instance and the tap handler
    // belong to it and stay.
    if (instance_ == this) {
        instance_ = nullptr;
        EventTriggerListener::SetSoundPlayer(nullptr);
    }
    // Its players go with it. A runtime that was replaced in the meantime is not touched.
    if (Engine::Runtime::TryGet() == runtime_ && runtime_) {
        // The release timers were registered with this manager as their owner; they go before the
        // players they point to.
        runtime_->GetScheduler().KillOwner(this);
        musicAudioSource.Stop();
        for (auto& player : soundAudioSourceList) {
            player->Stop();
        }
        for (auto& player : specialSources_) {
            player->Stop();
        }
    }
}

void MyAudioManager::LoadClip(const std::string& path, ClipCallback onLoaded) {
    // With a loader set, the callback may come after this call returns, and may bring a null clip;
    // without one it runs before the return, or not at all when loading fails.
    if (loader_) {
        loader_(path, std::move(onLoaded));
        return;
    }
    // Clips load at once for now; the resource loader takes this over, decoding them off the main thread.
    if (Engine::AudioClipPtr clip = Output().LoadClip(path)) {
        onLoaded(std::move(clip));
    }
}

void MyAudioManager::PlayMusic(const std::string& assetName, const std::string& bundleName, bool isLoop) {
    // Each request takes the next number. If requests 1 and 2 are pending and clip 1 arrives last,
    // 1 no longer equals musicRequest_ (2) and the clip is dropped.
    const uint64_t request = ++musicRequest_;
    std::weak_ptr<bool> alive = lifeline_;
    LoadClip(bundleName + "/" + assetName, [this, alive, request, isLoop](Engine::AudioClipPtr clip) {
        // A track that arrives after a newer one was asked for would replace the newer one: it is dropped.
        if (alive.expired() || request != musicRequest_ || !clip) {
            return;
        }
        musicAudioSource.SetClip(std::move(clip));
        musicAudioSource.loop = isLoop;
        musicAudioSource.volume = bgmVolumn;
        musicAudioSource.Play();
        // This has to follow Play, since Pause ignores a player that is not playing. Pausing
        // rather than skipping Play lets ControlMusic(false) resume the track later.
        ControlMusic(bgmVolumn == 0.0f);
    });
}

void MyAudioManager::ControlMusic(bool bStop) {
    // Nothing happens when the track is already in the wanted state; calling Play on a running
    // track would start it over.
    const bool playing = musicAudioSource.IsPlaying();
    if (bStop && playing) {
        musicAudioSource.Pause();
    } else if (!bStop && !playing) {
        musicAudioSource.Play();
    }
}

void MyAudioManager::SetMusicVolume(float volumn) {
    bgmVolumn = volumn;
    musicAudioSource.SetVolume(volumn);
}

void MyAudioManager::PlaySound(const std::string& assetName, const std::string& bundleName, bool isLoop,
                               bool needChannel, float sceond) {
    // A muted sound is not even loaded.
    if (soundVolumn == 0.0f) {
        return;
    }
    if (needChannel) {
        if (m_channel >= MAX_CHANNELS) {
            return;
        }
        // The channel is taken at the request, before loading, so sounds still loading count too.
        // With m_channel at 3, a fourth request is dropped.
        ++m_channel;
    }
    std::weak_ptr<bool> alive = lifeline_;
    LoadClip(bundleName + "/" + assetName,
             [this, alive, assetName, isLoop, needChannel, sceond](Engine::AudioClipPtr clip) {
                 if (alive.expired() || !clip) {
                     return;
                 }
                 // The reference outlives later growth of the list, because the list holds
                 // pointers and the players themselves do not move.
                 AudioSource& player = TakePlayer(assetName);
                 // The length has to be read before the clip is moved into the player.
                 const double length = clip->Length();
                 player.SetClip(std::move(clip));
                 player.loop = isLoop;
                 player.volume = soundVolumn;
                 player.Play();
                 if (!isLoop) {
                     // With sceond 0 a clip of 1.5 seconds is released after 1.5; with sceond 0.5
                     // it is cut off after 0.5, as Release stops it.
                     const float delay = sceond > 0.0f ? sceond : static_cast<float>(length);
                     AudioSource* released = &player;
                     Engine::Runtime::Get().GetScheduler().DelayedCall(
                         delay,
                         [this, alive, released, needChannel] {
                             if (!alive.expired()) {
                                 Release(released, needChannel);
                             }
                         },
                         this);
                 }
             });
}

MyAudioManager::AudioSource& MyAudioManager::TakePlayer(const std::string& assetName) {
    const bool special =
        std::find(m_specialAudioList.begin(), m_specialAudioList.end(), assetName) != m_specialAudioList.end();
    if (!special) {
        for (auto& player : soundAudioSourceList) {
            if (player->IsFree()) {
                // Being active already makes the player not free, so no other sound can take it
                // before its clip is set.
                player->gameObject->SetActive(true);
                return *player;
            }
        }
    }
    auto player = std::make_unique<AudioSource>();
    player->gameObject = soundAudioSourcePool->CreateChild(assetName);
    auto& list = special ? specialSources_ : soundAudioSourceList;
    list.push_back(std::move(player));
    return *list.back();
}

void MyAudioManager::Release(AudioSource* player, bool needChannel) {
    if (needChannel) {
        m_channel = std::max(0, m_channel - 1);
    }
    // A player is free only without a clip and inactive, so both calls are needed to return it to
    // the pool.
    player->SetClip(nullptr);
    player->Deactivate();
    // A special clip's player is never used again: it goes, rather than pile up under the pool.
    auto special = std::find_if(specialSources_.begin(), specialSources_.end(),
                                [player](const auto& owned) { return owned.get() == player; });
    if (special != specialSources_.end()) {
        // The node is detached while the player that points to it still exists; erasing the entry
        // destroys the player, and the node follows at the end of the block.
        const std::unique_ptr<Engine::Node> gone = player->gameObject->Detach();
        specialSources_.erase(special);
    }
}

void MyAudioManager::SetSoundVolume(float volumn) {
    soundVolumn = volumn;
    for (auto& player : soundAudioSourceList) {
        // Idle players need no update: PlaySound gives them the current volume when they next
        // start.
        if (player->clip && player->IsActive()) {
            player->SetVolume(volumn);
        }
    }
}

void MyAudioManager::LoopSoundControl(bool pause) {
    for (auto& player : soundAudioSourceList) {
        if (!player->clip || !player->IsActive() || !player->loop) {
            continue;
        }
        if (pause) {
            player->Pause();
        } else if (!player->IsPlaying()) {
            // Starting one that still plays would throw it back to its beginning.
            player->Play();
        }
    }
}

void MyAudioManager::CloseAllSound() {
    for (auto& player : soundAudioSourceList) {
        // Keeping the clip means the player is not free yet, so a release timer still pending
        // cannot hit a player that another sound has taken over.
        player->Deactivate();
    }
}

} // namespace Zembrin
