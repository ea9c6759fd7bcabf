/*
 * Checks clips, sources, the mixer and the output device against small WAV files that the tests
 * write themselves. The fixture points the content root at a folder of its own, and the harness
 * advances time in frames of 1/60 second, so play times can be worked out exactly: a clip of 0.25
 * s lasts 15 frames. Most tests run on the null backend, which keeps the same account of what is
 * playing as a device would. The clip cache, the play history, the content root and the log
 * listener are shared by the whole process, so set-up and tear-down reset or restore them. The
 * last group opens SDL's dummy driver, or fails to open one on purpose.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Writes a mono 16-bit WAV of `seconds` of silence.
void WriteWav(const std::filesystem::path& path, double seconds, int rate = 16000, int channels = 1) {
    // A frame is one sample for each channel: 0.25 s at 16000 Hz is 4000 frames, or 8000 bytes in
    // mono. Rounding avoids losing a frame when the product falls just short of a whole number.
    std::uint32_t frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    std::uint32_t bytes = frames * 2u * channels;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples: 8036 for the 8000 bytes above.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // Size of the format chunk that follows, and then tag 1 for plain PCM.
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(rate);
    // Bytes per second, 32000 for 16000 Hz mono, followed by the bytes of one frame.
    u32(rate * 2u * channels);
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    std::vector<char> zeros(bytes, 0);
    f.write(zeros.data(), bytes);
}

// A content folder of its own with a few clips, on the null backend.
class AudioTest : public ::testing::Test {
protected:
    // The old content root is saved first so that TearDown can put it back. The process id in the
    // folder name keeps test processes running side by side apart.
    void SetUp() override {
        _oldContent = Resources::ContentRoot();
        _dir = std::filesystem::temp_directory_path() / ("velloran_audio_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "sound");
        WriteWav(_dir / "sound" / "sfx_click.wav", 0.25);
        WriteWav(_dir / "sound" / "bgm.wav", 2.0, 44100, 2);
        Resources::SetContentRoot(_dir);
        // Clips are cached by name, so one of the same name loaded earlier from another folder
        // would be returned in place of the new file.
        AudioClip::ClearCache();
        Audio::ClearHistory();
        Log::SetListener([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) Errors.emplace_back(line);
        });
    }
    // The listener captures the fixture and has to go before the fixture does. The cache is
    // emptied as well, so that no clip from the deleted folder is found later.
    void TearDown() override {
        Log::SetListener(nullptr);
        AudioClip::ClearCache();
        Resources::SetContentRoot(_oldContent);
        std::filesystem::remove_all(_dir);
    }

    // Tests get a plain pointer and do not delete it; the source belongs to its game object.
    AudioSource* NewSource(const char* name = "player") {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }

    // Frames(n) on this harness advances the engine by n frames of 1/60 second.
    testing_support::Harness Frames;
    std::vector<std::string> Errors;

private:
    std::filesystem::path _dir, _oldContent;
};

// Two files of different rate and channel count show that the length is counted in frames and not
// in bytes: the stereo clip has 4 bytes for each frame, the mono one 2.
TEST_F(AudioTest, ClipLengthIsKnownWithoutADevice) {
    ASSERT_EQ(Audio::Current(), Audio::Backend::Null);
    auto click = AudioClip::Load("sfx_click");
    auto music = AudioClip::Load("bgm");
    EXPECT_NEAR(click->Length(), 0.25f, 1e-4);
    EXPECT_NEAR(music->Length(), 2.0f, 1e-4) << "stereo 44.1 kHz";
    EXPECT_FALSE(click->IsSilent());
    // Compares the pointers, so the second load must return the very same clip.
    EXPECT_EQ(click, AudioClip::Load("sfx_click")) << "cached by name";
    EXPECT_TRUE(Errors.empty());
}

// What SDL's decoder makes of a file: its length in seconds, or nothing when it refuses the file.
std::optional<float> DecodedLength(const std::filesystem::path& path) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &bytes)) return std::nullopt;
    SDL_FreeWAV(buffer);
    // Uses the decoded format, not the one in the file, because the byte count is the decoder's
    // too. For 16-bit mono, 8000 bytes / 2 / 16000 Hz gives 0.25 s.
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    return static_cast<float>(static_cast<double>(bytes) / frameBytes / spec.freq);
}

// The length comes from the header where the file is plain PCM or float, and from the decoder
// otherwise; either way it is the decoder's length, and a file it refuses is a silent clip.
TEST_F(AudioTest, ClipLengthsAreTheDecodersLength) {
    // One WAV header variant. Frames is the number actually written, which the header overstates
    // when MissingBytes is set.
    struct Case {
        const char* Name;
        std::uint16_t Tag, Bits, Channels;
        std::uint32_t Rate, Frames;
        bool OddChunkFirst = false;      // a padded chunk before "fmt "
        std::uint32_t MissingBytes = 0;  // the data chunk claims more than the file holds
    };
    const Case cases[] = {
        {"pcm16", 1, 16, 1, 16000, 4000},
        {"pcm8_stereo", 1, 8, 2, 22050, 2205},
        {"pcm32", 1, 32, 2, 48000, 4800},
        {"float", 3, 32, 1, 44100, 11025},
        {"pcm24", 1, 24, 2, 44100, 4410},  // the decoder widens it
        {"padded_chunk", 1, 16, 2, 44100, 441, true},
        {"cut_short", 1, 16, 1, 16000, 1600, false, 1000},
        {"no_format", 7, 8, 1, 8000, 800},  // mu-law
        {"zero_rate", 1, 16, 1, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto path = Resources::ContentRoot() / "sound" / (std::string(c.Name) + ".wav");
        {
            // Bytes of one frame: 24-bit stereo is 2 * 24 / 8 = 6.
            const std::uint32_t block = c.Channels * c.Bits / 8u;
            const std::uint32_t bytes = c.Frames * block;
            // The stream lives in this inner block, so the file is flushed and closed before the
            // decoder and the loader open it.
            std::ofstream f(path, std::ios::binary);
            auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
            auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
            f.write("RIFF", 4);
            // The extra chunk adds 12 bytes: 4 for its name, 4 for its size, 3 of content and 1 of
            // padding.
            u32(36 + bytes + (c.OddChunkFirst ? 12 : 0));
            f.write("WAVE", 4);
            // The chunk states a size of 3, and chunks start at even offsets, so a reader must
            // skip 4 bytes to find "fmt ". The length is passed explicitly because the text
            // contains zero bytes.
            if (c.OddChunkFirst) f.write("LIST\3\0\0\0abc\0", 12);
            f.write("fmt ", 4);
            u32(16);
            u16(c.Tag);
            u16(c.Channels);
            u32(c.Rate);
            u32(c.Rate * block);
            u16(static_cast<std::uint16_t>(block));
            u16(c.Bits);
            f.write("data", 4);
            // For cut_short the header claims 3200 + 1000 = 4200 bytes while 3200 follow.
            u32(bytes + c.MissingBytes);
            std::vector<char> samples(bytes, 0);
            f.write(samples.data(), bytes);
        }
        const auto expected = DecodedLength(path);
        const auto clip = AudioClip::Load(c.Name);
        // The decoder sets the expectation, so the table does not say which files are refused.
        EXPECT_EQ(clip->IsSilent(), !expected);
        // Exact equality, not a tolerance: the length worked out from the header must round to the
        // same float as the decoder's.
        EXPECT_EQ(clip->Length(), expected.value_or(0.0f));
    }
}

// Loading never returns null here: a missing clip is an object of length 0 that can be assigned
// and played like any other.
TEST_F(AudioTest, MissingOrBadClipIsSilentAndReportedOnce) {
    auto missing = AudioClip::Load("sfx_nothing");
    AudioClip::Load("sfx_nothing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsSilent());
    EXPECT_FLOAT_EQ(missing->Length(), 0);
    // Two loads but one error, so the failed result is remembered as well and a sound requested
    // again and again does not flood the log.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("sfx_nothing"), std::string::npos);

    // Placed after the error count, so that whatever this load reports does not affect it.
    auto escape = AudioClip::Load("../../etc/passwd");
    EXPECT_TRUE(escape->IsSilent()) << "names cannot leave the content folder";

    AudioSource* source = NewSource();
    source->Clip = missing;
    source->Play();
    Frames.Frames(1);
    EXPECT_FALSE(source->IsPlaying()) << "a silent clip of length 0 is over at once";
}

// Checks both sides of the end: after 14 frames the sound is at about 0.233 s and still playing,
// after the 15th it has stopped and its time is back at 0.
TEST_F(AudioTest, OneShotStopsItselfAtItsEnd) {
    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");  // 0.25 s = 15 frames
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Frames.Frames(14);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 14 / 60.0f, 1e-4);
    Frames.Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0);
    ASSERT_EQ(Audio::History().size(), 1u);
    EXPECT_EQ(Audio::History()[0].Clip, "sfx_click");
    // The history still holds the play, while the list of sounding clips is empty again.
    EXPECT_TRUE(Audio::Sounding().empty());
}

// The history is for looking back at recent plays; a long session must not keep every play ever made.
TEST_F(AudioTest, HistoryKeepsTheLatestPlaysWithoutGrowingForever) {
    // The volume serves as a serial number, rising by 1/20000 with each play, so the entries left
    // can be checked for order and the last one recognised.
    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");
    constexpr int PLAYS = 20'000;
    for (int i = 1; i <= PLAYS; ++i) {
        source->Volume = static_cast<float>(i) / PLAYS;
        source->Play();
    }
    const auto& history = Audio::History();
    ASSERT_GE(history.size(), Audio::HISTORY_KEPT);
    // The size may go up to twice the number to be kept, which leaves room to drop old entries in
    // batches and not on each play.
    EXPECT_LE(history.size(), 2 * Audio::HISTORY_KEPT);
    EXPECT_FLOAT_EQ(history.back().Volume, 1.0f) << "the latest play is kept";
    for (std::size_t i = 1; i < history.size(); ++i)
        ASSERT_LT(history[i - 1].Volume, history[i].Volume) << "in order, none missing at " << i;
}

TEST_F(AudioTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");
    source->Loop = true;
    source->Play();
    Frames.Frames(40);
    EXPECT_TRUE(source->IsPlaying());
    // 40 frames are 0.667 s; two full rounds of 0.25 s are behind it, so the time within the clip
    // is about 0.167 s.
    EXPECT_NEAR(source->Time(), 40 / 60.0f - 0.5f, 1e-3);
    EXPECT_EQ(Audio::Sounding(), std::vector<std::string>{"sfx_click"});
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0);
}

TEST_F(AudioTest, SoundTimeIgnoresTheGameTimeScale) {
    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");
    source->Play();
    // With the scale at 0 game time stands still, yet the 15 frames still use up the clip. The
    // scale is global, so it goes back to 1 before the check.
    Time::SetTimeScale(0);
    Frames.Frames(15);
    Time::SetTimeScale(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingStopsTheSound) {
    AudioSource* a = NewSource("a");
    a->Clip = AudioClip::Load("bgm");
    a->Loop = true;
    a->Play();
    // Deactivating the object stops a looping sound, which would otherwise have no end.
    a->gameObject().SetActive(false);
    EXPECT_FALSE(a->IsPlaying());

    AudioSource* b = NewSource("b");
    b->Clip = AudioClip::Load("bgm");
    b->Play();
    // One entry and not two: the first source was stopped by being disabled.
    EXPECT_EQ(Audio::Sounding().size(), 1u);
    GameObject::Destroy(&b->gameObject());
    // Destruction is given a frame to take effect before the list is checked.
    Frames.Frames(1);
    EXPECT_TRUE(Audio::Sounding().empty());
}

TEST_F(AudioTest, PlayingAgainRestartsFromTheBeginning) {
    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");
    source->Play();
    Frames.Frames(10);
    source->Play();
    Frames.Frames(10);
    // 20 frames have passed since the first play, more than the clip's 15, but just 10 since the
    // second.
    EXPECT_TRUE(source->IsPlaying()) << "the restart gets the whole clip again";
    EXPECT_EQ(Audio::History().size(), 2u);
}

// A volume in decibels and the linear factor it must give.
struct DbCase {
    float dB;
    float gain;
};

class DbMapping : public ::testing::TestWithParam<DbCase> {};

// The factor is 10 to the power dB / 20, so -20 gives 0.1 and 6.0206 doubles the signal.
TEST_P(DbMapping, DecibelsToGain) {
    EXPECT_NEAR(AudioMixer::DbToGain(GetParam().dB), GetParam().gain, 1e-4) << GetParam().dB;
}

// At -80 and below the factor is exactly 0, and so it is for a value that is not a number. At
// -79.9 it must still be about 0.000101, just more than the tolerance away from 0, so cutting off
// too early is noticed.
INSTANTIATE_TEST_SUITE_P(Cases, DbMapping,
                         ::testing::Values(DbCase{0, 1}, DbCase{-6.0206f, 0.5f}, DbCase{-20, 0.1f},
                                           DbCase{-40, 0.01f}, DbCase{-79.9f, 1.0116e-4f}, DbCase{-80, 0},
                                           DbCase{-200, 0}, DbCase{NAN, 0}, DbCase{6.0206f, 2}));

TEST(AudioMixerTest, ExposedParametersSetTheirGroupInDecibels) {
    AudioMixer mixer("Main");
    auto bgm = mixer.AddGroup("BGM");
    auto sfx = mixer.AddGroup("SFX");
    mixer.ExposeVolume("BGM", bgm);
    mixer.ExposeVolume("SFX", sfx);

    // Starts at 1 so that a GetFloat that succeeds without writing anything fails the next check.
    float value = 1;
    ASSERT_TRUE(mixer.GetFloat("SFX", value));
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(mixer.SetFloat("SFX", -80));
    ASSERT_TRUE(mixer.GetFloat("SFX", value));
    EXPECT_FLOAT_EQ(value, -80);
    EXPECT_FLOAT_EQ(sfx->Gain(), 0);
    EXPECT_FLOAT_EQ(bgm->Gain(), 1) << "music keeps playing";

    // -500 is accepted but stored as the lower limit. A name that was never exposed is refused,
    // for reading and for writing.
    EXPECT_TRUE(mixer.SetFloat("BGM", -500));
    mixer.GetFloat("BGM", value);
    EXPECT_FLOAT_EQ(value, AudioMixer::MIN_DB) << "clamped";
    EXPECT_FALSE(mixer.SetFloat("Voice", 0));
    EXPECT_FALSE(mixer.GetFloat("Voice", value));

    mixer.Master()->SetVolumeDb(-6.0206f);
    // The music group is back at 0 dB, a factor of 1, so the 0.5 comes from its parent alone.
    mixer.SetFloat("BGM", 0);
    EXPECT_NEAR(bgm->Gain(), 0.5f, 1e-4) << "groups multiply with their parents";

    EXPECT_EQ(mixer.FindGroup("SFX"), sfx);
    // FindGroup takes the bare name and does not accept a path, although the group reports its
    // path as "Master/SFX".
    EXPECT_EQ(mixer.FindGroup("Master/SFX"), nullptr);
    auto matches = mixer.FindMatchingGroups("SFX");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0]->Path(), "Master/SFX");
}

// Effective volume is the source's own volume times the gain of its group: 0.5 * 1, then 0.5 * 0.
// The change reaches players that were set up before it.
TEST_F(AudioTest, GroupVolumeReachesEveryPlayerOfTheGroup) {
    AudioMixer mixer;
    auto sfx = mixer.AddGroup("SFX");
    mixer.ExposeVolume("SFX", sfx);
    std::vector<AudioSource*> players;
    for (int i = 0; i < 2; ++i) {
        AudioSource* s = NewSource();
        s->Clip = AudioClip::Load("bgm");
        s->Volume = 0.5f;
        s->OutputAudioMixerGroup = sfx;
        players.push_back(s);
    }
    EXPECT_FLOAT_EQ(players[0]->EffectiveVolume(), 0.5f);
    mixer.SetFloat("SFX", -80);
    for (auto* p : players) EXPECT_FLOAT_EQ(p->EffectiveVolume(), 0);
    // A muted play still counts, with its volume of 0 in the history, so unmuting can bring back a
    // sound that is already running.
    players[1]->Play();
    EXPECT_FLOAT_EQ(Audio::History().back().Volume, 0) << "muted effects are still played, silently";
    EXPECT_TRUE(players[1]->IsPlaying());
}

}  // namespace

namespace {

// The device path through SDL_mixer, on SDL's dummy driver (no sound card needed), and the fallback
// when no driver can be opened.
class AudioDeviceTest : public AudioTest {
protected:
    // The device is closed while the clips and their folder still exist; the base class removes
    // those last.
    void TearDown() override {
        Audio::Shutdown();
        unsetenv("SDL_AUDIODRIVER");
        Log::SetEnabled(_wasEnabled);
        AudioTest::TearDown();
    }
    // Read when the fixture is constructed, before a test can switch logging on, so TearDown can
    // restore it.
    bool _wasEnabled = Log::Enabled();
};

TEST_F(AudioDeviceTest, NoDriverFallsBackToTheNullBackendAndSaysSo) {
    // The driver name is read when audio is opened, so it is set before Init.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Log::SetEnabled(true);
    std::vector<std::string> lines;
    Log::SetListener([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(Audio::Init(), Audio::Backend::Null);
    // Exactly one line at any level, so the fallback is announced but not repeated.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];

    AudioSource* source = NewSource();
    source->Clip = AudioClip::Load("sfx_click");
    source->Play();
    // After the fallback the clip still ends after its 15 frames, so game code waiting for a sound
    // to finish is not left hanging.
    Frames.Frames(15);
    EXPECT_FALSE(source->IsPlaying());
}

// The driver may be absent from an SDL build, in which case the test is skipped and not failed.
TEST_F(AudioDeviceTest, DevicePlaysStopsAndKeepsTheSameBookkeeping) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (Audio::Init() != Audio::Backend::Device) GTEST_SKIP() << "SDL has no dummy audio driver here";
    AudioMixer mixer;
    auto sfx = mixer.AddGroup("SFX");
    mixer.ExposeVolume("SFX", sfx);
    std::vector<AudioSource*> players;
    for (int i = 0; i < 40; ++i) {  // more than the channels opened at first
        AudioSource* s = NewSource();
        // Even players get the 0.25 s click, odd ones the 2 s music, so after 15 frames exactly
        // the odd ones are still playing.
        s->Clip = AudioClip::Load(i % 2 ? "bgm" : "sfx_click");
        s->OutputAudioMixerGroup = sfx;
        s->Play();
        players.push_back(s);
    }
    // Muting the running sounds must not stop them or change when they end.
    mixer.SetFloat("SFX", -80);
    Frames.Frames(15);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(players[i]->IsPlaying(), i % 2 == 1) << i;
    // From here the two kinds trade places: a running player is stopped and a finished one is
    // started again.
    players[1]->Stop();
    players[0]->Play();
    Frames.Frames(1);
    EXPECT_TRUE(players[0]->IsPlaying());
    EXPECT_FALSE(players[1]->IsPlaying());
    // 40 plays at the start and one replay; stopping adds no entry.
    EXPECT_EQ(Audio::History().size(), 41u);
}

}  // namespace
