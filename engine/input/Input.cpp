/*
 * Turns pointer positions into handler calls, with one shared state carried from down through move
 * to up. A press is tried on the UI first, and on world colliders only when no graphic takes it. A
 * UI press keeps its down, click and drag handlers until release or cancel, while a world tap is
 * finished within PointerDown and leaves no press open. The state holds components, canvases and
 * objects weakly, since they may be destroyed between two events. Presses by button name skip the
 * raycast and go straight to Button::Press.
 */
#include "engine/input/Input.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A handler interface together with the component that carries it, so a press survives the
// component being destroyed before the release.
template <class I>
struct HandlerRef {
    Weak<Component> owner;
    I* handler = nullptr;
    I* Get() const { return owner ? handler : nullptr; }
};

struct PressState {
    bool pressed = false;
    bool dragging = false;
    Vec2 start, last;
    Vec2 lastCanvas;
    Weak<Canvas> canvas;
    HandlerRef<IPointerDownHandler> down;
    HandlerRef<IPointerClickHandler> click;
    HandlerRef<IDragHandler> drag;
    Input::Target lastTarget = Input::Target::None;
    Weak<GameObject> lastObject;
    Vec2 position;
    bool resetRegistered = false;
};

PressState& ThePress() {
    static PressState s;
    return s;
}

void EnsureReset() {
    auto& s = ThePress();
    if (s.resetRegistered) return;
    // The reset callback below leaves this flag set, so the system is added once.
    s.resetRegistered = true;
    World::Get().AddSystem(
        World::Phase::EndOfFrame, [] {},
        [] {
            // Cancel ends an open press but keeps the last target and object, so they are cleared
            // separately.
            auto& st = ThePress();
            Input::Cancel();
            st.lastTarget = Input::Target::None;
            st.lastObject.Reset();
        });
}

// Nearest handler of type I on the object or its parents (only enabled, active components).
template <class I>
HandlerRef<I> FindHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled())
                return {Weak<Component>(c.get()), h};
    return {};
}

struct UiHit {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
};

// Topmost graphic under the point in one canvas: children after parents and later siblings after
// earlier ones are drawn on top, so they are tried first.
GameObject* RaycastTree(GameObject& object, const Canvas& canvas, Vec2 canvasPoint, bool root) {
    // The checks run before the children are visited, so an inactive object, a group that lets
    // taps through or a mask missing the point rules out the whole subtree. The root is exempt
    // from the canvas check because it carries the canvas being searched.
    if (!object.ActiveInHierarchy()) return nullptr;
    if (!root && object.GetComponent<Canvas>()) return nullptr;  // raycast on its own
    for (auto* g : object.GetComponents<CanvasGroup>())
        if (g->Enabled() && !g->BlocksRaycasts) return nullptr;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled())
        if (auto* rt = object.GetComponent<RectTransform>(); rt && !rt->ContainsCanvasPoint(canvasPoint))
            return nullptr;
    auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = RaycastTree(**it, canvas, canvasPoint, false)) return hit;
    // The object's own graphics come after its children, which are drawn over it.
    for (auto* g : object.GetComponents<Graphic>())
        if (g->Enabled() && g->RaycastTarget && g->Rect().ContainsCanvasPoint(canvasPoint)) return &object;
    return nullptr;
}

UiHit RaycastUI(Vec2 screen) {
    for (Canvas* c : Canvas::TopmostFirst()) {
        // Groups above a nested canvas apply too.
        if (GameObject* parent = c->gameObject().Parent(); parent && !CanvasGroup::BlocksRaycastsAt(*parent))
            continue;
        Vec2 p = c->ScreenToCanvas(screen);
        if (GameObject* hit = RaycastTree(c->gameObject(), *c, p, true)) return {hit, c};
    }
    return {};
}

PointerEvent MakeEvent(Vec2 screen, const Canvas* canvas, Vec2 lastCanvas) {
    PointerEvent e;
    e.Screen = screen;
    // Without a canvas, for example one destroyed during the press, the event falls back to screen
    // pixels. The delta is measured from lastCanvas: from (100, 50) to (110, 50) gives (10, 0).
    e.CanvasPoint = canvas ? canvas->ScreenToCanvas(screen) : screen;
    e.CanvasDelta = e.CanvasPoint - lastCanvas;
    return e;
}

