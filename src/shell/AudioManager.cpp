/*
 * Plays sounds by id through pooled audio sources, one pool per channel. PlaySound takes a handler
 * from the resting list or makes one, moves it to the active list, and loads it with the clip and
 * volume found in AssetReferences. StopSource is the one way back to rest, reached from the stop
 * calls, from a failed start and from the delayed return of a one-shot. A token drawn from one
 * counter tells such a return whether the handler still plays its sound. The on/off switches live
 * in the preferences and are copied to the mixer.
 */
#include "shell/AudioManager.h"

#include <algorithm>

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "shell/AssetReferences.h"

namespace {

// Decibels: 0 leaves the level as it is, -80 scales the amplitude by 10^(-80/20) = 0.0001.
constexpr float ON_DB = 0.0f;
constexpr float OFF_DB = -80.0f;

// Picks the channel's slot in the two-entry active and resting arrays; anything but BGM lands in
// slot 1.
int Index(AudioManager::SoundType type) {
    return type == AudioManager::SoundType::BGM ? 0 : 1;
}

}  // namespace

std::string_view AudioManager::Name(SoundID id) {
    switch (id) {
        case SoundID::BGM:
            return "BGM";
        case SoundID::SFX_CAT1:
            return "SFX_CAT1";
        case SoundID::SFX_CAT2:
            return "SFX_CAT2";
        case SoundID::SFX_CAT3:
            return "SFX_CAT3";
        case SoundID::SFX_CAT4:
            return "SFX_CAT4";
        case SoundID::SFX_CAT5:
            return "SFX_CAT5";
        case SoundID::SFX_CAT6:
            return "SFX_CAT6";
        case SoundID::SFX_CAT7:
            return "SFX_CAT7";
        case SoundID::SFX_CAT8:
            return "SFX_CAT8";
        case SoundID::SFX_CAT9:
            return "SFX_CAT9";
        case SoundID::SFX_BOOM_EXPLODE:
            return "SFX_BOOM_EXPLODE";
        case SoundID::SFX_BOOM_WARNING:
            return "SFX_BOOM_WARNING";
        case SoundID::SFX_ICE_BREAK:
            return "SFX_ICE_BREAK";
        case SoundID::SFX_GOLD:
            return "SFX_GOLD";
        case SoundID::SFX_GOLD_CLAIMED:
            return "SFX_GOLD_CLAIMED";
        case SoundID::SFX_GOLD_CLAIMED_NOAD:
            return "SFX_GOLD_CLAIMED_NOAD";
        case SoundID::SFX_CLOCK:
            return "SFX_CLOCK";
        case SoundID::SFX_UNLOCK:
            return "SFX_UNLOCK";
        case SoundID::SFX_DONE_FUN:
            return "SFX_DONE_FUN";
        case SoundID::SFX_DOORBELL:
            return "SFX_DOORBELL";
        case SoundID::SFX_BUY_COINS:
            return "SFX_BUY_COINS";
        case SoundID::SFX_CLICK:
            return "SFX_CLICK";
        case SoundID::SFX_COMPLETE:
            return "SFX_COMPLETE";
        case SoundID::SFX_NOTIFY_NOTENOUGHCOIN:
            return "SFX_NOTIFY_NOTENOUGHCOIN";
        case SoundID::SFX_LOADING_FOOTSTEP:
            return "SFX_LOADING_FOOTSTEP";
        case SoundID::SFX_STORY_BOX_LANDING:
            return "SFX_STORY_BOX_LANDING";
        case SoundID::SFX_STORY_BOX_MOVE:
            return "SFX_STORY_BOX_MOVE";
        case SoundID::SFX_STORY_BOX_OPEN:
            return "SFX_STORY_BOX_OPEN";
        case SoundID::SFX_STORY_CAT1:
            return "SFX_STORY_CAT1";
        case SoundID::SFX_STORY_CAT2:
            return "SFX_STORY_CAT2";
        case SoundID::SFX_STORY_CAT_JUMP:
            return "SFX_STORY_CAT_JUMP";
        case SoundID::SFX_STORY_CAT_LOOKING_AROUND:
            return "SFX_STORY_CAT_LOOKING_AROUND";
        case SoundID::SFX_STORY_KNOCK:
            return "SFX_STORY_KNOCK";
        case SoundID::SFX_STORY_LOGO:
            return "SFX_STORY_LOGO";
        case SoundID::SFX_CLEAR_ITEM:
            return "SFX_CLEAR_ITEM";
        case SoundID::SFX_CONGRATS:
            return "SFX_CONGRATS";
        case SoundID::SFX_CAT_CHOOSE:
            return "SFX_CAT_CHOOSE";
        case SoundID::SFX_BOOM_TICK:
            return "SFX_BOOM_TICK";
        case SoundID::BGM_CHALLENGE:
            return "BGM_CHALLENGE";
        case SoundID::BGM_HOME:
            return "BGM_HOME";
        case SoundID::SFX_TIME_ADDED:
            return "SFX_TIME_ADDED";
        case SoundID::SFX_TIME_COUNTDOWN:
            return "SFX_TIME_COUNTDOWN";
        case SoundID::SFX_TIME_START:
            return "SFX_TIME_START";
        case SoundID::SFX_TIMESUP:
            return "SFX_TIMESUP";
    }
    // Marks a number without an id, such as 34. AllIds skips on this text, so a new id needs its
    // case above as well as a limit greater than its value.
    return "?";
}

