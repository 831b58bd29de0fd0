// Tests of the audio manager: the two settings, the music player, the pool of sound players and the channel
// rule, all on the muted output that records what was played; the lobby music at start; and a check that every
// clip the game names is a WAV file under assets/Audio.
#include "ui/MyAudioManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/TestReset.h"
#include "engine/core/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/RecordingAudio.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

using Engine::Audio;

// Holds the one manager under test and the runtime it plays through. Tests act on the manager and
// then read the recording output's history, which lists each request in order, or the players in
// the manager's own pool. Time passes only through Advance, so a sound is released exactly when a
// test lets it be.
class MyAudioManagerTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        // The manager is made without arguments, so the runtime whose settings and output it uses
        // has to be the current one first.
        runtime->MakeCurrent();
    }
    void TearDown() override {
        // The manager goes before the runtime, because its players still refer to the runtime's
        // nodes and audio output.
        manager.reset();
        Testing::RuntimeTest::TearDown();
    }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    MyAudioManager& Make() {
        // On a second call the new manager is built before the assignment destroys the old one, so
        // for a moment both exist.
        manager = std::make_unique<MyAudioManager>();
        return *manager;
    }
    // The cast is unchecked: it holds only as long as the test runtime is made with the recording
    // output.
    Engine::RecordingAudio& Output() { return static_cast<Engine::RecordingAudio&>(runtime->GetAudio()); }
    // The names of the clips asked of the output by one kind of request, in order.
    std::vector<std::string> Names(Audio::Request kind) {
        std::vector<std::string> out;
        for (const auto& record : Output().History()) {
            if (record.request == kind) {
                out.push_back(record.name);
            }
        }
        return out;
    }
    std::vector<Audio::Request> Requests() {
        std::vector<Audio::Request> out;
        for (const auto& record : Output().History()) {
            out.push_back(record.request);
        }
        return out;
    }
    // Runs frames until `seconds` of game time have passed (release timers run on the scheduler).
    void Advance(double seconds) {
        // Rounding up makes sure that at least the asked time passes. At 60 frames a second, 0.05
        // s is 3 frames.
        const int frames = static_cast<int>(std::ceil(seconds * gameFrame.Rate()));
        gameFrame.Frames(frames);
    }
    static size_t FreePlayers(const MyAudioManager& audio) {
        size_t free = 0;
        // Only pooled players are counted. A special clip's player is not in this list and has to
        // be found through the children of the manager's object.
        for (const auto& player : audio.soundAudioSourceList) {
            free += player->IsFree() ? 1 : 0;
        }
        return free;
    }

    std::unique_ptr<MyAudioManager> manager;
    Testing::GameFrame gameFrame;
};

TEST_F(MyAudioManagerTest, TheTwoSettingsAreReadFromTheStoreAndOnlyOneMeansOn) {
    struct Case {
        const char* what;
        // An empty value leaves the key out of the store, which is not the same as storing 0.
        std::optional<int> music;
        std::optional<int> sound;
        float bgm;
        float effects;
    };
    // A missing key counts as on. A stored value is on only if it is exactly 1, so both 2 and -1
    // give volume 0.
    const Case cases[] = {
        {"never stored", std::nullopt, std::nullopt, 1, 1},
        {"music off", 0, 1, 0, 1},
        {"sounds off", 1, 0, 1, 0},
        {"a value other than 1", 2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives each case, so it is emptied to keep one case's values out of the
        // next. It has to be filled before Make, since the settings are read when the manager is
        // created.
        runtime->Prefs().DeleteAll();
        if (c.music) {
            runtime->Prefs().SetInt(ConstData::PLAYERPREFS_MUSIC, *c.music);
        }
        if (c.sound) {
            runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SOUND, *c.sound);
        }
        MyAudioManager& audio = Make();
        EXPECT_EQ(audio.bgmVolumn, c.bgm);
        EXPECT_EQ(audio.soundVolumn, c.effects);
        EXPECT_EQ(audio.m_channel, 0);
        EXPECT_TRUE(audio.soundAudioSourceList.empty());
        EXPECT_EQ(audio.soundAudioSourcePool, &audio.GameObject()) << "the manager's object is the pool's parent";
    }
}

