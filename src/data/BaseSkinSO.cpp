/*
 * Holds a shop skin's unlock, ownership and sale changes, each announced by an event except Unlock
 * and ResetData. Buying goes through MarkAsSeen first, so OnJustBought listeners find the skin
 * already seen and owned.
 */
#include "data/BaseSkinSO.h"

#include "engine/core/Random.h"

namespace Velloran {

int BaseSkinSO::RealPrice() const {
    // Single precision on purpose: the shop's prices were tuned with it.
    float price = (1.0f - SaleStatus.SalePercentage / 100.0f) * static_cast<float>(Price);
    // The cast drops the fraction: a price of 75 at 50 % off gives 37.5, shown as 37.
    return static_cast<int>(price);
}

void BaseSkinSO::Unlock() {
    Status.IsUnlocked = true;
    Status.IsJustUnlocked = true;
}

void BaseSkinSO::Buy() {
    MarkAsSeen();
    Status.IsOwned = true;
    OnJustBought.Invoke(this);
    if (PlayBuySound) PlayBuySound();
}

void BaseSkinSO::MarkAsSeen() {
    Status.IsJustUnlocked = false;
    OnMarkAsSeen.Invoke();
}

void BaseSkinSO::MarkAsBought() {
    Status.IsJustOwned = false;
    OnMarkAsBought.Invoke();
}

void BaseSkinSO::SaleOff(bool on) {
    // Switching a sale off draws no random number.
    SaleOff(on, on ? engine::Random::Value() : 0.0f);
}

void BaseSkinSO::SaleOff(bool on, float roll) {
    if (on) {
        SaleStatus.IsOnSale = true;
        SaleStatus.SalePercentage = roll < 0.7f ? 30.0f : 50.0f;
    } else {
        SaleStatus.ResetData();
    }
    OnSaleOff.Invoke();
}

void BaseSkinSO::ResetData() {
    Status.ResetData();
    SaleStatus.ResetData();
}

}  // namespace Velloran
