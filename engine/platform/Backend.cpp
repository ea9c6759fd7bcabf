/*
 * Checks the options and makes the backend of the wanted kind, passing Offscreen and Window on to
 * their own factories. The null backend is built here: it fits and publishes a Screen size, and
 * its frame calls do nothing. The pixel lookup for captured frames is here too.
 */
#include "engine/platform/Backend.h"

#include "engine/platform/Backends.h"
#include "engine/render/Screen.h"

namespace engine {

// Rows are stored one after another, four bytes a pixel: in a picture 4 wide, (2, 1) starts at
// byte (1 * 4 + 2) * 4 = 24. Red lands in the top byte, so opaque red reads as 0xFF0000FF.
std::uint32_t FramePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    const std::uint8_t* p = &Rgba[(std::size_t(y) * Width + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

namespace {

// No window, no pictures: the game runs its frames and the app advances time itself.
class NullBackend final : public Backend {
public:
    explicit NullBackend(const BackendOptions& options) {
        Screen::Viewport vp = Screen::Fit(options.Width, options.Height, options.Aspect);
        Screen::SetSize(vp.w, vp.h);
    }
    BackendKind Kind() const override { return BackendKind::Null; }
    void PollEvents() override {}
    void Render() override {}
    void Present() override {}
    Status SaveScreenshot(const std::filesystem::path& path) override {
        return Status::Failure("no screenshot on the null backend (wanted " + path.string() +
                               "); use the offscreen backend");
    }
    FramePixels Capture() override { return {}; }
    const DrawList& LastDrawList() const override { return _empty; }

private:
    DrawList _empty;
};

}  // namespace

Result<std::unique_ptr<Backend>> CreateBackend(BackendKind kind, const BackendOptions& options) {
    if (options.Width <= 0 || options.Height <= 0)
        return Result<std::unique_ptr<Backend>>::Failure("window size must be positive");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (options.Aspect && !(*options.Aspect > 0.05f && *options.Aspect < 20.0f))
        return Result<std::unique_ptr<Backend>>::Failure("aspect ratio must be between 0.05 and 20");
    switch (kind) {
        case BackendKind::Null:
            return std::unique_ptr<Backend>(std::make_unique<NullBackend>(options));
        case BackendKind::Offscreen:
            return CreateOffscreenBackend(options);
        case BackendKind::Window:
            return CreateWindowBackend(options);
    }
    return Result<std::unique_ptr<Backend>>::Failure("unknown backend");
}

}  // namespace engine