TEST_F(MyAudioManagerTest, TheInstanceIsPublishedAtCreationAndWithdrawnWithTheManager) {
    // Nothing may be published before the first manager, so this also checks that no earlier test
    // left an instance behind.
    EXPECT_EQ(MyAudioManager::Instance(), nullptr);
    MyAudioManager& audio = Make();
    EXPECT_EQ(MyAudioManager::Instance(), &audio);
    manager.reset();
    EXPECT_EQ(MyAudioManager::Instance(), nullptr);
}

TEST_F(MyAudioManagerTest, AMutedSoundIsNeverLoadedNorPlayed) {
    runtime->Prefs().SetInt(ConstData::PLAYERPREFS_SOUND, 0);
    MyAudioManager& audio = Make();
    audio.PlaySound("daub");
    // The last argument asks for one of the limited channels. The volume is checked before that
    // and before loading, so a muted request leaves no trace at all.
    audio.PlaySound("sound_button", MyAudioManager::AUDIO_FOLDER, false, true);
    EXPECT_TRUE(Output().History().empty());
    EXPECT_TRUE(audio.soundAudioSourceList.empty());
    EXPECT_EQ(audio.m_channel, 0) << "a muted sound takes no channel either";

    audio.SetSoundVolume(1);
    audio.PlaySound("daub");
    EXPECT_EQ(Names(Audio::Request::PlaySound), std::vector<std::string>{"Audio/daub"});
    audio.SetSoundVolume(0);
    audio.PlaySound("reward");
    // The load history still holds only the first clip, so "reward" was turned away before the
    // output was asked for it.
    EXPECT_EQ(Names(Audio::Request::LoadClip), std::vector<std::string>{"Audio/daub"})
        << "turned off in the settings: nothing more is loaded";
}

TEST_F(MyAudioManagerTest, AMusicChangeReplacesTheTrackOnTheOnePlayer) {
    MyAudioManager& audio = Make();
    audio.PlayMusic("bgm_lobby_classic");
    audio.PlayMusic("bgm_classic");
    ASSERT_NE(Output().MusicClip(), nullptr);
    EXPECT_EQ(Output().MusicClip()->name, "Audio/bgm_classic");
    EXPECT_TRUE(Output().IsMusicPlaying());
    EXPECT_EQ(Output().MusicVolume(), 1.0f);
    // Both tracks were started in turn, yet the output holds a single music clip: the second start
    // replaces the first without a separate stop.
    EXPECT_EQ(Names(Audio::Request::PlayMusic),
              (std::vector<std::string>{"Audio/bgm_lobby_classic", "Audio/bgm_classic"}));
    const auto& last = Output().History().back();
    EXPECT_EQ(last.request, Audio::Request::PlayMusic);
    EXPECT_TRUE(last.loop);
    EXPECT_TRUE(audio.soundAudioSourceList.empty()) << "music never takes a sound player";
}

TEST_F(MyAudioManagerTest, MusicOffAtStartLoadsTheTrackPausedAndTurningItOnLeavesItPausedUntilTheNextTrack) {
    runtime->Prefs().SetInt(ConstData::PLAYERPREFS_MUSIC, 0);
    MyAudioManager& audio = Make();
    audio.PlayMusic("bgm_lobby_classic");
    // With music off the track is still loaded and started, then paused at once. The output thus
    // has a current track, only a silent one.
    EXPECT_EQ(Requests(), (std::vector<Audio::Request>{Audio::Request::LoadClip, Audio::Request::PlayMusic,
                                                       Audio::Request::PauseMusic}));
    EXPECT_FALSE(Output().IsMusicPlaying());

    audio.SetMusicVolume(1);
    EXPECT_EQ(Output().MusicVolume(), 1.0f);
    EXPECT_FALSE(Output().IsMusicPlaying()) << "the volume changes, the track stays paused";

    // The next track is started with the volume now at 1, so this time no pause follows.
    audio.PlayMusic("bgm_lobby_uk90");
    EXPECT_TRUE(Output().IsMusicPlaying());
    EXPECT_EQ(Output().MusicClip()->name, "Audio/bgm_lobby_uk90");
}

