#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

namespace Velloran {

class Cat;

// Dresses a cat in the equipped skin of its colour and keeps it dressed: an equip of that colour
// switches every cat of it at once. Premium skins ("3", and "4" for a second tier) sparkle, but
// only once the cat has settled on its branch, and never while its branch slides out.
class CatSkinHandler : public engine::Component {
public:
    // Sparkles of the premium skins, children of the cat; psPremium2 may be missing.
    engine::ParticleSystem* psPremium = nullptr;
    engine::ParticleSystem* psPremium2 = nullptr;

    // Shows the equipped skin of the cat's colour (a cat taken from its pool may change colour).
    void ApplyEquippedSkin();
    // Hides the sparkles until the next spawn has finished (the cat is blown away, say).
    void HideEffects();

    const std::string& SkinName() const { return _skinName; }
    // Asset name of the catalogue skin shown, empty when the catalogue has none for it.
    const std::string& SkinAsset() const { return _skinAsset; }
    bool IsPremium() const { return _isPremium; }
    // True while a sparkle effect is playing.
    bool EffectShowing() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ChangeSkin(int catIndex, const std::string& name);
    void ShowEffects();

    Cat* _cat = nullptr;
    engine::SkeletonAnimation* _skeleton = nullptr;
    std::string _skinName, _skinAsset;
    bool _isPremium = false;
    bool _isPremium2 = false;
    bool _canSpawnPremiumEffect = false;
    engine::Subscription _onEquipped, _onSpawnFinished, _onBranchHidden;
};

}  // namespace Velloran
