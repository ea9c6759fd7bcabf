#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/io/Result.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A tappable control: a tap that starts and ends on it raises OnClick while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> OnClick;

    void OnPointerClick(const PointerEvent& e) override;

    // Clicks it as a tap would (the automation driver's "press"). Refused with a reason when the
    // button is inactive or not interactable.
    Status Press();

    // The first active button on an object of this name (depth first over the loaded scenes), or
    // null.
    static Button* Find(std::string_view objectName);
    // The same, only among the descendants of active objects named `scope` (a card among many
    // alike, named by what it shows).
    static Button* Find(std::string_view scope, std::string_view objectName);
};

}  // namespace engine