TEST_F(MyAudioManagerTest, MusicTurnedOffInTheSettingsRunsOnAtVolumeZeroAndControlMusicPausesAndResumes) {
    MyAudioManager& audio = Make();
    audio.PlayMusic("bgm_uk90");
    // Turning music off during a track only sets the volume to 0, whereas music that is off when a
    // track starts gets that track paused.
    audio.SetMusicVolume(0);
    EXPECT_TRUE(Output().IsMusicPlaying());
    EXPECT_EQ(Output().MusicVolume(), 0.0f);

    audio.ControlMusic(true);
    EXPECT_FALSE(Output().IsMusicPlaying());
    // The second pause finds the track already paused and must not reach the output, so the
    // history holds one PauseMusic although two were asked for.
    audio.ControlMusic(true);
    audio.ControlMusic(false);
    EXPECT_TRUE(Output().IsMusicPlaying());
    EXPECT_EQ(Names(Audio::Request::PlayMusic).size(), 1u) << "resumed, not started again";
    const auto requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), Audio::Request::PauseMusic), 1)
        << "pausing a paused track does nothing";
}

TEST_F(MyAudioManagerTest, ThePoolGrowsToTheMostSoundsAtOnceAndReusesFreePlayers) {
    MyAudioManager& audio = Make();
    audio.PlaySound("daub");
    // The first player still holds its clip and is therefore not free, so the second call has to
    // make another one.
    audio.PlaySound("daub");
    ASSERT_EQ(audio.soundAudioSourceList.size(), 2u) << "two identical sounds at once use two players";
    EXPECT_EQ(audio.GameObject().ChildCount(), 2u);
    EXPECT_EQ(audio.GameObject().Child(0)->Name(), "daub") << "a player is named after the clip it was made for";
    EXPECT_EQ(FreePlayers(audio), 0u);

    const double daub = Output().LoadClip("Audio/daub")->Length();
    // Releases run on frame time, so a little more than the clip's length is given for the last
    // frame to pass the timer.
    Advance(daub + 0.05);
    EXPECT_EQ(FreePlayers(audio), 2u) << "both ended: two free players";
    EXPECT_EQ(Output().LiveSounds(), 0u);

    // The pool is searched from the front, so of two free players the one at index 0 is taken. It
    // keeps its node, which is why the pointer is still good after the next sound.
    Engine::Node* first = audio.soundAudioSourceList[0]->gameObject;
    audio.PlaySound("reward");
    EXPECT_EQ(audio.soundAudioSourceList.size(), 2u) << "a free player is reused";
    EXPECT_TRUE(first->ActiveSelf()) << "the first free player is taken and made active";
    EXPECT_EQ(audio.soundAudioSourceList[0]->clip->name, "Audio/reward");
    EXPECT_TRUE(Output().IsPlaying(audio.soundAudioSourceList[0]->channel));
}

TEST_F(MyAudioManagerTest, AtMostThreeChannelSoundsPlayAndAReleaseGivesItsChannelBack) {
    MyAudioManager& audio = Make();
    // Each accepted call raises m_channel by one. The fourth finds it at 3 and ends there, without
    // a player or a play request.
    for (int i = 0; i < 4; ++i) {
        audio.PlaySound("sound_button", MyAudioManager::AUDIO_FOLDER, false, true);
    }
    EXPECT_EQ(audio.m_channel, 3);
    EXPECT_EQ(Names(Audio::Request::PlaySound).size(), 3u) << "the fourth found no channel and is dropped";

    audio.PlaySound("daub");
    EXPECT_EQ(Names(Audio::Request::PlaySound).size(), 4u) << "a sound without a channel is not held back";

    // The three sounds began together and end together, so the count falls from 3 to 0, and the
    // next channel sound brings it to 1.
    Advance(Output().LoadClip("Audio/sound_button")->Length() + 0.05);
    EXPECT_EQ(audio.m_channel, 0);
    audio.PlaySound("sound_button", MyAudioManager::AUDIO_FOLDER, false, true);
    EXPECT_EQ(audio.m_channel, 1);
}

