#pragma once

#include <string>
#include <vector>

#include "items/KeyItem.h"

namespace engine {
class SpriteRenderer;
}

namespace Velloran {

// The key of a cage or of one of a prison's two locks. On arrival it fades out and goes back to
// its pool.
class KeyItemKey : public KeyItem, public ITutorialElement {
public:
    KeyItemKey() : KeyItem(ItemType::Key) {}

    engine::SpriteRenderer* spriteRenderer = nullptr;
    // Pictures by key type, matching the cage kinds (silver 0, golden 1).
    std::vector<std::string> keySprites;

    void SetType(int index);

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    static constexpr float FADE_DURATION = 0.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnKeyDestroyed() override;

private:
    void FadeOut();
};

}  // namespace Velloran
