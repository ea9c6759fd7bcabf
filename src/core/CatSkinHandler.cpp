/*
 * Chooses a cat's skeleton, skin and sparkles from the equipped skin of its colour. ChangeSkin
 * does the work for both a spawn and an equip event, and ignores events for other colours.
 * Sparkles hang on one flag: the cat's OnSpawnFinished sets it, and HideEffects clears it when the
 * branch slides out, the cat is disabled or its renderer is hidden. A skin applied while the flag
 * is down is worn without them.
 */
#include "core/CatSkinHandler.h"

#include "core/Cat.h"
#include "core/CatAnimation.h"
#include "core/Progress.h"
#include "data/Inventory.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace Velloran {

namespace {

// The catalogue's skin of that colour with that name inside its skeleton, or null.
const CatSkinSO* CatalogueSkin(int catIndex, const std::string& name) {
    const auto& catalogue = Progress::Player().CatInventory;
    if (!catalogue) return nullptr;
    for (std::size_t i = 0; i < catalogue->Size(); ++i) {
        const CatSkinSO* s = catalogue->At(i);
        if (static_cast<int>(s->CatIndex) == catIndex && s->Name == name) return s;
    }
    return nullptr;
}

void ShowEffect(engine::ParticleSystem* ps, bool on) {
    if (!ps) return;
    if (on) {
        ps->gameObject().SetActive(true);
        // A running effect is left alone, so repeated calls do not restart it.
        if (!ps->IsPlaying()) ps->Play();
    } else {
        ps->Stop();
        ps->Clear();
        ps->gameObject().SetActive(false);
    }
}

}  // namespace

void CatSkinHandler::Awake() {
    _cat = gameObject().GetComponent<Cat>();
    if (!_cat) {
        // Without a Cat there is nothing to dress, so the component removes itself before
        // subscribing to anything.
        engine::GameObject::Destroy(this);
        return;
    }
    _skeleton = gameObject().GetComponent<engine::SkeletonAnimation>();
    _onEquipped = PlayerDataSO::OnSkinEquipped.Subscribe(
        [this](int catIndex, const std::string& name) { ChangeSkin(catIndex, name); });
    _onSpawnFinished = _cat->OnSpawnFinished.Subscribe([this] {
        _canSpawnPremiumEffect = true;
        ShowEffects();
    });
    _onBranchHidden = _cat->OnBranchHidden.Subscribe([this] { HideEffects(); });
    HideEffects();
    ApplyEquippedSkin();
}

void CatSkinHandler::OnDisable() {
    HideEffects();
}

void CatSkinHandler::OnDestroy() {
    _onEquipped.Reset();
    _onSpawnFinished.Reset();
    _onBranchHidden.Reset();
}

void CatSkinHandler::ApplyEquippedSkin() {
    if (!_cat) return;
    std::string name = Progress::Player().GetEquippingCatSkin(_cat->Type);
    ChangeSkin(_cat->Type, name.empty() ? CatSkinSO::DEFAULT_SKIN : name);
}

void CatSkinHandler::ChangeSkin(int catIndex, const std::string& name) {
    if (!_cat || catIndex != _cat->Type) return;
    const CatSkinSO* skin = CatalogueSkin(catIndex, name);
    // Compared before _skinName is overwritten on the next line.
    bool changed = name != _skinName;
    _skinName = name;
    _skinAsset = skin ? skin->AssetName : std::string();
    _isPremium = name == CatSkinSO::PREMIUM_SKIN;
    _isPremium2 = name == CatSkinSO::PREMIUM2_SKIN;
    if (_skeleton) {
        // A catalogue entry may name its own skeleton; with no entry, or an empty name, the
        // colour's standard one is used.
        const std::string skeleton =
            skin && !skin->Skin.empty() ? skin->Skin : CatSkinSO::SkeletonOf(catIndex);
        if (_skeleton->SkeletonName() != skeleton) {
            _skeleton->SetSkeleton(skeleton);
            // A replaced skeleton counts as a change even under the same skin name, since its
            // animation has to be started again.
            changed = true;
        }
        if (_skeleton->IsValid()) {
            _skeleton->SetSkin(name);
            _skeleton->SetSlotsToSetupPose();
        }
    }
    // A new skeleton starts without an animation: the cat takes up the pose it had. A spawn in the
    // skin it already wears leaves its idle loop alone.
    if (auto* anim = _cat->Animation(); anim && changed) anim->Reapply();
    if (_canSpawnPremiumEffect) ShowEffects();
}

void CatSkinHandler::ShowEffects() {
    if (!_canSpawnPremiumEffect || !IsActiveAndEnabled()) return;
    // Both effects are set on each call, so going from one premium tier to the other also switches
    // the old sparkles off.
    ShowEffect(psPremium, _isPremium);
    ShowEffect(psPremium2, _isPremium2);
}

void CatSkinHandler::HideEffects() {
    _canSpawnPremiumEffect = false;
    ShowEffect(psPremium, false);
    ShowEffect(psPremium2, false);
}

bool CatSkinHandler::EffectShowing() const {
    for (auto* ps : {psPremium, psPremium2})
        if (ps && ps->gameObject().ActiveInHierarchy() && ps->IsPlaying()) return true;
    return false;
}

}  // namespace Velloran