TEST_F(MyAudioManagerTest, AClipThatCannotBeLoadedPlaysNothingAndKeepsTheChannelItTook) {
    MyAudioManager& audio = Make();
    audio.PlaySound("no_such_clip", MyAudioManager::AUDIO_FOLDER, false, true);
    audio.PlayMusic("no_such_track");
    EXPECT_TRUE(Names(Audio::Request::PlaySound).empty());
    EXPECT_TRUE(Names(Audio::Request::PlayMusic).empty());
    // No player is made until a clip has arrived, so a failed load leaves the pool empty.
    EXPECT_TRUE(audio.soundAudioSourceList.empty());
    Advance(1);
    EXPECT_EQ(audio.m_channel, 1);
}

TEST_F(MyAudioManagerTest, AGivenTimeReleasesThePlayerEarlierThanTheClipsLength) {
    MyAudioManager& audio = Make();
    // The last argument replaces the clip's length as the release time. The next line makes sure
    // the clip runs for over a second, so a release within 0.6 s can only come from the given 0.5.
    audio.PlaySound("slots_spin", MyAudioManager::AUDIO_FOLDER, false, false, 0.5f);
    ASSERT_GT(Output().LoadClip("Audio/slots_spin")->Length(), 1.0);
    // The channel is noted while the sound plays, so that the output can still be asked about it
    // after the player is released.
    const Audio::Channel channel = audio.soundAudioSourceList[0]->channel;
    Advance(0.4);
    EXPECT_EQ(FreePlayers(audio), 0u);
    Advance(0.2);
    EXPECT_EQ(FreePlayers(audio), 1u);
    EXPECT_FALSE(Output().IsPlaying(channel)) << "a released player is silent";
}

TEST_F(MyAudioManagerTest, ClosedPlayersKeepTheirClipsUntilTheirReleaseSoTheyAreNotReusedBefore) {
    MyAudioManager& audio = Make();
    audio.PlaySound("reward");
    // Closing silences and deactivates the player but leaves its clip and its release timer alone.
    // A player is free only once its clip is gone, so being inactive is not enough for reuse.
    audio.CloseAllSound();
    const auto& closed = *audio.soundAudioSourceList[0];
    EXPECT_FALSE(closed.IsActive());
    EXPECT_NE(closed.clip, nullptr);
    EXPECT_FALSE(Output().IsPlaying(closed.channel)) << "a closed player is silent";

    audio.PlaySound("daub");
    EXPECT_EQ(audio.soundAudioSourceList.size(), 2u) << "the closed player still holds its clip";
    // Waiting for the first clip's length frees both players, which relies on "daub" ending within
    // that same time.
    Advance(Output().LoadClip("Audio/reward")->Length() + 0.05);
    EXPECT_EQ(FreePlayers(audio), 2u);
}

TEST_F(MyAudioManagerTest, LoopingSoundsArePausedAndStartedTogetherAndKeepTheirPlayers) {
    MyAudioManager& audio = Make();
    // The third argument makes the sound loop. The second sound plays once and serves as the
    // control: it must go on while the looping one is paused.
    audio.PlaySound("slots_spin", MyAudioManager::AUDIO_FOLDER, true);
    audio.PlaySound("reward");
    const Audio::Channel looping = audio.soundAudioSourceList[0]->channel;
    const Audio::Channel once = audio.soundAudioSourceList[1]->channel;

    audio.LoopSoundControl(true);
    EXPECT_FALSE(Output().IsPlaying(looping));
    EXPECT_TRUE(Output().IsPlaying(once)) << "only looping sounds are paused";
    audio.LoopSoundControl(false);
    EXPECT_TRUE(Output().IsPlaying(looping));
    // Two play requests for two sounds: a restart of the looping one would have added a third.
    EXPECT_EQ(Names(Audio::Request::PlaySound).size(), 2u) << "resumed where it was, not started again";

    // Ten seconds are enough for "reward" to end and free its player, so the one player still in
    // use is the looping one.
    Advance(10);
    EXPECT_TRUE(Output().IsPlaying(looping)) << "a looping sound is never released";
    EXPECT_EQ(FreePlayers(audio), 1u);
}

