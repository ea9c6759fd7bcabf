#include "engine/platform/SdlLibraries.h"

namespace engine::SdlLibraries {
namespace {

// The names the runtime packages install (the development links are not there on a player's machine).
constexpr const char* IMAGE_LIBRARY = "libSDL2_image-2.0.so.0";
constexpr const char* TEXT_LIBRARY = "libSDL2_ttf-2.0.so.0";
constexpr const char* FONT_LIBRARY = "libfontconfig.so.1";
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

}  // namespace

const ImageApi* Image() {
    return ENGINE_LAZY_OPEN(ImageApi, IMAGE_LIBRARY, ENGINE_IMAGE_FUNCTIONS).Functions.get();
}

const TextApi* Text() {
    return ENGINE_LAZY_OPEN(TextApi, TEXT_LIBRARY, ENGINE_TEXT_FUNCTIONS).Functions.get();
}

const FontApi* Fonts() {
    return ENGINE_LAZY_OPEN(FontApi, FONT_LIBRARY, ENGINE_FONT_FUNCTIONS).Functions.get();
}

const MixerApi* Mixer() {
    return ENGINE_LAZY_OPEN(MixerApi, MIXER_LIBRARY, ENGINE_MIXER_FUNCTIONS).Functions.get();
}

}  // namespace engine::SdlLibraries