Vec2 ScreenToWorld(Vec2 screen) {
    if (Camera* cam = Camera::Main()) {
        Vec3 w = cam->ScreenToWorldPoint(screen);
        return {w.x, w.y};
    }
    // With no main camera this inverts the same default matrix that TapWorld applies, so a world
    // tap maps back to its own point.
    return Camera::DefaultWorldToScreen(Screen::Width(), Screen::Height()).Inverse().Apply(screen);
}

}  // namespace

void Input::PointerDown(Vec2 screen) {
    EnsureReset();
    auto& s = ThePress();
    // A press still open is ended first, so its handlers get their closing calls before the new
    // press overwrites the state.
    if (s.pressed) Cancel();
    s.position = screen;
    Canvas::LayoutAll();

    UiHit hit = RaycastUI(screen);
    if (hit.object) {
        s.pressed = true;
        s.dragging = false;
        s.start = s.last = screen;
        s.canvas = hit.canvas;
        s.lastCanvas = hit.canvas->ScreenToCanvas(screen);
        // The three searches are independent, so the handlers may sit on different objects, such
        // as a click handler on a child and a drag handler on its parent. All are stored before
        // OnPointerDown runs, so a Cancel from inside it finds a complete press.
        s.down = FindHandler<IPointerDownHandler>(hit.object);
        s.click = FindHandler<IPointerClickHandler>(hit.object);
        s.drag = FindHandler<IDragHandler>(hit.object);
        s.lastTarget = Target::UI;
        s.lastObject = hit.object;
        if (auto* h = s.down.Get()) h->OnPointerDown(MakeEvent(screen, hit.canvas, s.lastCanvas));
        OnPress().Invoke(screen);
        return;
    }

    // pressed stays false on this path, so later moves and the release only update the position.
    s.lastTarget = Target::None;
    s.lastObject.Reset();
    if (Collider2D* c = Collider2D::TopmostAt(ScreenToWorld(screen))) {
        GameObject& o = c->gameObject();
        s.lastTarget = Target::World;
        s.lastObject = &o;
        // Collected before any call, since OnTap may change the component list being walked.
        std::vector<Weak<Component>> handlers;
        for (auto& comp : o.Components())
            if (dynamic_cast<ITapHandler*>(comp.get()) && comp->IsActiveAndEnabled())
                handlers.emplace_back(comp.get());
        // A handler may deactivate or destroy the others; each is checked again before its call.
        for (auto& h : handlers)
            if (Component* comp = h.Get(); comp && comp->IsActiveAndEnabled())
                dynamic_cast<ITapHandler*>(comp)->OnTap();
    }
    OnPress().Invoke(screen);
}

void Input::PointerMove(Vec2 screen) {
    auto& s = ThePress();
    s.position = screen;
    if (!s.pressed) return;
    const Canvas* canvas = s.canvas.Get();
    if (!s.dragging) {
        // Measured from the start of the press: from (100, 100), a move to (108, 108) is about
        // 11.3 pixels and does nothing, while (109, 109) is about 12.7 and starts the drag.
        // Without a drag handler no drag starts, so the click survives any distance.
        if ((screen - s.start).Length() < DRAG_THRESHOLD_PIXELS || !s.drag.Get()) return;
        s.dragging = true;
        // A drag is not a click: the control under the finger lets go.
        PointerEvent e = MakeEvent(screen, canvas, s.lastCanvas);
        // A component that handles both down and drag keeps its press until the drag ends;
        // PointerUp makes the same comparison to send that call.
        if (auto* h = s.down.Get(); h && s.down.owner.Get() != s.drag.owner.Get()) h->OnPointerUp(e);
        s.click = {};
        if (auto* d = s.drag.Get()) d->OnBeginDrag(e);
    }
    // lastCanvas has not moved since the press began, so the first OnDrag carries the same full
    // delta as OnBeginDrag. Later ones cover only the step since the previous event.
    PointerEvent e = MakeEvent(screen, canvas, s.lastCanvas);
    s.lastCanvas = e.CanvasPoint;
    s.last = screen;
    if (auto* d = s.drag.Get()) d->OnDrag(e);
}

