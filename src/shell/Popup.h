#pragma once

#include "engine/core/Component.h"

namespace Velloran {

// Popups that animate themselves in and out; a managed popup without one gets the default pop-in.
class IPopupAnimator {
public:
    virtual ~IPopupAnimator() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// A popup of the small home and settings area.
class Popup : public engine::Component {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IPopupManager {
public:
    virtual ~IPopupManager() = default;
    virtual void ShowPopup(Popup* popup) = 0;
    virtual void HidePopup() = 0;
};

// Shows and hides by activating its object.
class StaticPopup : public Popup {
public:
    void Show() override;
    void Hide() override;
};

// Pops in from 0.98 to full size with an elastic ease.
class PulsePopup : public StaticPopup {
public:
    void Show() override;
};

// The pop-in every popup of the shell uses: from 0.98 to 1 over 0.5 s, out-elastic.
void PopIn(engine::GameObject& popup);

}  // namespace Velloran