std::string_view AudioManager::Name(SoundType type) {
    return type == SoundType::BGM ? "BGM" : "SFX";
}

const std::vector<AudioManager::SoundID>& AudioManager::AllIds() {
    // Built once, on the first call: numbers 0 to 44 are tried and 34 drops out, which leaves 44
    // ids.
    static const std::vector<SoundID> ids = [] {
        std::vector<SoundID> v;
        for (int i = 0; i < SOUND_ID_LIMIT; ++i)
            if (Name(static_cast<SoundID>(i)) != "?") v.push_back(static_cast<SoundID>(i));
        return v;
    }();
    return ids;
}

// Matches the exact spelling, case included; on false `id` keeps its old value.
bool AudioManager::TryParse(std::string_view name, SoundID& id) {
    for (SoundID candidate : AllIds())
        if (Name(candidate) == name) {
            id = candidate;
            return true;
        }
    return false;
}

bool AudioManager::TryParse(std::string_view name, SoundType& type) {
    if (name == "BGM")
        type = SoundType::BGM;
    else if (name == "SFX")
        type = SoundType::SFX;
    else
        return false;
    return true;
}

void AudioManager::AudioSourceHandler::Stop() {
    if (auto* s = source.Get()) s->Stop();
}

void AudioManager::Awake() {
    Velloran::Singleton<AudioManager>::Awake();
}

void AudioManager::Initialize() {
    // A channel never stored reads as 1 and starts on. SetAudioMixer writes the value back, so any
    // stored number but 1 becomes 0.
    for (auto type : {SoundType::BGM, SoundType::SFX})
        SetAudioMixer(type, engine::Preferences::GetInt(Name(type), 1) == 1);
}

void AudioManager::SetAudioMixer(SoundType type, bool isOn) {
    // Stored first, so the choice holds even when there is no mixer to apply it to; IsOn reads
    // this value and not the mixer.
    engine::Preferences::SetInt(Name(type), isOn ? 1 : 0);
    if (auto* refs = AssetReferences::Instance(); refs && refs->audioMixer)
        refs->audioMixer->SetFloat(Name(type), isOn ? ON_DB : OFF_DB);
    engine::automation::Record("audio_switch", {{"channel", Name(type)}, {"on", isOn}});
}

bool AudioManager::IsOn(SoundType type) const {
    return engine::Preferences::GetInt(Name(type), 1) == 1;
}

engine::AudioSource* AudioManager::PlaySound(SoundID id, SoundType type, bool isLoop) {
    return CreateAudioSource(id, type, isLoop);
}

// Returns a handler already listed as active, so the caller must either start a sound on it or
// give it back through StopSource.
AudioManager::AudioSourceHandler* AudioManager::GetAudioSource(SoundType type) {
    auto& resting = _restingSources[Index(type)];
    AudioSourceHandler* handler = nullptr;
    while (!resting.empty() && !handler) {
        // Taken from the back, so the player that rested last is used first. Handlers whose source
        // is gone are dropped from the list until a live one turns up.
        handler = resting.back();
        resting.pop_back();
        if (!handler->source) handler = nullptr;  // its player went with a destroyed object
    }
    if (!handler) {
        auto owned = std::make_unique<AudioSourceHandler>();
        owned->group = type;
        auto* source = gameObject().AddComponent<engine::AudioSource>();
        if (auto* refs = AssetReferences::Instance(); refs && refs->audioMixer) {
            std::string_view name = Name(type);
            // Only the group with exactly the channel's name is taken from the matches; without
            // one the source keeps its default output.
            for (auto& g : refs->audioMixer->FindMatchingGroups(name))
                if (g->Name() == name) {
                    source->OutputAudioMixerGroup = g;
                    break;
                }
        }
        owned->source = source;
        handler = owned.get();
        // _handlers owns the handler for as long as the manager lives. The lists and waiting
        // routines hold raw pointers, which stay good because growing this vector moves the
        // unique_ptrs and not the handlers.
        _handlers.push_back(std::move(owned));
    }
    _activeSources[Index(type)].push_back(handler);
    return handler;
}

