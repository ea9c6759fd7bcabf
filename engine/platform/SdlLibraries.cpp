#include "engine/platform/SdlLibraries.h"

#include <dlfcn.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine::SdlLibraries {
namespace {

// The names the runtime packages install (the development links are not there on a player's machine).
constexpr const char* IMAGE_LIBRARY = "libSDL2_image-2.0.so.0";
constexpr const char* TEXT_LIBRARY = "libSDL2_ttf-2.0.so.0";
constexpr const char* FONT_LIBRARY = "libfontconfig.so.1";
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

// Opens `name` and fills `api` through `bind`; the library stays open for the life of the process.
template <class Api, class Bind>
std::unique_ptr<const Api> Open(const char* name, Bind bind) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Log::Error("{} could not be opened: {}", name, why ? why : "unknown reason");
        return nullptr;
    }
    auto api = std::make_unique<Api>();
    std::string missing;
    auto find = [&](const char* symbol) {
        void* found = dlsym(library, symbol);
        if (!found && missing.empty()) missing = symbol;
        return found;
    };
    bind(*api, find);
    if (!missing.empty()) {
        Log::Error("{} has no {}", name, missing);
        dlclose(library);
        return nullptr;
    }
    return api;
}

#define ENGINE_BIND(fn) api.fn = reinterpret_cast<decltype(api.fn)>(find(#fn));

}  // namespace

const ImageApi* Image() {
    static const auto api =
        Open<ImageApi>(IMAGE_LIBRARY, [](ImageApi& api, auto find) { ENGINE_IMAGE_FUNCTIONS(ENGINE_BIND) });
    return api.get();
}

const TextApi* Text() {
    static const auto api =
        Open<TextApi>(TEXT_LIBRARY, [](TextApi& api, auto find) { ENGINE_TEXT_FUNCTIONS(ENGINE_BIND) });
    return api.get();
}

const FontApi* Fonts() {
    static const auto api =
        Open<FontApi>(FONT_LIBRARY, [](FontApi& api, auto find) { ENGINE_FONT_FUNCTIONS(ENGINE_BIND) });
    return api.get();
}

const MixerApi* Mixer() {
    static const auto api =
        Open<MixerApi>(MIXER_LIBRARY, [](MixerApi& api, auto find) { ENGINE_MIXER_FUNCTIONS(ENGINE_BIND) });
    return api.get();
}

}  // namespace engine::SdlLibraries
