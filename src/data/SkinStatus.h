#pragma once

namespace Velloran {

// Ownership flags of one skin, stored per skin in the save record.
struct SkinStatus {
    bool IsUnlocked = false;      // available to buy or equip
    bool IsJustUnlocked = false;  // unlocked and not yet seen in the shop
    bool IsOwned = false;
    bool IsJustOwned = false;  // granted and not yet acknowledged in the inventory
    bool IsUsing = false;      // equipped

    // Written to the save file for readers of it; never read back.
    bool IsSaleable() const { return IsUnlocked && !IsOwned; }

    void ResetData() { *this = SkinStatus{}; }
    void Activate() { IsUnlocked = IsOwned = IsUsing = true; }

    bool operator==(const SkinStatus&) const = default;
};

// Today's discount of one skin; rebuilt from the record's sale lists, never stored directly.
struct SkinSaleStatus {
    bool IsOnSale = false;
    float SalePercentage = 0;  // percent

    void ResetData() { *this = SkinSaleStatus{}; }

    bool operator==(const SkinSaleStatus&) const = default;
};

}  // namespace Velloran
