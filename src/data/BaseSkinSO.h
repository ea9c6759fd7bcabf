#pragma once

#include <functional>
#include <string>

#include "common/Enums.h"
#include "data/SkinStatus.h"
#include "engine/core/Event.h"

namespace Velloran {

// Base of every skin of the shop. Skins live in the catalogues (InventorySO, CatInventorySO) and
// are shared between a catalogue and the cat unlock order.
class BaseSkinSO {
public:
    virtual ~BaseSkinSO() = default;

    std::string AssetName;  // unique content name; what the save file's sale lists refer to
    SkinType Type = SkinType::Cat;
    int Price = 0;  // coins
    bool IsPremium = false;
    SkinStatus Status;
    SkinSaleStatus SaleStatus;

    engine::Event<> OnSaleOff;  // this skin's sale was set or cleared

    static inline engine::Event<BaseSkinSO*> OnJustBought;
    static inline engine::Event<> OnMarkAsSeen;
    static inline engine::Event<> OnMarkAsBought;
    // The shell plugs the purchase sound in here; the record has no audio of its own.
    static inline std::function<void()> PlayBuySound;

    bool IsNew() const { return Status.IsJustOwned || Status.IsJustUnlocked; }
    // Price after today's discount, truncated toward zero as the shop shows it.
    int RealPrice() const;

    void Unlock();
    // Marks the skin seen and owned and announces the purchase. Takes no coins: the caller does.
    void Buy();
    void MarkAsSeen();
    void MarkAsBought();
    // On: 30 % off with probability 0.7, else 50 %. Off: no sale. Raises OnSaleOff either way.
    void SaleOff(bool on);
    // Same with the uniform [0, 1) roll given, for callers that draw it themselves.
    void SaleOff(bool on, float roll);
    void ResetData();
};

// A cat skin: a named skin of its colour's skeleton ("cat_1" .. "cat_9", docs/skins.md).
class CatSkinSO : public BaseSkinSO {
public:
    // Skins inside a colour's skeleton are numbered: "1" is the colour's default, "3" the premium
    // skin with the sparkle and "4" a second premium tier, should a colour ever get one.
    static constexpr const char* DEFAULT_SKIN = "1";
    static constexpr const char* PREMIUM_SKIN = "3";
    static constexpr const char* PREMIUM2_SKIN = "4";
    // The skeleton that dresses a colour (CatType 0..8).
    static std::string SkeletonOf(int catType) { return "cat_" + std::to_string(catType + 1); }

    CatSkinSO() { Type = SkinType::Cat; }

    CatType CatIndex = CatType::Cat1;
    std::string Skin;     // skeleton, e.g. "cat_1"
    float SizeRatio = 1;  // preview scale factor
    std::string Name;     // skin name inside the skeleton, e.g. "3"
    std::string CompleteAnimName;
};

// A branch or theme skin: a sprite and its shop thumbnail.
class SpriteSkinSO : public BaseSkinSO {
public:
    SpriteSkinSO() { Type = SkinType::Branch; }

    std::string Skin;       // sprite name
    std::string Thumbnail;  // sprite name
};

}  // namespace Velloran
