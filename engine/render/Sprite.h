#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Sprite;
// Sprites are shared: renderers, images and draw items hold them by handle. An empty handle
// draws a plain coloured rectangle.
using SpriteHandle = std::shared_ptr<const Sprite>;

// A picture by name: "<content>/art/<name>.png", 100 pixels per world unit, pivot at the centre.
// Only the PNG header is read on Get (so the null backend never decodes pictures); the pixels are
// decoded the first time a drawing backend asks for them. Main thread only.
class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;

    // Cached by name. A missing or unreadable picture logs one error line naming it and gives a
    // magenta checker placeholder of 100 x 100 pixels; it never fails.
    static SpriteHandle Get(std::string_view name);
    // A sprite from RGBA8 pixels (row-major, top row first); text and tests make these. Not cached.
    static SpriteHandle FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // The shared placeholder picture.
    static SpriteHandle Placeholder();
    // Forgets every cached sprite (tests; after changing the content root).
    static void ClearCache();

    const std::string& Name() const { return _name; }
    int PixelWidth() const { return _width; }
    int PixelHeight() const { return _height; }
    // Size in world units at scale 1.
    Vec2 Size() const { return {_width / PIXELS_PER_UNIT, _height / PIXELS_PER_UNIT}; }
    bool IsPlaceholder() const { return _placeholder; }
    // Unique for the life of the process; backends key their textures on it.
    std::uint64_t Id() const { return _id; }

    // RGBA8 pixels, decoded on first call (main thread). Empty when decoding failed, in which case
    // the error was logged and drawing falls back to the placeholder.
    const std::vector<std::uint8_t>& Pixels() const;

    Sprite(std::string name, int width, int height, bool placeholder);

private:
    std::string _name;
    int _width = 0, _height = 0;
    bool _placeholder = false;
    std::uint64_t _id = 0;
    std::string _path;  // file to decode lazily, empty for in-memory sprites
    mutable bool _decoded = false;
    mutable std::vector<std::uint8_t> _pixels;

    friend class SpriteLoader;
};

}  // namespace engine
