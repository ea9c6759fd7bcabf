/*
 * Creates sprites from PNG files or from raw RGBA bytes and hands them out as shared handles. Get
 * reads only the PNG header, so the size is known at once, and leaves decoding to the first call
 * of Pixels. Sprites made from bytes count as decoded from the start. Where a picture cannot be
 * found or its data does not fit, the caller gets a checkerboard sprite and the log an error,
 * never a null handle.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/SdlLibraries.h"

namespace engine {

namespace {

// SdlPainter has this size written in as 100 when it computes texture coordinates, so change both
// together.
constexpr int PLACEHOLDER_SIZE = 100;
constexpr int PLACEHOLDER_CELL = 25;

// Ids are not handed out again, so a texture cached under one cannot be taken for that of a later
// sprite, as could happen with reused addresses.
std::atomic<std::uint64_t> s_nextId{1};

std::unordered_map<std::string, SpriteHandle>& TheSprites() {
    static std::unordered_map<std::string, SpriteHandle> cache;
    return cache;
}

std::vector<std::uint8_t> CheckerPixels() {
    std::vector<std::uint8_t> px(PLACEHOLDER_SIZE * PLACEHOLDER_SIZE * 4);
    for (int y = 0; y < PLACEHOLDER_SIZE; ++y)
        for (int x = 0; x < PLACEHOLDER_SIZE; ++x) {
            // Cells alternate along both axes: pixel (30, 10) is in column 1, row 0, an odd sum,
            // so it is dark.
            bool light = ((x / PLACEHOLDER_CELL) + (y / PLACEHOLDER_CELL)) % 2 == 0;
            std::uint8_t* p = &px[(y * PLACEHOLDER_SIZE + x) * 4];
            p[0] = light ? 255 : 60;
            p[1] = 0;
            p[2] = light ? 255 : 60;
            p[3] = 255;
        }
    return px;
}

// Reads width and height from a PNG's IHDR chunk without decoding the picture.
bool ReadPngSize(const std::filesystem::path& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height with 4 each.
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        // PNG stores numbers with the high byte first: 00 00 02 1C is 540. Widening before the
        // shift keeps a high top byte from overflowing int.
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    std::uint32_t w = be32(head + 16), h = be32(head + 20);
    // The limit also keeps the later byte counts small: 16384 x 16384 x 4 is 2^30, which still
    // fits an int.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Fills in the fields a file-backed sprite needs; a friend so the header stays small.
class SpriteLoader {
public:
    static SpriteHandle FromFile(std::string name, const std::filesystem::path& path, int w, int h) {
        auto s = std::make_shared<Sprite>(std::move(name), w, h, false);
        s->_path = path.string();
        return s;
    }
    static SpriteHandle WithPixels(std::string name, int w, int h, std::vector<std::uint8_t> rgba,
                                   bool placeholder) {
        auto s = std::make_shared<Sprite>(std::move(name), w, h, placeholder);
        s->_pixels = std::move(rgba);
        // Marks the bytes as final, so Pixels returns them and does not look for a file.
        s->_decoded = true;
        return s;
    }
};

Sprite::Sprite(std::string name, int width, int height, bool placeholder)
    : _name(std::move(name)), _width(width), _height(height), _placeholder(placeholder), _id(s_nextId++) {}

SpriteHandle Sprite::Get(std::string_view name) {
    auto& cache = TheSprites();
    std::string key(name);
    // Failures are cached as well, so a missing picture is logged once per name and a file added
    // later is noticed only after ClearCache.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    SpriteHandle sprite;
    auto path = Resources::ContentPath("art/" + key, ".png");
    int w = 0, h = 0;
    if (!path) {
        Log::Error("Sprite '{}' not found: {}", key, path.Error());
    } else if (std::error_code ec; !std::filesystem::is_regular_file(path.Value(), ec)) {
        Log::Error("Sprite '{}' not found: no file {}", key, path.Value().string());
    } else if (!ReadPngSize(path.Value(), w, h)) {
        Log::Error("Sprite '{}' is not a PNG picture: {}", key, path.Value().string());
    } else {
        sprite = SpriteLoader::FromFile(key, path.Value(), w, h);
    }
    if (!sprite)
        sprite = SpriteLoader::WithPixels(key, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, CheckerPixels(), true);
    cache.emplace(std::move(key), sprite);
    return sprite;
}

SpriteHandle Sprite::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    // Widening each factor first avoids int overflow in the product. A 2 x 2 picture needs exactly
    // 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        Log::Error("Sprite '{}': {} bytes do not make a {} x {} RGBA picture", name, rgba.size(), width,
                   height);
        return SpriteLoader::WithPixels(std::move(name), PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, CheckerPixels(),
                                        true);
    }
    return SpriteLoader::WithPixels(std::move(name), width, height, std::move(rgba), false);
}

SpriteHandle Sprite::Placeholder() {
    // Lives outside the name cache, so ClearCache does not release it.
    static SpriteHandle placeholder =
        SpriteLoader::WithPixels("(placeholder)", PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, CheckerPixels(), true);
    return placeholder;
}

void Sprite::ClearCache() {
    // Sprites still held elsewhere live on, but the next Get of the same name makes a new sprite
    // with a new id.
    TheSprites().clear();
}

const std::vector<std::uint8_t>& Sprite::Pixels() const {
    if (_decoded) return _pixels;
    // Set before the attempt, so a failed decode is not repeated: later calls return the same
    // empty vector, which SdlPainter answers with its placeholder texture.
    _decoded = true;
    const auto* img = SdlLibraries::Image();
    SDL_Surface* loaded = img ? img->IMG_Load(_path.c_str()) : nullptr;
    if (!loaded) {
        Log::Error("Sprite '{}' could not be decoded from {}: {}", _name, _path,
                   img ? SDL_GetError() : "no PNG decoder");
        return _pixels;
    }
    // PNGs load in various pixel formats; RGBA32 means the byte order R, G, B, A on any machine
    // and matches the texture format in SdlPainter.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Sprite '{}' could not be converted: {}", _name, SDL_GetError());
        return _pixels;
    }
    // The copy below relies on the header's size, so a file replaced since Get must not reach it.
    if (rgba->w != _width || rgba->h != _height) {
        Log::Error("Sprite '{}' changed size on disk ({} x {}, header said {} x {})", _name, rgba->w, rgba->h,
                   _width, _height);
        SDL_FreeSurface(rgba);
        return _pixels;
    }
    _pixels.resize(std::size_t(_width) * _height * 4);
    SDL_LockSurface(rgba);
    // SDL may pad its rows, so they are copied one by one into the packed layout that SdlPainter's
    // upload expects.
    for (int y = 0; y < _height; ++y)
        std::memcpy(&_pixels[std::size_t(y) * _width * 4],
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(_width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return _pixels;
}

}  // namespace engine
