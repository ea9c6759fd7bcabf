/*
 * Switches scenes in two chained tweens on one overlay: to black, then, once the held load is
 * released, back to clear. The overlay blocks taps and IsSwitching stays true until the second
 * tween ends.
 */
#include "shell/SceneMgr.h"

#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace Velloran {
namespace {

engine::Tween Fade(engine::Image* image, float alpha) {
    engine::automation::Record("fade", {{"to", alpha}});
    return engine::Tweens::Fade(
        image, [image] { return image->GetColor(); }, [image](engine::Color c) { image->SetColor(c); }, alpha,
        SceneMgr::FADE_DURATION);
}

}  // namespace

void SceneMgr::ActivateScene(const std::shared_ptr<engine::AsyncOperation>& loader) {
    if (!loader) return;
    auto* image = blackFiller.Get();
    if (!image) {
        // A manager made on demand has no overlay: switch without the fade.
        engine::Log::Error("SceneMgr has no overlay; switching scenes without a fade");
        loader->AllowSceneActivation = true;
        return;
    }
    _switching = true;
    // A fade still running from an earlier switch would drive the same colour as the new one.
    _fade.Kill();
    image->gameObject().SetActive(true);
    image->RaycastTarget = true;  // nothing is tapped while the screen is black
    engine::Weak<SceneMgr> self(this);
    _fade = Fade(image, 1).OnComplete([self, image, loader] {
        // The scene is released before the manager is checked, so the switch goes ahead even if
        // the manager is gone.
        loader->AllowSceneActivation = true;
        auto* mgr = self.Get();
        if (!mgr) return;
        mgr->_fade = Fade(image, 0).OnComplete([self, image] {
            image->RaycastTarget = false;
            if (auto* m = self.Get()) m->_switching = false;
        });
    });
}

}  // namespace Velloran
