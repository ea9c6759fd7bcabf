/*
 * Draws the game with SDL, either into a surface in memory or into a window, and feeds window
 * events to Input and World. Both backends share one frame path: lay out the UI, collect the draw
 * items, then let SdlPainter draw them with the main camera's transform and background. Start
 * acquires resources step by step and the destructor releases whatever was reached, so a failed
 * Start needs no cleanup of its own. In the window the picture is a viewport within the output,
 * and drawing, read-back and pointer positions all depend on it.
 */
#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Png.h"
#include "engine/platform/SdlPainter.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"

namespace engine {

namespace {

using BackendResult = Result<std::unique_ptr<Backend>>;

Affine2D WorldToScreen() {
    if (Camera* cam = Camera::Main()) return cam->WorldToScreenMatrix();
    return Camera::DefaultWorldToScreen(Screen::Width(), Screen::Height());
}

Color Background() {
    if (Camera* cam = Camera::Main()) return cam->BackgroundColor;
    return Color::Black();
}

// Expects four bytes a pixel in RGBA order, as both callers create their surfaces. Rows are copied
// singly because the pitch may exceed the row: 3 pixels with a pitch of 16 give 12 bytes copied
// and 4 skipped.
FramePixels CopySurface(SDL_Surface* s) {
    FramePixels out;
    out.Width = s->w;
    out.Height = s->h;
    out.Rgba.resize(std::size_t(s->w) * s->h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.Rgba[std::size_t(y) * s->w * 4],
                    static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    return out;
}

// Shared by both SDL backends: collect, sort and draw the frame.
void CollectFrame(DrawList& list) {
    Canvas::LayoutAll();
    // The list outlives the frame, so it is emptied before being refilled.
    list.Clear();
    Renderer::CollectAll(list);
}

// Software rendering into a picture in memory; needs no display or video driver.
class OffscreenBackend final : public Backend {
public:
    // Runs after a failed Start too, so each piece is checked. The painter goes before the
    // renderer it uses, and the renderer before the surface it draws into.
    ~OffscreenBackend() override {
        _painter.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_surface) SDL_FreeSurface(_surface);
        if (_fonts) Fonts::Shutdown();
    }

    Status Start(const BackendOptions& options) {
        Screen::Viewport vp = Screen::Fit(options.Width, options.Height, options.Aspect);
        _surface = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!_surface)
            return Status::Failure(fmt::format("offscreen picture {} x {}: {}", vp.w, vp.h, SDL_GetError()));
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) return Status::Failure(fmt::format("software renderer: {}", SDL_GetError()));
        _painter = std::make_unique<SdlPainter>(_renderer);
        Screen::SetSize(vp.w, vp.h);
        // Set before Fonts::Start, so once that has been called the destructor also calls
        // Fonts::Shutdown.
        _fonts = true;
        Fonts::Start();
        return {};
    }

    BackendKind Kind() const override { return BackendKind::Offscreen; }
    void PollEvents() override {}
    void Render() override {
        CollectFrame(_list);
        _painter->Draw(_list, WorldToScreen(), Background());
        // SDL may queue draw commands; the flush puts them into the surface, which Capture reads
        // directly and possibly before Present.
        SDL_RenderFlush(_renderer);
    }
    void Present() override { SDL_RenderPresent(_renderer); }
    Status SaveScreenshot(const std::filesystem::path& path) override { return WritePng(Capture(), path); }
    FramePixels Capture() override { return CopySurface(_surface); }
    const DrawList& LastDrawList() const override { return _list; }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlPainter> _painter;
    DrawList _list;
    bool _fonts = false;
};