TEST_F(MyAudioManagerTest, TheSoundVolumeReachesEveryActivePlayerThatHoldsAClip) {
    MyAudioManager& audio = Make();
    audio.PlaySound("slots_spin", MyAudioManager::AUDIO_FOLDER, true);
    audio.PlaySound("daub");
    // This player keeps its clip but is no longer active, so it fails one of the two conditions
    // for receiving a new volume and stays at 1.
    audio.soundAudioSourceList[1]->Deactivate();
    audio.SetSoundVolume(0);
    EXPECT_EQ(Output().Volume(audio.soundAudioSourceList[0]->channel), 0.0f);
    EXPECT_EQ(audio.soundAudioSourceList[1]->volume, 1.0f) << "an inactive player is left as it was";
}

TEST_F(MyAudioManagerTest, SpecialClipsGetAPlayerOfTheirOwnThatGoesWhenReleased) {
    MyAudioManager& audio = Make();
    audio.m_specialAudioList = {"daub"};
    // An ordinary sound is played out first, so that a free pooled player is at hand when the
    // special clip asks for one.
    audio.PlaySound("reward");
    Advance(Output().LoadClip("Audio/reward")->Length() + 0.05);
    audio.PlaySound("daub");
    EXPECT_EQ(audio.soundAudioSourceList.size(), 1u) << "a special clip's player is not pooled";
    EXPECT_TRUE(audio.soundAudioSourceList[0]->IsFree()) << "and the free pooled player is not taken";
    // The two children are the pooled player and the special one. After its release the special
    // player's node is removed, while a pooled player's node would stay for reuse.
    EXPECT_EQ(audio.GameObject().ChildCount(), 2u);
    Advance(Output().LoadClip("Audio/daub")->Length() + 0.05);
    EXPECT_EQ(audio.GameObject().ChildCount(), 1u);
}

// The resource loader answers in a later frame; the manager must cope with clips that come late.
TEST_F(MyAudioManagerTest, ClipsThatArriveLateNeitherReplaceANewerTrackNorReachAManagerThatIsGone) {
    MyAudioManager& audio = Make();
    std::vector<std::pair<std::string, MyAudioManager::ClipCallback>> pending;
    // This loader answers nothing by itself. It keeps each path and callback, so the test decides
    // when, and in which order, the clips arrive.
    audio.SetClipLoader([&pending](const std::string& path, MyAudioManager::ClipCallback done) {
        pending.emplace_back(path, std::move(done));
    });
    audio.PlayMusic("bgm_lobby_classic");
    audio.PlayMusic("bgm_classic");
    ASSERT_EQ(pending.size(), 2u);
    // The answers come in reverse: the newer track first, then the older one. The late clip must
    // be dropped, because it no longer belongs to the last request.
    pending[1].second(runtime->GetAudio().LoadClip(pending[1].first));
    pending[0].second(runtime->GetAudio().LoadClip(pending[0].first));
    EXPECT_EQ(Output().MusicClip()->name, "Audio/bgm_classic") << "the track asked for last stays on";

    audio.PlaySound("daub");
    ASSERT_EQ(pending.size(), 3u);
    // The queued callback outlives the manager. Calling it must find that the manager is gone and
    // do nothing, neither reaching for its players nor starting the sound.
    manager.reset();
    pending[2].second(runtime->GetAudio().LoadClip(pending[2].first));
    EXPECT_TRUE(Names(Audio::Request::PlaySound).empty());
}

TEST_F(MyAudioManagerTest, TheGameMakesTheManagerAtCreationAndPlaysTheLobbyMusicLoopingAtStart) {
    Main game;
    Engine::Runner runner(*runtime, game);
    // The manager is not made through Make here: the game creates it in its own create step. Music
    // waits for the start step, so the history has no PlayMusic in between.
    runner.Create();
    ASSERT_NE(MyAudioManager::Instance(), nullptr) << "published before the start step";
    EXPECT_TRUE(Names(Audio::Request::PlayMusic).empty());
    runner.Start();
    ASSERT_EQ(Names(Audio::Request::PlayMusic), std::vector<std::string>{"Audio/bgm_lobby_classic"});
    EXPECT_TRUE(Output().History().back().loop);
    EXPECT_TRUE(Output().IsMusicPlaying());
    for (int i = 0; i < 60; ++i) {
        runner.Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(Output().IsMusicPlaying()) << "the game runs on, the music loops";
}

// --- the clips themselves ---

std::filesystem::path SourceRoot() {
    // The sources are expected beside the asset folder. The path must not end in a separator,
    // since parent_path would then give back the asset folder itself.
    return std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR).parent_path();
}

