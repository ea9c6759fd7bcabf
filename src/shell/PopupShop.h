#pragma once

#include "engine/core/Event.h"

namespace Velloran {

// The shop window. Its events tell the HUD and the level flow when it opens and closes.
class PopupShop {
public:
    static inline engine::Event<> OnShopShowed;
    static inline engine::Event<> OnShopHidden;
};

}  // namespace Velloran
