#include "meta/SkinPanels.h"
#include "shell/UiKit.h"

namespace Velloran {

void BuildShopPanel(engine::Transform& parent, SkinType) {
    UiKit::Label(&parent, "txtEmpty", "New skins are on their way!", 64, {{0.5f, 0.5f}, {0, 0}, {1100, 200}},
                 UiKit::TEXT_MUTED);
}

}  // namespace Velloran