engine::AudioSource* AudioManager::CreateAudioSource(SoundID id, SoundType type, bool isLoop) {
    AudioSourceHandler* handler = GetAudioSource(type);
    // A new token for every start. Example: a one-shot starts with 1, is stopped early (2), and
    // the handler starts another sound (3); the first wait wakes with 1, sees 3 and leaves the new
    // sound alone.
    handler->playToken = ++_nextToken;
    auto* refs = AssetReferences::Instance();
    const AudioClipReference* ref = refs ? refs->Find(id) : nullptr;
    auto* source = handler->source.Get();
    if (!ref || !ref->audioClip || !source) {
        engine::Log::Error("Sound {} not found!", Name(id));
        // The handler went active in GetAudioSource, so a failed start has to put it back to rest
        // or it would count as busy for good.
        StopSource(handler);
        return nullptr;
    }
    source->Clip = ref->audioClip;
    source->Volume = ref->volume;
    source->Loop = isLoop;
    source->Play();
    engine::automation::Record("sound", {{"id", Name(id)}, {"channel", Name(type)}, {"loop", isLoop}});
    // A looping sound gets no timed return and stays active until it is stopped.
    if (!isLoop) StartRoutine(ReturnAfterPlay(handler, handler->playToken, ref->audioClip->Length()));
    return source;
}

engine::Routine AudioManager::ReturnAfterPlay(AudioSourceHandler* handler, std::uint64_t token,
                                              float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // A handler stopped early may be playing someone else's sound by now: leave it alone.
    if (handler->playToken != token) co_return;
    auto& active = _activeSources[Index(handler->group)];
    if (std::find(active.begin(), active.end(), handler) == active.end()) co_return;
    StopSource(handler);
}

void AudioManager::StopSource(AudioSourceHandler* handler) {
    handler->Stop();
    auto& active = _activeSources[Index(handler->group)];
    std::erase(active, handler);
    auto& resting = _restingSources[Index(handler->group)];
    // Listed once at most: a handler resting twice could be handed to two sounds at the same time.
    if (std::find(resting.begin(), resting.end(), handler) == resting.end()) resting.push_back(handler);
    // A returned handler belongs to no sound, so no older wait may claim it.
    handler->playToken = ++_nextToken;
}

void AudioManager::StopSound(SoundID id, SoundType type) {
    auto* refs = AssetReferences::Instance();
    const AudioClipReference* ref = refs ? refs->Find(id) : nullptr;
    if (!ref || !ref->audioClip) return;
    for (AudioSourceHandler* h : _activeSources[Index(type)]) {
        auto* s = h->source.Get();
        if (s && s->Clip && s->Clip->Name() == ref->audioClip->Name()) {
            // StopSource erases from the vector this loop walks; the return right after keeps the
            // broken iterators from being used.
            StopSource(h);
            engine::automation::Record("sound_stop", {{"id", Name(id)}, {"channel", Name(type)}});
            return;
        }
    }
}

// Looks at the active list, not at the source's own playback, so a one-shot counts as playing
// until its return has run.
bool AudioManager::IsPlaying(SoundID id, SoundType type) const {
    auto* refs = AssetReferences::Instance();
    const AudioClipReference* ref = refs ? refs->Find(id) : nullptr;
    if (!ref || !ref->audioClip) return false;
    for (const AudioSourceHandler* h : _activeSources[Index(type)]) {
        auto* s = h->source.Get();
        if (s && s->Clip && s->Clip->Name() == ref->audioClip->Name()) return true;
    }
    return false;
}

void AudioManager::StopAllSFX() {
    StopAllRoutines();
    // StopSource takes the handler out of this list, so the front is a new one each round and the
    // loop ends when it is empty.
    auto& active = _activeSources[Index(SoundType::SFX)];
    while (!active.empty()) StopSource(active.front());
    engine::automation::Record("sound_stop_all", {{"channel", "SFX"}});
}

// Handlers whose source was destroyed stay in _handlers but are not counted.
int AudioManager::PlayerCount(SoundType type) const {
    return static_cast<int>(std::count_if(_handlers.begin(), _handlers.end(),
                                          [type](auto& h) { return h->group == type && h->source; }));
}

int AudioManager::ActiveCount(SoundType type) const {
    return static_cast<int>(_activeSources[Index(type)].size());
}

std::vector<engine::AudioSource*> AudioManager::ActiveSources(SoundType type) const {
    std::vector<engine::AudioSource*> out;
    for (auto* h : _activeSources[Index(type)])
        if (auto* s = h->source.Get()) out.push_back(s);
    return out;
}
