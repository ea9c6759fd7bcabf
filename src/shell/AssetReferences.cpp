/*
 * Holds the one sound list and mixer that AudioManager plays through. Instance looks at a weak
 * global and, when it is empty, instantiates a template; the default one builds the object
 * inactive, gives it a mixer and the parsed list, and then activates it. Awake and OnDestroy keep
 * the global pointing at the instance that came first. Parse is all or nothing: one faulty entry
 * fails the whole list.
 */
#include "shell/AssetReferences.h"

#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace {

engine::Weak<AssetReferences> g_assetReferences;

engine::GameObject* BuildDefault(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("AssetReferences", parent, false);
    auto* refs = go->AddComponent<AssetReferences>();
    refs->audioMixer = AssetReferences::MakeMixer();
    refs->LoadList();
    go->SetActive(true);
    return go;
}

}  // namespace

AssetReferences* AssetReferences::Instance() {
    if (!g_assetReferences) {
        // A template registered earlier under this name is kept, so it takes the place of
        // BuildDefault.
        RegisterTemplate();
        if (auto* go = engine::Templates::Instantiate(TEMPLATE)) {
            if (!go->Parent()) engine::GameObject::DontDestroyOnLoad(go);
            if (!g_assetReferences) g_assetReferences = go->GetComponent<AssetReferences>();
        }
    }
    // Null when the template gave no object or no AssetReferences on it; the global is then still
    // empty and the next call tries again.
    return g_assetReferences.Get();
}

void AssetReferences::RegisterTemplate() {
    if (!engine::Templates::Has(TEMPLATE)) engine::Templates::Register(TEMPLATE, BuildDefault);
}

void AssetReferences::Awake() {
    if (!g_assetReferences) g_assetReferences = this;
}

void AssetReferences::OnDestroy() {
    // A second instance never took the global, so its end must not clear it.
    if (g_assetReferences.Get() == this) g_assetReferences.Reset();
}

// The pointer goes into audioClipReferences and is good only until that list is changed or loaded
// again.
const AudioClipReference* AssetReferences::Find(AudioManager::SoundID id) const {
    for (auto& r : audioClipReferences)
        if (r.id == id) return &r;
    return nullptr;
}

std::shared_ptr<engine::AudioMixer> AssetReferences::MakeMixer() {
    auto mixer = std::make_shared<engine::AudioMixer>("GameMixer");
    for (auto type : {AudioManager::SoundType::BGM, AudioManager::SoundType::SFX}) {
        std::string name(AudioManager::Name(type));
        // Group and volume share the channel's name, which is how AudioManager finds both.
        mixer->ExposeVolume(name, mixer->AddGroup(name));
    }
    return mixer;
}

void AssetReferences::LoadList() {
    auto text = engine::Resources::LoadText(RESOURCE);
    engine::Status status =
        text ? Parse(text.Value(), audioClipReferences) : engine::Status::Failure(text.Error());
    _loadError = status.Error();
    if (!status) engine::Log::Error("The sound list is not usable: {}", _loadError);
}

engine::Status AssetReferences::Parse(std::string_view json, std::vector<AudioClipReference>& out) {
    out.clear();
    auto fail = [](std::string_view what) {
        return engine::Status::Failure(fmt::format("{}: {}", FILE_NAME, what));
    };
    // With exceptions off, bad text gives a discarded value, which is then turned into an error.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("the top level should be an object");
    auto clips = doc.find("clips");
    if (clips == doc.end() || !clips->is_array()) return fail("no \"clips\" list");
    std::vector<AudioClipReference> refs;
    for (std::size_t i = 0; i < clips->size(); ++i) {
        const auto& c = (*clips)[i];
        auto where = fmt::format("clips[{}]", i);
        if (!c.is_object()) return fail(where + " should be an object");
        // A text member, or `fallback` when it is absent; one of another type is noted in `problem`.
        std::string problem;
        auto text = [&](const char* name, std::string fallback) {
            auto it = c.find(name);
            if (it == c.end()) return fallback;
            if (!it->is_string()) {
                if (problem.empty()) problem = fmt::format("{}: \"{}\" should be text", where, name);
                return fallback;
            }
            return it->get<std::string>();
        };
        if (!c.contains("id")) return fail(where + ": \"id\" is missing");
        AudioClipReference r;
        auto idName = text("id", "");
        // With only an id, "SFX_GOLD" gets channel SFX, clip "sfx_gold" and the default volume 1;
        // "BGM_HOME" gets channel BGM.
        auto typeName = text("type", idName.rfind("BGM", 0) == 0 ? "BGM" : "SFX");
        std::string lower = idName;
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto clip = text("clip", lower);
        // Tested before the names are parsed, so a wrong type is reported as such and not hidden
        // behind its fallback.
        if (!problem.empty()) return fail(problem);
        if (!AudioManager::TryParse(idName, r.id))
            return fail(where + ": unknown sound id \"" + idName + "\"");
        if (!AudioManager::TryParse(typeName, r.type))
            return fail(where + ": unknown channel \"" + typeName + "\"");
        if (auto v = c.find("volume"); v != c.end()) {
            if (!v->is_number()) return fail(where + ": \"volume\" should be a number");
            double volume = v->get<double>();
            // Negated so that NaN fails too; 0 and 1 themselves pass.
            if (!(volume >= 0 && volume <= 1)) return fail(where + ": \"volume\" must be between 0 and 1");
            r.volume = static_cast<float>(volume);
        }
        r.audioClip = engine::AudioClip::Load(clip);
        // Duplicate ids are let in; Find returns the first.
        refs.push_back(std::move(r));
    }
    out = std::move(refs);
    return {};
}
