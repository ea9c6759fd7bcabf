#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/Singleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"

// Plays every sound of the game by id on the music or effects channel. Players are reused: a sound
// takes a resting player of its channel (or a new one) and the player rests again when the sound is
// stopped or, for a one-shot, when its clip has had time to finish. Each channel has a persistent
// on/off switch that mutes its mixer group.
class AudioManager : public Velloran::Singleton<AudioManager> {
public:
    // The names double as preference keys, mixer parameters and mixer group names.
    enum class SoundType : int { BGM = 0, SFX = 1 };
    enum class SoundID : int {
        BGM = 0,
        SFX_CAT1 = 1,
        SFX_CAT2,
        SFX_CAT3,
        SFX_CAT4,
        SFX_CAT5,
        SFX_CAT6,
        SFX_CAT7,
        SFX_CAT8,
        SFX_CAT9,
        SFX_BOOM_EXPLODE = 10,
        SFX_BOOM_WARNING = 11,
        SFX_ICE_BREAK = 12,
        SFX_GOLD = 13,
        SFX_GOLD_CLAIMED = 14,
        SFX_GOLD_CLAIMED_NOAD = 15,
        SFX_CLOCK = 16,
        SFX_UNLOCK = 17,
        SFX_DONE_FUN = 18,
        SFX_DOORBELL = 19,
        SFX_BUY_COINS = 20,
        SFX_CLICK = 21,
        SFX_COMPLETE = 22,
        SFX_NOTIFY_NOTENOUGHCOIN = 23,
        SFX_LOADING_FOOTSTEP = 24,
        SFX_STORY_BOX_LANDING = 25,
        SFX_STORY_BOX_MOVE = 26,
        SFX_STORY_BOX_OPEN = 27,
        SFX_STORY_CAT1 = 28,
        SFX_STORY_CAT2 = 29,
        SFX_STORY_CAT_JUMP = 30,
        SFX_STORY_CAT_LOOKING_AROUND = 31,
        SFX_STORY_KNOCK = 32,
        SFX_STORY_LOGO = 33,
        SFX_CLEAR_ITEM = 35,
        SFX_CONGRATS = 36,
        SFX_CAT_CHOOSE = 37,
        SFX_BOOM_TICK = 38,
        BGM_CHALLENGE = 39,
        BGM_HOME = 40,
        SFX_TIME_ADDED = 41,
        SFX_TIME_COUNTDOWN = 42,
        SFX_TIME_START = 43,
        SFX_TIMESUP = 44,
    };
    static constexpr int SOUND_ID_LIMIT = 45;  // ids are below this; 34 is unused

    static std::string_view Name(SoundID id);
    static std::string_view Name(SoundType type);
    // Every id of the table, in value order.
    static const std::vector<SoundID>& AllIds();
    static bool TryParse(std::string_view name, SoundID& id);
    static bool TryParse(std::string_view name, SoundType& type);

    // One player of a channel, resting or busy with a sound.
    struct AudioSourceHandler {
        engine::Weak<engine::AudioSource> source;
        SoundType group = SoundType::SFX;
        // Counts the sounds this handler has been given, so a stale delayed return can tell that
        // the handler has moved on to another sound.
        std::uint64_t playToken = 0;
        void Stop();
    };

    // At boot: applies the stored switches of both channels to the mixer.
    void Initialize();
    // Stores the switch ("BGM" / "SFX" = 1 or 0) and sets that mixer parameter to 0 dB or -80 dB.
    void SetAudioMixer(SoundType type, bool isOn);
    bool IsOn(SoundType type) const;

    // Plays `id` on the channel `type`; returns the player, or null when the id has no clip.
    engine::AudioSource* PlaySound(SoundID id, SoundType type, bool isLoop);
    engine::AudioSource* CreateAudioSource(SoundID id, SoundType type, bool isLoop);
    // Stops the first playing sound of the channel whose clip is the clip of `id`.
    void StopSound(SoundID id, SoundType type);
    bool IsPlaying(SoundID id, SoundType type) const;
    // Cancels every pending return and rests every effects player.
    void StopAllSFX();

    // Players made for a channel so far, and how many are busy.
    int PlayerCount(SoundType type) const;
    int ActiveCount(SoundType type) const;
    // The busy players of a channel, oldest first.
    std::vector<engine::AudioSource*> ActiveSources(SoundType type) const;

protected:
    void Awake() override;

private:
    AudioSourceHandler* GetAudioSource(SoundType type);
    void StopSource(AudioSourceHandler* handler);
    engine::Routine ReturnAfterPlay(AudioSourceHandler* handler, std::uint64_t token, float seconds);

    std::array<std::vector<AudioSourceHandler*>, 2> _activeSources;
    std::array<std::vector<AudioSourceHandler*>, 2> _restingSources;
    std::vector<std::unique_ptr<AudioSourceHandler>> _handlers;
    std::uint64_t _nextToken = 0;
};
