#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "data/BaseSkinSO.h"
#include "engine/core/Random.h"

namespace Velloran {

// An ordered skin catalogue with its own random generator for the daily sale draw.
template <class T>
class SkinInventory {
public:
    SkinInventory() : _rng(engine::Random::Next()) {}

    std::vector<std::shared_ptr<T>> inventory;

    std::size_t Size() const { return inventory.size(); }
    T* At(std::size_t i) const { return i < inventory.size() ? inventory[i].get() : nullptr; }
    void Seed(std::uint32_t seed) { _rng.seed(seed); }

    // Catalogue order: every skin unlocked and not owned.
    std::vector<T*> GetSaleableSkin() const {
        std::vector<T*> out;
        for (auto& s : inventory)
            if (s && s->Status.IsSaleable()) out.push_back(s.get());
        return out;
    }

    // Puts up to n random saleable skins on sale and returns them in the order drawn.
    std::vector<T*> SaleSkins(int n) {
        auto candidates = GetSaleableSkin();
        std::vector<T*> result;
        for (int k = 0; k < n && !candidates.empty(); ++k) {
            std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
            std::size_t i = pick(_rng);
            T* skin = candidates[i];
            std::uniform_real_distribution<float> roll(0.0f, 1.0f);
            skin->SaleOff(true, roll(_rng));
            result.push_back(skin);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return result;
    }

    // The first skin whose asset name matches, or null.
    T* FindByAssetName(const std::string& name) const {
        for (auto& s : inventory)
            if (s && s->AssetName == name) return s.get();
        return nullptr;
    }

private:
    std::mt19937 _rng;
};

// Branch or theme catalogue; entry 0 is the default skin.
class InventorySO : public SkinInventory<SpriteSkinSO> {};

// Cat catalogue: three skins per colour grouped by colour (entries 3c, 3c+1, 3c+2 dress colour c,
// 3c is its default). Also used for the unlock order, which shares the catalogue's skins.
class CatInventorySO : public SkinInventory<CatSkinSO> {};

}  // namespace Velloran