// Every clip of the game's design: the music, the effects, the spoken calls, and the ball numbers up to 90.
std::set<std::string> DesignedClips() {
    // These are listed by hand because some names are never written out in a call, and the scan of
    // the code cannot see those. With the ball numbers the set holds 30 + 90 = 120 names.
    std::set<std::string> names = {
        "bgm_lobby_classic",
        "bgm_lobby_uk90",
        "bgm_classic",
        "bgm_uk90",
        "sound_button",
        "Ready",
        "Go",
        "sound_ballmove",
        "daub",
        "sound_badcall",
        "mini_element",
        "sound_bingo",
        "voice_bingo",
        "sound_house",
        "sound_line",
        "voice_jackpot",
        "robot_bingo",
        "robot_jackpot",
        "voice_roundover",
        "prop_fly",
        "prop_down",
        "payouts_yanhua",
        "jinbi_fly",
        "reward",
        "spin",
        "slots_spin",
        "slots_stop",
        "slots_reward",
        "slots_reward_fly",
        "bubble_click",
    };
    for (int number = 1; number <= 90; ++number) {
        // The numbers carry no leading zeros: the names run from Ball/sball_1 to Ball/sball_90.
        names.insert("Ball/sball_" + std::to_string(number));
    }
    return names;
}

// The literal clip names the game's code passes to PlaySound and PlayMusic.
std::set<std::string> NamedInCode() {
    // The second group is the clip name. Only a literal right after the bracket matches, with
    // spaces or a line break allowed before it; a name held in a variable or put together at run
    // time is passed over.
    static const std::regex call(R"(Play(Sound|Music)\(\s*"([^"]+)\")");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceRoot() / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The text needs a variable of its own, because the regex iterators below point into it
        // for as long as the loop runs.
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            names.insert((*it)[2].str());
        }
    }
    return names;
}

TEST(AudioAssetsTest, EveryClipTheGameNamesIsAPlayableWavUnderAssetsAudio) {
    const std::filesystem::path assets = ZEMBRIN_DEFAULT_ASSET_DIR;
    std::set<std::string> names = DesignedClips();
    const std::set<std::string> inCode = NamedInCode();
    // A scan that matched nothing would leave only the hand-written list and still pass, so one
    // call known to exist must be among the results.
    EXPECT_TRUE(inCode.count("bgm_lobby_classic")) << "the scan of the code finds the calls";
    // Names found in both places are checked once, as the set drops duplicates.
    names.insert(inCode.begin(), inCode.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto file = Audio::ClipFile(assets, std::string(MyAudioManager::AUDIO_FOLDER) + "/" + name);
        // A missing or unreadable file ends the test at that name, while a wrong length or format
        // is noted and the remaining clips are still checked.
        ASSERT_TRUE(file);
        std::string error;
        const auto clip = Engine::AudioClip::LoadWavFile(*file, name, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_GT(clip->Length(), 0.03) << "long enough to be heard";
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 22050);
    }
}

TEST(AudioAssetsTest, TheMusicTracksLoopWithoutAClickAtTheSeam) {
    for (const char* name : {"bgm_lobby_classic", "bgm_lobby_uk90", "bgm_classic", "bgm_uk90"}) {
        SCOPED_TRACE(name);
        const auto clip = Engine::AudioClip::LoadWavFile(
            std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Audio" / (std::string(name) + ".wav"), name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->Length(), 8.0);
        EXPECT_LE(clip->Length(), 16.5);
        // The jump from the last sample back to the first is no bigger than the track's largest step inside.
        const auto& s = clip->samples;
        // The clips are mono, so neighbouring samples follow each other in time and their
        // difference is a real step of the wave. If the largest step inside were 900, a jump of
        // 901 from the end back to the start would fail.
        int largest = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
    }
}

} // namespace
} // namespace Zembrin
