#include "meta/SkinPanels.h"
#include "shell/UiKit.h"

namespace Velloran {

void BuildInventoryPanel(engine::Transform& parent, SkinType) {
    UiKit::Label(&parent, "txtEmpty", "Your skins will be kept here.", 64,
                 {{0.5f, 0.5f}, {0, 0}, {1100, 200}}, UiKit::TEXT_MUTED);
}

}  // namespace Velloran
