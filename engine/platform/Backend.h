#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Result.h"
#include "engine/render/DrawList.h"

namespace engine {

enum class BackendKind { Window, Offscreen, Null };

struct BackendOptions {
    int Width = 540;  // window or picture size in pixels
    int Height = 960;
    // Width / height. Set: the camera and UI keep this shape and the window letterboxes it.
    // Empty: the shape follows the window (the offscreen and null backends use Width x Height).
    std::optional<float> Aspect;
    std::string Title = "Velloran";
    bool VSync = true;
    bool Resizable = true;
};

// An RGBA8 picture of a rendered frame, top row first.
struct FramePixels {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;
    // {r, g, b, a} at a pixel; zeros outside.
    std::uint32_t At(int x, int y) const;
};

// What the app loop drives each frame:
//   backend->PollEvents();   // input, focus, minimise/restore, quit -> Input and World
//   World::Get().Step(dt);
//   backend->Render();       // collects the renderers' draw items and draws them
//   backend->Present();
// SaveScreenshot and Capture may be called at any point between frames; they show the state as of
// the last Step.
class Backend {
public:
    virtual ~Backend() = default;

    virtual BackendKind Kind() const = 0;
    // Delivers pending window events: taps to Input, focus and minimise/restore (or the mobile
    // background events) to AppLifecycle, closing the window or Escape to World::RequestQuit.
    virtual void PollEvents() = 0;
    virtual void Render() = 0;
    virtual void Present() = 0;
    // Writes the last rendered frame as PNG (through the atomic writer). The null backend refuses.
    virtual Status SaveScreenshot(const std::filesystem::path& path) = 0;
    // The last rendered frame's pixels; empty on the null backend.
    virtual FramePixels Capture() = 0;
    // The items drawn by the last Render (empty on the null backend, which draws nothing).
    virtual const DrawList& LastDrawList() const = 0;
};

// Makes and starts a backend. Window needs a display; Offscreen draws with the software renderer
// into a picture and needs none; Null draws nothing. Every kind sets the Screen size. Fails with a
// clear message (e.g. no display) rather than crashing.
Result<std::unique_ptr<Backend>> CreateBackend(BackendKind kind, const BackendOptions& options);

}  // namespace engine
