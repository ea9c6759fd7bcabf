/*
 * Encodes a picture to PNG in memory and only then writes the file. The pixels are wrapped, not
 * copied, in an SDL surface, and SDL_image writes through a custom stream whose callbacks append
 * to a string. That string goes to WriteFileAtomic once encoding has succeeded, so a failed encode
 * never touches the target path.
 */
#include "engine/platform/Png.h"

#include <string>

#include "engine/io/AtomicFile.h"
#include "engine/platform/SdlLibraries.h"

namespace engine {

Status WritePng(const FramePixels& picture, const std::filesystem::path& path) {
    const std::string where = path.string() + ": ";
    // SDL will read Width * Height * 4 bytes, so a shorter buffer must not get past here; 2 x 3
    // pixels need exactly 24.
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Rgba.size() != std::size_t(picture.Width) * std::size_t(picture.Height) * 4)
        return Status::Failure(where + "no picture to write");
    const auto* img = SdlLibraries::Image();
    if (!img) return Status::Failure(where + "no PNG encoder (SDL_image could not be opened)");
    // SDL only reads the pixels.
    SDL_Surface* surface = img->SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.Rgba.data()), picture.Width, picture.Height, 32, picture.Width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Status::Failure(where + img->SDL_GetError());

    // A stream that appends to a string, so libpng's output goes through the atomic writer.
    struct Sink {
        // The callbacks are plain function pointers and cannot capture, so the function table
        // travels with the bytes.
        const SdlLibraries::ImageApi* img;
        std::string bytes;
    } sink{img, {}};
    SDL_RWops* rw = img->SDL_AllocRW();
    if (!rw) {
        img->SDL_FreeSurface(surface);
        return Status::Failure(where + img->SDL_GetError());
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* s) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(s->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        auto* sink = static_cast<Sink*>(s->hidden.unknown.data1);
        // A zero offset from the current place or the end moves nothing, as the stream stands at
        // its end.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(sink->bytes.size());
        return sink->img->SDL_SetError("seeking is not supported");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        static_cast<Sink*>(s->hidden.unknown.data1)
            ->bytes.append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* s) -> int {
        static_cast<Sink*>(s->hidden.unknown.data1)->img->SDL_FreeRW(s);
        return 0;
    };
    // The 1 makes SDL_image close the stream, which frees rw, so it is not freed here.
    const int encoded = img->IMG_SavePNG_RW(surface, rw, 1);
    img->SDL_FreeSurface(surface);
    if (encoded != 0) return Status::Failure(where + "PNG encoding failed: " + img->SDL_GetError());
    return WriteFileAtomic(path, sink.bytes);
}

}  // namespace engine
