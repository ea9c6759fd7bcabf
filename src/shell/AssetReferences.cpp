#include "shell/AssetReferences.h"

#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace {

engine::Weak<AssetReferences> g_instance;

engine::GameObject* BuildDefault(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("AssetReferences", parent, false);
    auto* refs = go->AddComponent<AssetReferences>();
    refs->audioMixer = AssetReferences::MakeMixer();
    if (auto text = engine::Resources::LoadText(AssetReferences::RESOURCE); !text) {
        engine::Log::Error("The sound list could not be read: {}", text.Error());
    } else if (auto s = AssetReferences::Parse(text.Value(), refs->audioClipReferences); !s) {
        engine::Log::Error("The sound list \"{}\" is not usable: {}", AssetReferences::RESOURCE, s.Error());
    }
    go->SetActive(true);
    return go;
}

}  // namespace

AssetReferences* AssetReferences::Instance() {
    if (!g_instance) {
        RegisterTemplate();
        if (auto* go = engine::Templates::Instantiate(TEMPLATE)) {
            if (!go->Parent()) engine::GameObject::DontDestroyOnLoad(go);
            if (!g_instance) g_instance = go->GetComponent<AssetReferences>();
        }
    }
    return g_instance.Get();
}

void AssetReferences::RegisterTemplate() {
    if (!engine::Templates::Has(TEMPLATE)) engine::Templates::Register(TEMPLATE, BuildDefault);
}

void AssetReferences::Awake() {
    if (!g_instance) g_instance = this;
}

void AssetReferences::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

const AudioClipReference* AssetReferences::Find(AudioManager::SoundID id) const {
    for (auto& r : audioClipReferences)
        if (r.id == id) return &r;
    return nullptr;
}

std::shared_ptr<engine::AudioMixer> AssetReferences::MakeMixer() {
    auto mixer = std::make_shared<engine::AudioMixer>("GameMixer");
    for (auto type : {AudioManager::SoundType::BGM, AudioManager::SoundType::SFX}) {
        std::string name(AudioManager::Name(type));
        mixer->ExposeVolume(name, mixer->AddGroup(name));
    }
    return mixer;
}

engine::Status AssetReferences::Parse(std::string_view json, std::vector<AudioClipReference>& out) {
    out.clear();
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return engine::Status::Failure("not JSON");
    auto clips = doc.find("clips");
    if (clips == doc.end() || !clips->is_array()) return engine::Status::Failure("no \"clips\" list");
    std::vector<AudioClipReference> refs;
    for (std::size_t i = 0; i < clips->size(); ++i) {
        const auto& c = (*clips)[i];
        auto where = fmt::format("clip entry {}", i);
        if (!c.is_object() || !c.contains("id") || !c["id"].is_string())
            return engine::Status::Failure(where + " has no text \"id\"");
        AudioClipReference r;
        auto idName = c["id"].get<std::string>();
        if (!AudioManager::TryParse(idName, r.id))
            return engine::Status::Failure(where + ": unknown sound id \"" + idName + "\"");
        auto typeName = c.value("type", std::string(idName.rfind("BGM", 0) == 0 ? "BGM" : "SFX"));
        if (!AudioManager::TryParse(typeName, r.type))
            return engine::Status::Failure(where + ": unknown channel \"" + typeName + "\"");
        std::string clip = idName;
        for (auto& ch : clip) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (c.contains("clip")) {
            if (!c["clip"].is_string()) return engine::Status::Failure(where + ": \"clip\" is not text");
            clip = c["clip"].get<std::string>();
        }
        if (c.contains("volume")) {
            if (!c["volume"].is_number())
                return engine::Status::Failure(where + ": \"volume\" is not a number");
            r.volume = c["volume"].get<float>();
            if (!(r.volume >= 0 && r.volume <= 1))
                return engine::Status::Failure(where + ": \"volume\" must be between 0 and 1");
        }
        r.audioClip = engine::AudioClip::Load(clip);
        refs.push_back(std::move(r));
    }
    out = std::move(refs);
    return {};
}