void Input::PointerUp(Vec2 screen) {
    auto& s = ThePress();
    s.position = screen;
    if (!s.pressed) return;
    const Canvas* canvas = s.canvas.Get();
    PointerEvent e = MakeEvent(screen, canvas, s.lastCanvas);
    // The handlers are copied and the state cleared before any call, so a handler may start a new
    // press without this one wiping it afterwards, and a nested Cancel finds nothing to end.
    auto down = s.down;
    auto click = s.click;
    auto drag = s.drag;
    bool dragging = s.dragging;
    s.pressed = false;
    s.dragging = false;
    s.down = {};
    s.click = {};
    s.drag = {};
    if (dragging) {
        if (auto* d = drag.Get()) d->OnEndDrag(e);
        if (auto* h = down.Get(); h && down.owner.Get() == drag.owner.Get()) h->OnPointerUp(e);
        return;
    }
    if (auto* h = down.Get()) h->OnPointerUp(e);
    if (!click.Get()) return;
    // OnPointerUp may have changed the UI, so layout and raycast run again. The click goes out
    // only if the nearest click handler under the release point is the one found at the press.
    Canvas::LayoutAll();
    UiHit hit = RaycastUI(screen);
    if (!hit.object) return;
    auto over = FindHandler<IPointerClickHandler>(hit.object);
    if (over.Get() == click.Get())
        if (auto* c = click.Get()) c->OnPointerClick(e);
}

void Input::Cancel() {
    auto& s = ThePress();
    if (!s.pressed) return;
    // Uses the point of the press or of the latest drag event; moves below the drag threshold are
    // not counted in it.
    PointerEvent e = MakeEvent(s.last, s.canvas.Get(), s.lastCanvas);
    auto down = s.down;
    auto drag = s.drag;
    bool dragging = s.dragging;
    s.pressed = false;
    s.dragging = false;
    s.down = {};
    s.click = {};
    s.drag = {};
    if (dragging)
        if (auto* d = drag.Get()) d->OnEndDrag(e);
    if (auto* h = down.Get()) h->OnPointerUp(e);
}

void Input::TapScreen(float x, float y) {
    PointerDown({x, y});
    PointerUp({x, y});
}

void Input::TapWorld(float x, float y) {
    Vec2 screen;
    if (Camera* cam = Camera::Main())
        screen = cam->WorldToScreenPoint({x, y, 0});
    else
        screen = Camera::DefaultWorldToScreen(Screen::Width(), Screen::Height()).Apply({x, y});
    TapScreen(screen.x, screen.y);
}

Status Input::PressButton(std::string_view objectName) {
    Button* b = Button::Find(objectName);
    if (!b) return Status::Failure(fmt::format("no active button named '{}'", objectName));
    return PressFound(*b);
}

Status Input::PressButton(std::string_view scope, std::string_view objectName) {
    Button* b = Button::Find(scope, objectName);
    if (!b) return Status::Failure(fmt::format("no active button named '{}' on '{}'", objectName, scope));
    return PressFound(*b);
}

Status Input::PressFound(Button& button) {
    Button* b = &button;
    EnsureReset();
    auto& s = ThePress();
    // Recorded before Press runs, so the target stands whatever status comes back.
    s.lastTarget = Target::UI;
    s.lastObject = &b->gameObject();
    return b->Press();
}

Input::Target Input::LastTarget() {
    return ThePress().lastTarget;
}
GameObject* Input::LastObject() {
    // Null once the object is destroyed, even though LastTarget still tells what kind of target
    // was hit.
    return ThePress().lastObject.Get();
}

Event<Vec2>& Input::OnPress() {
    static Event<Vec2> e;
    return e;
}

bool Input::IsPressed() {
    return ThePress().pressed;
}
Vec2 Input::PointerPosition() {
    return ThePress().position;
}

}  // namespace engine
