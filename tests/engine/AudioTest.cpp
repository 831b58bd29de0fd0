// Tests of the engine's audio: the WAV reader, clips by resource name, the muted backend's record and simulated
// clock, the SDL backend on the dummy driver, and the window host without an audio device.
#include "engine/core/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/Application.h"
#include "engine/core/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/RecordingAudio.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindowHost.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// Builds WAV files in memory, feeds them to the decoder, then plays clips from a temporary asset
// folder through the muted backend, the SDL backend and a whole window run. The muted backend
// takes its time from a variable that the tests set by hand, so ends and pauses are exact and need
// no waiting. A warning sink shared by the fixtures counts what is logged, and each backend's
// request history shows what it was asked to do. The audio driver is chosen through an environment
// variable, which has to be set before a device is opened.
#define ZEMBRIN_LEAK_CHECKS 1
#endif
#endif

namespace Zembrin::Engine {
namespace {

using Testing::TempFolder;

// --- WAV files built byte by byte ---

void Put16(std::string& out, uint32_t v) {
    // RIFF numbers are stored low byte first. A rate of 22050 is 0x5622, so its low half is
    // written as 0x22, 0x56. Bits above the sixteenth are dropped.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    // The low half goes first for the same reason: 1000 is written as E8 03 00 00.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Left alone, the fields describe a plain 16-bit mono PCM file without samples, so a test changes
// only what it is about. The optional fields are normally worked out from the others, and setting
// one makes the header contradict the rest of the file.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::optional<uint16_t> blockAlign; // default: channels * bits / 8
    bool extensible = false;            // the real format goes in the sub-format
    std::string before;                 // chunks placed before "fmt "
    bool withFormat = true;
    bool withData = true;
    std::string data;
    std::optional<uint32_t> dataSize; // default: the data's real size
};

std::string Wav(const WavLayout& layout) {
    // The form type belongs to the body because the RIFF size counts it, while the "RIFF" tag and
    // the size field itself are not counted.
    std::string body = "WAVE" + layout.before;
    if (layout.withFormat) {
        body += "fmt ";
        // A plain PCM format chunk has 16 bytes. The extensible one adds a 2-byte extension size
        // and 22 bytes of extension, which makes 40.
        Put32(body, layout.extensible ? 40 : 16);
        Put16(body, layout.extensible ? 0xFFFE : layout.format);
        Put16(body, layout.channels);
        Put32(body, layout.rate);
        // 16-bit mono gives 1 * 16 / 8 = 2 bytes a frame, and 8-bit stereo also gives 2. With no
        // channels it would give 0.
        const uint16_t align = layout.blockAlign.value_or(static_cast<uint16_t>(layout.channels * layout.bits / 8));
        // The byte rate uses the same block size, overridden or not: 22050 * 2 = 44100 for the
        // default layout. An overridden block size therefore still agrees with the byte rate and
        // disagrees only with channels and bits.
        Put32(body, layout.rate * align);
        Put16(body, align);
        Put16(body, layout.bits);
        if (layout.extensible) {
            // The 22 bytes are the valid bits (2), the channel mask (4) and the 16-byte
            // sub-format, whose first two bytes carry the real format number. The other 14 are
            // zeros here, so a reader has to go by those two bytes to accept the file.
            Put16(body, 22);
            Put16(body, layout.bits);
            Put32(body, 0);
            Put16(body, layout.format);
            body += std::string(14, '\0');
        }
    }
    if (layout.withData) {
        body += "data";
        // The declared size may differ from the bytes that follow, which is how a cut-off file is
        // imitated.
        Put32(body, layout.dataSize.value_or(static_cast<uint32_t>(layout.data.size())));
        body += layout.data;
    }
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string out;
    for (int16_t v : values) {
        // The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is written as 00
        // 80.
        Put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

std::span<const uint8_t> Bytes(const std::string& s) {
    // The span owns nothing and points into the string, so the string must outlive it. Callers
    // pass a named string, not the result of a call.
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(AudioClipTest, ReadsPcmInTheLayoutsTheGameAndCommonToolsWrite) {
    struct Case {
        const char* what;
        WavLayout layout;
        int channels;
        int rate;
        std::vector<int16_t> samples;
    };
    WavLayout mono16;
    // The values include both ends of the 16-bit range, so a sign or byte order mistake shows.
    mono16.data = Samples16({0, 1000, -32768, 32767});
    WavLayout stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    // The length is given because the second byte is zero, and a string made from the literal
    // alone would end there. 8-bit WAV samples are unsigned with silence at 128 and scale by 256:
    // 0xff gives (255 - 128) * 256 = 32512 and 0x40 gives (64 - 128) * 256 = -16384. Four bytes
    // make two stereo frames.
    stereo8.data = std::string("\x80\x00\xff\x40", 4);
    WavLayout extensible = mono16;
    extensible.extensible = true;
    WavLayout oddChunkFirst = mono16;
    // A chunk of odd length is padded to an even one; a reader that forgets the pad byte misses the format.
    oddChunkFirst.before = std::string("LIST\x03\x00\x00\x00"
                                       "abc\0",
                                       12);
    WavLayout truncated = mono16;
    truncated.dataSize = 1000; // claims more than the file holds: what is there is read
    WavLayout halfFrame = mono16;
    halfFrame.data += "\x01"; // a trailing byte that is not a whole sample is left out

    const Case cases[] = {
        {"16-bit mono", mono16, 1, 22050, {0, 1000, -32768, 32767}},
        {"8-bit stereo", stereo8, 2, 11025, {0, -32768, 32512, -16384}},
        {"extensible header", extensible, 1, 22050, {0, 1000, -32768, 32767}},
        {"odd chunk before the format", oddChunkFirst, 1, 22050, {0, 1000, -32768, 32767}},
        {"truncated data", truncated, 1, 22050, {0, 1000, -32768, 32767}},
        {"half a frame at the end", halfFrame, 1, 22050, {0, 1000, -32768, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::string file = Wav(c.layout);
        auto clip = AudioClip::DecodeWav(Bytes(file), "Audio/test", &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->name, "Audio/test");
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->samples, c.samples);
        // The sample count covers all channels, so it is divided by them first: the stereo case
        // holds 4 / 2 = 2 frames at 11025 a second.
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.samples.size()) / c.channels / c.rate);
    }
}

TEST(AudioClipTest, RefusesWhatItCannotPlayAndSaysWhy) {
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    // Starts from a layout with two good samples and lets the caller change it, so a refusal is
    // due to that change and not to some other defect in the file.
    auto with = [](auto change) {
        WavLayout layout;
        layout.data = Samples16({1, 2});
        change(layout);
        return Wav(layout);
    };
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE"},
        {"another RIFF kind",
         "RIFF\x04\x00\x00\x00"
         "AVI ",
         "not a RIFF WAVE"},
        {"no format chunk", with([](WavLayout& s) { s.withFormat = false; }), "no format chunk"},
        {"no data chunk", with([](WavLayout& s) { s.withData = false; }), "no data chunk"},
        {"floating point", with([](WavLayout& s) {
             s.format = 3;
             s.bits = 32;
         }),
         "not uncompressed PCM"},
        {"compressed in an extensible header", with([](WavLayout& s) {
             // The header's own format field then holds 0xFFFE, so the refused number 2 is found
             // only in the sub-format.
             s.extensible = true;
             s.format = 2;
         }),
         "not uncompressed PCM"},
        {"24-bit", with([](WavLayout& s) { s.bits = 24; }), "24-bit"},
        {"no channels", with([](WavLayout& s) {
             // The block size is set by hand because the calculated one would be 0, and the
             // refusal is meant to name the channels.
             s.channels = 0;
             s.blockAlign = 2;
         }),
         "0 channels"},
        {"absurd rate", with([](WavLayout& s) { s.rate = 1000; }), "rate of 1000"},
        {"block size disagrees", with([](WavLayout& s) { s.blockAlign = 4; }), "block size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(AudioClip::DecodeWav(Bytes(c.file), "x", &error), nullptr);
        // Only a fragment of the reason is compared, so the rest of the message can be reworded
        // freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// --- clips by resource name, and the record ---

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture
        // is destroyed. Messages of other kinds are ignored.
        Log::SetSink([this](LogKind kind, std::string_view message, std::string_view) {
            if (kind == LogKind::Warning) {
                warnings.emplace_back(message);
            }
        });
        std::filesystem::create_directories(folder / "Audio" / "Ball");
        WriteClip("Audio/short", 11025);       // 0.5 s
        WriteClip("Audio/Ball/sball_7", 2205); // 0.1 s
    }
    void TearDown() override { Log::SetSink(nullptr); }

    void WriteClip(const std::string& name, size_t frames) {
        WavLayout layout;
        // A 16-bit mono frame takes two bytes, so 11025 frames at the default rate of 22050 last
        // 0.5 s. The fill byte makes each sample 0x1010, which is not silence.
        layout.data = std::string(frames * 2, '\x10');
        Testing::WriteFile(folder / (name + ".wav"), Wav(layout));
    }

    // Copies the matching entries in the order they were made, so later requests don't disturb a
    // result already taken.
    std::vector<Audio::Record> Requests(Audio::Request kind) const {
        std::vector<Audio::Record> out;
        for (const auto& record : audio.History()) {
            if (record.request == kind) {
                out.push_back(record);
            }
        }
        return out;
    }

    // The folder and the clock value are declared before the backend, which is built from the
    // folder's path and reads the clock through this object. Members are destroyed in reverse, so
    // the folder also outlives the backend.
    TempFolder folder;
    double now = 0.0;
    RecordingAudio audio{folder.Path(), [this] { return now; }};
    std::vector<std::string> warnings;
};

TEST_F(AudioTest, AClipIsFoundByItsResourceNameAndDecodedOnce) {
    const AudioClipPtr ball = audio.LoadClip("Audio/Ball/sball_7");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->name, "Audio/Ball/sball_7");
    EXPECT_NEAR(ball->Length(), 0.1, 1e-9);
    // The pointers are compared, not the contents, so decoding the file a second time would fail
    // here.
    EXPECT_EQ(audio.LoadClip("Audio/Ball/sball_7"), ball) << "the second load is the same decoded clip";
    EXPECT_EQ(Requests(Audio::Request::LoadClip).size(), 2u) << "both loads are on the record";
}

TEST_F(AudioTest, NamesOutsideTheAssetFolderAndMissingClipsGiveNothingAndAreLoggedOnce) {
    // This file really exists beside the asset folder, so "../outside" cannot be turned down
    // merely because nothing is there.
    Testing::WriteFile(folder.Path().parent_path() / "outside.wav", Wav(WavLayout{}));
    for (const char* name :
         {"../outside", "/etc/passwd", "Audio\\short", "Audio//short", "Audio/./short", "", "Audio/missing"}) {
        SCOPED_TRACE(name);
        // Clearing per name makes the count below belong to that name alone, after it has been
        // asked for twice.
        warnings.clear();
        EXPECT_EQ(audio.LoadClip(name), nullptr);
        EXPECT_EQ(audio.LoadClip(name), nullptr);
        EXPECT_EQ(warnings.size(), 1u) << "one warning a name, however often it is asked for";
    }
    std::filesystem::remove(folder.Path().parent_path() / "outside.wav");
}

TEST_F(AudioTest, TheRecordHoldsNameLoopVolumeAndTimeWithVolumesKeptBetweenSilenceAndFull) {
    const AudioClipPtr clip = audio.LoadClip("Audio/short");
    now = 1.5;
    // A volume above 1 is recorded as 1, and the negative one for the music below as 0.
    audio.PlaySound(clip, false, 2.0f);
    now = 2.0;
    audio.PlayMusic(clip, true, -1.0f);
    // NaN is tested apart from the range because it compares false with both limits, and an
    // ordinary clamp would let it through.
    audio.SetMusicVolume(std::numeric_limits<float>::quiet_NaN());

    const auto sounds = Requests(Audio::Request::PlaySound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "Audio/short");
    EXPECT_FALSE(sounds[0].loop);
    EXPECT_EQ(sounds[0].volume, 1.0f);
    EXPECT_EQ(sounds[0].time, 1.5);
    EXPECT_NE(sounds[0].channel, Audio::NO_CHANNEL);
    const auto music = Requests(Audio::Request::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[0].volume, 0.0f);
    EXPECT_EQ(music[0].time, 2.0);
    EXPECT_EQ(audio.MusicVolume(), 0.0f) << "NaN counts as silence";
}

TEST_F(AudioTest, TheRecordKeepsTheNewestRequestsOnly) {
    const AudioClipPtr clip = audio.LoadClip("Audio/short");
    // Each round makes two requests, so with the first load there are 2 * MAX_RECORD + 21 and the
    // oldest must give way. The last round has i = MAX_RECORD + 9, which is the time expected of
    // the newest entry.
    for (size_t i = 0; i < Audio::MAX_RECORD + 10; ++i) {
        now = static_cast<double>(i);
        audio.Stop(audio.PlaySound(clip, false, 1.0f));
    }
    EXPECT_EQ(audio.History().size(), Audio::MAX_RECORD);
    EXPECT_EQ(audio.History().back().request, Audio::Request::Stop);
    EXPECT_EQ(audio.History().back().time, static_cast<double>(Audio::MAX_RECORD + 9));
}

TEST_F(AudioTest, TheMutedBackendPlaysASoundForItsLengthOnTheRuntimeClock) {
    const AudioClipPtr clip = audio.LoadClip("Audio/short");
    const Audio::Channel once = audio.PlaySound(clip, false, 1.0f);
    const Audio::Channel looping = audio.PlaySound(clip, true, 1.0f);
    EXPECT_NE(once, looping);
    now = 0.2;
    // The sound lasts 0.5 s and 0.2 s have been played, so 0.3 s remain. Resumed at 5.0 it must
    // end at 5.3, however long the pause was.
    audio.Pause(once);
    EXPECT_FALSE(audio.IsPlaying(once)) << "paused";
    now = 5.0;
    audio.Resume(once);
    now = 5.29;
    EXPECT_TRUE(audio.IsPlaying(once)) << "a pause holds the sound's place: 0.2 s played, 0.29 s more";
    now = 5.3;
    EXPECT_FALSE(audio.IsPlaying(once)) << "at its end";
    EXPECT_TRUE(audio.IsPlaying(looping)) << "a looping sound plays on";
    audio.Stop(looping);
    EXPECT_FALSE(audio.IsPlaying(looping));
    EXPECT_FALSE(audio.IsPlaying(Audio::NO_CHANNEL));
}

TEST_F(AudioTest, ANewTrackReplacesTheOldAndAnEndedTrackResumesFromItsStart) {
    const AudioClipPtr first = audio.LoadClip("Audio/short");
    const AudioClipPtr second = audio.LoadClip("Audio/Ball/sball_7");
    audio.PlayMusic(first, true, 1.0f);
    audio.PlayMusic(second, false, 0.5f);
    EXPECT_EQ(audio.MusicClip(), second);
    EXPECT_EQ(audio.MusicVolume(), 0.5f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    // The second track lasts 0.1 s, so the clock stands exactly at its end, and that already
    // counts as ended.
    now = 0.1;
    EXPECT_FALSE(audio.IsMusicPlaying()) << "a track that does not loop ends";
    // The restart happens at 0.1, so at 0.19 the track is 0.09 s in and has not reached its end
    // again.
    audio.ResumeMusic();
    now = 0.19;
    EXPECT_TRUE(audio.IsMusicPlaying()) << "resuming an ended track plays it again from its start";
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PlayMusic(nullptr, true, 1.0f);
    // After a null track there is nothing left to resume, so this must not bring the earlier track
    // back.
    audio.ResumeMusic();
    EXPECT_FALSE(audio.IsMusicPlaying()) << "a null track stops the music";
}

TEST_F(AudioTest, HandlesAreNeverSharedBetweenBackends) {
    RecordingAudio other(folder.Path(), [] { return 0.0; });
    const AudioClipPtr clip = audio.LoadClip("Audio/short");
    const Audio::Channel mine = audio.PlaySound(clip, true, 1.0f);
    // Both sounds loop, so the foreign one is certainly still playing in its own backend. The
    // first backend must answer false because the handle isn't its own, not because the sound has
    // ended.
    const Audio::Channel theirs = other.PlaySound(other.LoadClip("Audio/short"), true, 1.0f);
    EXPECT_NE(mine, theirs);
    EXPECT_FALSE(audio.IsPlaying(theirs));
    EXPECT_EQ(audio.PlaySound(nullptr, false, 1.0f), Audio::NO_CHANNEL);
}

// --- the SDL backend ---

// Sets SDL's audio driver for one test and puts the old one back.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            // The value is copied because the pointer from getenv may stop being valid once setenv
            // changes the variable.
            old_ = old;
        }
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        // A variable that was not set before is removed again, since leaving it empty would be a
        // different state.
        if (old_) {
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST_F(AudioTest, WithoutAnAudioDeviceTheSdlBackendDoesNotOpenAndSaysSoOnce) {
    ScopedAudioDriver driver("zembrin_no_such_driver");
    EXPECT_EQ(SdlAudio::Open(folder.Path(), [] { return 0.0; }), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AudioTest, TheSdlBackendPlaysPausesAndStopsOnTheDummyDevice) {
    ScopedAudioDriver driver("dummy");
    // The backend is declared after the driver guard, so it is destroyed first and closes its
    // device while the variable still has the test's value.
    auto sdl = SdlAudio::Open(folder.Path(), [] { return 0.0; });
    ASSERT_NE(sdl, nullptr) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_TRUE(sdl->HasDevice());
    const AudioClipPtr clip = sdl->LoadClip("Audio/short");
    const AudioClipPtr other = sdl->LoadClip("Audio/Ball/sball_7");

    sdl->PlayMusic(clip, true, 0.5f);
    EXPECT_TRUE(sdl->IsMusicPlaying());
    sdl->PauseMusic();
    EXPECT_FALSE(sdl->IsMusicPlaying());
    sdl->ResumeMusic();
    EXPECT_TRUE(sdl->IsMusicPlaying());

    // More looping sounds than the mixer starts with: the mixer grows, none is dropped, the music plays on.
    std::vector<Audio::Channel> sounds;
    // Going four past the starting number forces the mixer to grow while the music and the earlier
    // sounds are running.
    for (int i = 0; i < SdlAudio::START_CHANNELS + 4; ++i) {
        sounds.push_back(sdl->PlaySound(clip, true, 1.0f));
    }
    for (Audio::Channel sound : sounds) {
        EXPECT_TRUE(sdl->IsPlaying(sound));
    }
    EXPECT_TRUE(sdl->IsMusicPlaying());

    sdl->Pause(sounds[0]);
    EXPECT_FALSE(sdl->IsPlaying(sounds[0]));
    sdl->Resume(sounds[0]);
    EXPECT_TRUE(sdl->IsPlaying(sounds[0]));

    // A stopped sound's mixer channel goes to the next sound; the old handle must not reach the new sound.
    sdl->Stop(sounds[1]);
    EXPECT_FALSE(sdl->IsPlaying(sounds[1]));
    // This sound loops, so it can't end by itself before the checks on it. If it falls silent, the
    // old handle has reached it.
    const Audio::Channel next = sdl->PlaySound(other, true, 1.0f);
    EXPECT_TRUE(sdl->IsPlaying(next));
    sdl->Stop(sounds[1]);
    sdl->Pause(sounds[1]);
    EXPECT_TRUE(sdl->IsPlaying(next));
    EXPECT_FALSE(sdl->IsPlaying(sounds[1]));

    sdl->StopMusic();
    EXPECT_FALSE(sdl->IsMusicPlaying());
    // The helper reads the fixture's muted backend, which must have seen none of this.
    EXPECT_EQ(Requests(Audio::Request::PlaySound).size(), 0u) << "the SDL backend keeps a record of its own";
    size_t played = 0;
    for (const auto& record : sdl->History()) {
        played += record.request == Audio::Request::PlaySound ? 1 : 0;
    }
    // The extra one is the sound that took over the stopped one's place. The music has its own
    // kind of request and isn't counted.
    EXPECT_EQ(played, sounds.size() + 1);
}

// --- the window host ---

// Counts its frames and notes whether sound reached a device while it ran.
class CountingApp : public Application {
public:
    void OnCreate() override {}
    // The device is noted while the app runs because the window gives it up on closing, and asking
    // after the run would give false in any case.
    void OnStart() override { deviceAtStart = Runtime::Get().GetAudio().HasDevice(); }
    void OnUpdate() override { ++frames; }
    void OnPause(bool) override {}
    void OnDestroy() override {}
    int frames = 0;
    bool deviceAtStart = false;
};

class WindowAudioTest : public AudioTest {
protected:
    void SetUp() override {
        Statics::ResetAll(); // first: it also puts the log back to its default sink
        AudioTest::SetUp();
        RuntimeOptions options;
        options.assetDir = folder.Path();
        options.dataDir = folder / "data";
        // Settings from the environment are left out so that the machine running the tests can't
        // change the result.
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Runtime>(options);
        // The app reaches its audio through Runtime::Get(), so this runtime has to be the current
        // one before the window runs.
        runtime->MakeCurrent();
    }
    void TearDown() override {
        // The runtime goes first, while the log sink and the asset folder it was given still
        // exist. The base class removes the sink last.
        runtime.reset();
        Statics::ResetAll();
        AudioTest::TearDown();
    }
    int Run() {
        WindowOptions window;
        window.width = 90;
        window.height = 160;
        // The limit ends the window's loop without any input, and the tests expect exactly this
        // many updates.
        window.maxFrames = 3;
#ifdef ZEMBRIN_LEAK_CHECKS
        // The system's video and sound libraries that SDL loads for a window keep a few allocations of their own
        // past SDL_Quit and are unloaded before the leak check could name them; they are not the game's.
        __lsan::ScopedDisabler systemLibraries;
#endif
        return RunWindow(*runtime, app, window);
    }

    std::unique_ptr<Runtime> runtime;
    CountingApp app;
};

TEST_F(WindowAudioTest, TheGameRunsOnMutedWithoutAnAudioDevice) {
    ScopedAudioDriver driver("zembrin_no_such_driver");
    // Warnings from setting up are dropped so that the count covers the window run alone.
    warnings.clear();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_FALSE(app.deviceAtStart);
    size_t audioWarnings = 0;
    for (const std::string& warning : warnings) {
        // Only warnings that mention audio are counted, as opening a window may log others that
        // don't matter here.
        audioWarnings += warning.find("audio") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(audioWarnings, 1u) << "said once";
    runtime->GetAudio().PlaySound(runtime->GetAudio().LoadClip("Audio/short"), false, 1.0f);
    // The two entries are the load and the play just above, so the run itself left no requests in
    // this history.
    EXPECT_EQ(runtime->GetAudio().History().size(), 2u) << "the muted output still records";
}

TEST_F(WindowAudioTest, TheWindowPlaysOnTheDeviceAndHandsTheMutedOutputBackWhenItCloses) {
    ScopedAudioDriver driver("dummy");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_TRUE(app.deviceAtStart);
    EXPECT_FALSE(runtime->GetAudio().HasDevice()) << "the device closed with the window";
}

} // namespace
} // namespace Zembrin::Engine
