#pragma once

#include <filesystem>

#include "engine/io/Result.h"
#include "engine/platform/Backend.h"

namespace engine {

// Writes an RGBA picture as PNG through the atomic writer. The encoder (SDL_image) is opened on the
// first picture, so screenshots and the level tool's drawings cost nothing until one is written.
Status WritePng(const FramePixels& picture, const std::filesystem::path& path);

}  // namespace engine