// Three units meet here: window units for the mouse, output pixels for the renderer, and Screen
// pixels counted from the picture's corner. UpdateViewport ties them together and ToScreen
// converts.
class WindowBackend final : public Backend {
public:
    // Things go before what they rest on: the painter before its renderer, the renderer before its
    // window, and the video subsystem last, if this object started it.
    ~WindowBackend() override {
        _painter.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        if (_fonts) Fonts::Shutdown();
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Status Start(const BackendOptions& options) {
        _aspect = options.Aspect;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Status::Failure(fmt::format("no display for a window: {}", SDL_GetError()));
        _video = true;
        // High-DPI output can have more pixels than the window has units, which is why
        // UpdateViewport asks for both sizes.
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.Resizable ? SDL_WINDOW_RESIZABLE : 0);
        _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.Width, options.Height, flags);
        if (!_window) return Status::Failure(fmt::format("window could not be opened: {}", SDL_GetError()));
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
        _renderer = SDL_CreateRenderer(_window, -1, rflags);
        if (!_renderer) {
            Log::Info("No hardware renderer ({}); drawing in software", SDL_GetError());
            // A second try, so a machine without graphics acceleration can still get a window; the
            // VSync option is not passed on here.
            _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!_renderer) return Status::Failure(fmt::format("no renderer for the window: {}", SDL_GetError()));
        _painter = std::make_unique<SdlPainter>(_renderer);
        // Needs both window and renderer, and sets the Screen size before the first frame is laid
        // out.
        UpdateViewport();
        _fonts = true;
        Fonts::Start();
        return {};
    }

    BackendKind Kind() const override { return BackendKind::Window; }

    void PollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    World::Get().RequestQuit();
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) World::Get().RequestQuit();
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    SetPaused(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT:
                    OnWindowEvent(e.window.event);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        Input::PointerDown(ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        Input::PointerUp(ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    Input::PointerMove(ToScreen(e.motion.x, e.motion.y));
                    break;
                default:
                    break;  // touches arrive as mouse events too (SDL's default)
            }
        }
    }

    void Render() override {
        CollectFrame(_list);
        SDL_RenderSetViewport(_renderer, nullptr);
        // Black covers the whole output before the viewport narrows to the picture, so the
        // letterbox bars keep nothing of earlier frames. The narrowed viewport stays set
        // afterwards, and ReadBack relies on that.
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_Rect vp{_viewport.x, _viewport.y, _viewport.w, _viewport.h};
        SDL_RenderSetViewport(_renderer, &vp);
        _painter->Draw(_list, WorldToScreen(), Background());
    }

    void Present() override { SDL_RenderPresent(_renderer); }

    Status SaveScreenshot(const std::filesystem::path& path) override {
        FramePixels picture = Capture();
        if (picture.Rgba.empty())
            return Status::Failure(fmt::format("screenshot {}: {}", path.string(), SDL_GetError()));
        return WritePng(picture, path);
    }

    FramePixels Capture() override {
        SDL_Surface* s = ReadBack();
        if (!s) return {};
        FramePixels px = CopySurface(s);
        SDL_FreeSurface(s);
        return px;
    }

    const DrawList& LastDrawList() const override { return _list; }

private:
    // The game's picture (inside the letterbox). The back buffer is undefined after Present, so
    // the current state is drawn again first.
    SDL_Surface* ReadBack() {
        // This refills _list too, so after a capture LastDrawList shows the items of this extra
        // draw.
        Render();
        // Sized to the viewport, since that is the area read. The caller frees the surface.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, _viewport.w, _viewport.h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        // No rectangle: SDL reads the current viewport, which is the game's picture.
        if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        return s;
    }

    void OnWindowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                World::Get().BroadcastFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Input::Cancel();
                World::Get().BroadcastFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                SetPaused(true);
                break;
            // One restore can bring several of these events; SetPaused ignores the repeats, and a
            // SHOWN at start-up changes nothing, as _paused is already false.
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateViewport();
                break;
            default:
                break;
        }
    }

    void SetPaused(bool paused) {
        if (paused == _paused) return;
        _paused = paused;
        if (paused) Input::Cancel();
        World::Get().BroadcastPause(paused);
    }

    void UpdateViewport() {
        int outW = 0, outH = 0, winW = 0, winH = 0;
        SDL_GetRendererOutputSize(_renderer, &outW, &outH);
        SDL_GetWindowSize(_window, &winW, &winH);
        // Output pixels per window unit: a window 600 wide with 1200 output pixels gives 2. A
        // width of zero falls back to 1 instead of dividing by it.
        _pointScale = winW > 0 ? static_cast<float>(outW) / winW : 1.0f;
        _viewport = Screen::Fit(outW, outH, _aspect);
        Screen::SetSize(_viewport.w, _viewport.h);
    }

    // Scales to output pixels, then counts from the picture's corner: with scale 2 and a viewport
    // starting at x = 60, a click at 300 gives 300 * 2 - 60 = 540. Nothing is clamped, so a click
    // on a bar gives a position outside the picture, possibly negative.
    Vec2 ToScreen(int x, int y) const {
        return {x * _pointScale - _viewport.x, y * _pointScale - _viewport.y};
    }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlPainter> _painter;
    DrawList _list;
    std::optional<float> _aspect;
    Screen::Viewport _viewport;
    float _pointScale = 1;
    bool _paused = false;
    bool _video = false;
    bool _fonts = false;
};

}  // namespace

BackendResult CreateOffscreenBackend(const BackendOptions& options) {
    auto b = std::make_unique<OffscreenBackend>();
    // On failure b is destroyed on return, which frees whatever Start had acquired.
    if (Status s = b->Start(options); !s) return BackendResult::Failure(s.Error());
    return std::unique_ptr<Backend>(std::move(b));
}

BackendResult CreateWindowBackend(const BackendOptions& options) {
    auto b = std::make_unique<WindowBackend>();
    if (Status s = b->Start(options); !s) return BackendResult::Failure(s.Error());
    return std::unique_ptr<Backend>(std::move(b));
}

}  // namespace engine
