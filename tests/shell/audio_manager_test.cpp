/*
 * Checks how the audio manager hands out, times and reuses its players, using the silent clips of
 * the fixture. The usual pattern is to play by id, move the harness clock past or just short of a
 * clip's end, and compare PlayerCount, the players made so far, with ActiveCount, those still in
 * use. Other tests follow the mixer switch through a simulated restart and the components that tie
 * a sound to an object's visibility. The last test needs no world: it parses the real sound list
 * and then a table of broken ones.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/audio/AudioMixer.h"
#include "shell/SoundComponents.h"

namespace shell_test {
namespace {

class AudioTest : public ShellTest {
protected:
    // Looked up on each call, since a test may replace the harness, after which a kept reference
    // could point into the old world.
    AudioManager& Audio() { return *AudioManager::Instance(); }
    engine::AudioSource* Play(Id id, Type type = Type::SFX, bool loop = false) {
        return Audio().PlaySound(id, type, loop);
    }
    float MixerDb(Type type) {
        // The odd start value makes a failed GetFloat show up: 123 matches neither the 0 nor the
        // -80 that tests expect.
        float db = 123;
        AssetReferences::Instance()->audioMixer->GetFloat(AudioManager::Name(type), db);
        return db;
    }
};

TEST_F(AudioTest, TwoRapidPlaysOfOneEffectUseTwoPlayersAndStopOnlyTheFirst) {
    auto* first = Play(Id::SFX_CAT1);
    auto* second = Play(Id::SFX_CAT1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Audio().PlayerCount(Type::SFX), 2);
    // Both players carry the same id, so one stop is expected to end just the one that started
    // first.
    Audio().StopSound(Id::SFX_CAT1, Type::SFX);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(Audio().IsPlaying(Id::SFX_CAT1, Type::SFX));
    // The stopped player is the one the next sound takes.
    EXPECT_EQ(Play(Id::SFX_GOLD), first);
    EXPECT_EQ(Audio().PlayerCount(Type::SFX), 2);
}

TEST_F(AudioTest, AOneShotRestsAfterItsClipLength) {
    Play(Id::SFX_CAT2);
    // The clip lasts 1 s. Checking at 0.9 s and again at 1.1 s brackets its end without relying on
    // the exact frame of the return.
    harness->Seconds(0.9);
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 1);
    EXPECT_TRUE(Audio().IsPlaying(Id::SFX_CAT2, Type::SFX));
    harness->Seconds(0.2);
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 0);
    EXPECT_FALSE(Audio().IsPlaying(Id::SFX_CAT2, Type::SFX));
    // The player is reused rather than a new one made.
    Play(Id::SFX_CAT3);
    EXPECT_EQ(Audio().PlayerCount(Type::SFX), 1);
}

// On one clock: the warning starts at 0 and is stopped at 0.5 s, where SFX_COMPLETE takes its
// player and is due to end at 3.5 s. The check at 2.2 s lies past the warning's old end at 2 s,
// and the one at 3.6 s lies past the new sound's own end.
TEST_F(AudioTest, AStoppedWarningDoesNotCutOffTheSoundThatReusesItsPlayer) {
    auto* warning = Play(Id::SFX_BOOM_WARNING);  // 2 s, its return is due at 2 s
    harness->Seconds(0.5);
    Audio().StopSound(Id::SFX_BOOM_WARNING, Type::SFX);  // the bomb was defused
    auto* next = Play(Id::SFX_COMPLETE);                 // 3 s, on the same player
    ASSERT_EQ(next, warning);
    harness->Seconds(1.7);  // past the warning's old return time
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_TRUE(Audio().IsPlaying(Id::SFX_COMPLETE, Type::SFX));
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 1);
    harness->Seconds(1.4);  // its own end
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 0);
    // The player rests once, not twice: two sounds at once need two players.
    auto* a = Play(Id::SFX_CAT1);
    auto* b = Play(Id::SFX_CAT2);
    // A player put to rest twice could be handed out for both sounds, and a would then equal b.
    EXPECT_NE(a, b);
    EXPECT_EQ(Audio().PlayerCount(Type::SFX), 2);
}

TEST_F(AudioTest, LoopingMusicStaysUntilStoppedById) {
    auto* music = Play(Id::BGM, Type::BGM, true);
    // The clip lasts 4 s, so at 9 s the music is in its third pass.
    harness->Seconds(9);  // more than two lengths of the clip
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(Audio().IsPlaying(Id::BGM, Type::BGM));
    EXPECT_FALSE(Audio().IsPlaying(Id::BGM, Type::SFX));  // channels are kept apart
    Audio().StopSound(Id::BGM_HOME, Type::BGM);           // not playing: nothing happens
    EXPECT_TRUE(music->IsPlaying());
    Audio().StopSound(Id::BGM, Type::BGM);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(Audio().ActiveCount(Type::BGM), 0);
}

TEST_F(AudioTest, StopAllSfxRestsEveryEffectAndKeepsTheMusic) {
    auto* music = Play(Id::BGM, Type::BGM, true);
    auto* a = Play(Id::SFX_STORY_KNOCK);
    // This one loops while the knock has a timed end, so the stop is tried on both kinds.
    auto* b = Play(Id::SFX_CAT4, Type::SFX, true);
    Audio().StopAllSFX();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 0);
    EXPECT_TRUE(music->IsPlaying());
    harness->Seconds(1.2);  // the cancelled returns never fire on a reused player
    auto* c = Play(Id::SFX_COMPLETE);
    harness->Seconds(1.0);
    EXPECT_TRUE(c->IsPlaying());
}

TEST_F(AudioTest, AnIdWithoutAClipLogsAndPlaysNothing) {
    EXPECT_EQ(Play(Id::SFX_DONE_FUN), nullptr);
    EXPECT_TRUE(LoggedError("Sound SFX_DONE_FUN not found!"));
    EXPECT_EQ(Audio().ActiveCount(Type::SFX), 0);
    EXPECT_EQ(Count("sound"), 0);
    // The player it took went back to rest.
    Play(Id::SFX_CAT1);
    EXPECT_EQ(Audio().PlayerCount(Type::SFX), 1);
}

TEST_F(AudioTest, PlaysAreRecordedWithTheirChannelAndLoopFlag) {
    Play(Id::SFX_CAT_CHOOSE);
    Play(Id::BGM_CHALLENGE, Type::BGM, true);
    Audio().StopSound(Id::BGM_CHALLENGE, Type::BGM);
    Drain();
    // Kinds are compared whole, so the "sound_stop" event is not counted here. The indexes below
    // are plain positions in the log and hold only while nothing else is recorded before these two
    // plays.
    ASSERT_EQ(Count("sound"), 2);
    EXPECT_EQ(events[0]["id"], "SFX_CAT_CHOOSE");
    EXPECT_EQ(events[0]["channel"], "SFX");
    EXPECT_EQ(events[0]["loop"], false);
    EXPECT_EQ(events[1]["channel"], "BGM");
    EXPECT_EQ(events[1]["loop"], true);
    EXPECT_EQ(Count("sound_stop", "id", "BGM_CHALLENGE"), 1);
}

TEST_F(AudioTest, TheEffectsSwitchMutesOnlyEffectsAndSurvivesARestart) {
    TempFolder folder;
    ASSERT_TRUE(engine::Preferences::Open(folder.Path()).Ok());
    // Run again after the change of store, so that the manager works from the settings in this
    // folder.
    Audio().Initialize();
    auto* music = Play(Id::BGM, Type::BGM, true);
    Audio().SetAudioMixer(Type::SFX, false);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(engine::Preferences::GetInt("SFX", -1), 0);
    EXPECT_FLOAT_EQ(MixerDb(Type::SFX), -80);
    EXPECT_FLOAT_EQ(MixerDb(Type::BGM), 0);
    auto* effect = Play(Id::SFX_CAT1);
    EXPECT_FLOAT_EQ(effect->EffectiveVolume(), 0);
    EXPECT_GT(music->EffectiveVolume(), 0);
    EXPECT_TRUE(music->IsPlaying());
    // The second run reads the switch from this folder, so it has to be on disk before the harness
    // goes.
    ASSERT_TRUE(engine::Preferences::Save().Ok());

    // A new run: fresh world, preferences read back from disk.
    harness.reset();
    harness = std::make_unique<testing_support::Harness>();
    ASSERT_TRUE(engine::Preferences::Open(folder.Path()).Ok());
    Audio().Initialize();
    EXPECT_FLOAT_EQ(MixerDb(Type::SFX), -80);
    EXPECT_FLOAT_EQ(MixerDb(Type::BGM), 0);
    EXPECT_FALSE(Audio().IsOn(Type::SFX));
    EXPECT_TRUE(Audio().IsOn(Type::BGM));
    // The folder is deleted when this test returns; going back to memory first keeps later
    // preference calls away from it.
    engine::Preferences::OpenInMemory();
}

TEST_F(AudioTest, SoundComponentsPlayWhenShownAndStopWhenHidden) {
    // Created inactive so that both ids are set before the components are shown for the first
    // time.
    auto* go = engine::GameObject::Create("Sounds", nullptr, false);
    go->AddComponent<PlaySoundOnShow>()->id = Id::SFX_GOLD_CLAIMED;
    auto* loop = go->AddComponent<Velloran::LoopSoundOnSound>();
    loop->id = Id::SFX_TIME_COUNTDOWN;
    go->SetActive(true);
    EXPECT_TRUE(Audio().IsPlaying(Id::SFX_GOLD_CLAIMED, Type::SFX));
    // Twice the 1 s clip length, so a sound still playing here must have looped.
    harness->Seconds(2);
    EXPECT_TRUE(Audio().IsPlaying(Id::SFX_TIME_COUNTDOWN, Type::SFX));  // looping
    go->SetActive(false);
    EXPECT_FALSE(Audio().IsPlaying(Id::SFX_TIME_COUNTDOWN, Type::SFX));
}

// Uses no fixture, so it sets the asset root itself and reads the real list instead of the silent
// template.
TEST(AudioAssetList, EveryIdHasAClipWithAVolumeAndBadEntriesAreRefused) {
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    auto text = engine::Resources::LoadText(AssetReferences::RESOURCE);
    ASSERT_TRUE(text.Ok()) << text.Error();
    std::vector<AudioClipReference> refs;
    auto status = AssetReferences::Parse(text.Value(), refs);
    ASSERT_TRUE(status.Ok()) << status.Error();
    for (Id id : AudioManager::AllIds()) {
        auto it = std::find_if(refs.begin(), refs.end(), [id](auto& r) { return r.id == id; });
        ASSERT_NE(it, refs.end()) << AudioManager::Name(id);
        EXPECT_GT(it->volume, 0) << AudioManager::Name(id);
        std::string lower(AudioManager::Name(id));
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(it->audioClip->Name(), lower);
        // Compares two truths, so it fails both for music on the effects channel and for an effect
        // on the music channel.
        EXPECT_EQ(it->type == Type::BGM, lower.rfind("bgm", 0) == 0) << lower;
    }
    struct Case {
        // The error is only a fragment that the message must contain, not its whole text.
        const char* json;
        const char* error;
    } cases[] = {
        {"[", "not JSON"},
        {R"({"clips": 3})", "no \"clips\""},
        {R"({"clips": [{"id": "SFX_NOPE"}]})", "unknown sound id \"SFX_NOPE\""},
        {R"({"clips": [{"id": "SFX_CAT1", "type": "LOUD"}]})", "unknown channel"},
        {R"({"clips": [{"id": "SFX_CAT1", "volume": 2}]})", "between 0 and 1"},
        // Members of the wrong type: one line naming the file and the entry, never an exception.
        {R"({"clips": [{"id": "BGM"}, {"id": "SFX_CAT1", "type": 1}]})", "audio.json: clips[1]: \"type\""},
        {R"({"clips": [{"id": "SFX_CAT1", "type": null}]})", "clips[0]: \"type\" should be text"},
        {R"({"clips": [{"id": 7}]})", "clips[0]: \"id\" should be text"},
        {R"({"clips": [{"id": "SFX_CAT1", "clip": ["a"]}]})", "clips[0]: \"clip\" should be text"},
        {R"({"clips": [{"id": "SFX_CAT1", "volume": "loud"}]})", "clips[0]: \"volume\" should be a number"},
        {R"({"clips": [{"id": "SFX_CAT1", "volume": 1e300}]})", "between 0 and 1"},
        {R"({"clips": ["SFX_CAT1"]})", "clips[0] should be an object"},
        {R"({"clips": [{"type": "SFX"}]})", "clips[0]: \"id\" is missing"},
        {R"("clips")", "audio.json"},
    };
    for (auto& c : cases) {
        std::vector<AudioClipReference> out;
        engine::Status s;
        // The status is declared outside because the macro's statement has its own scope, and the
        // checks below still need the result.
        EXPECT_NO_THROW(s = AssetReferences::Parse(c.json, out)) << c.json;
        EXPECT_FALSE(s.Ok()) << c.json;
        EXPECT_NE(s.Error().find(c.error), std::string::npos) << s.Error();
        EXPECT_EQ(s.Error().find('\n'), std::string::npos) << s.Error();
        // Holds even when an earlier entry was accepted: in the case that fails at clips[1],
        // clips[0] must not be left behind in the output.
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace shell_test
