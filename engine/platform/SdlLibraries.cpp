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
// Opened once, on the first call.
#define ENGINE_OPEN(Api, Accessor, library, FUNCTIONS)                                                  \
    const Api* Accessor() {                                                                             \
        static const auto api = Open<Api>(library, [](Api& api, auto find) { FUNCTIONS(ENGINE_BIND) }); \
        return api.get();                                                                               \
    }

}  // namespace

ENGINE_OPEN(ImageApi, Image, IMAGE_LIBRARY, ENGINE_IMAGE_FUNCTIONS)
ENGINE_OPEN(TextApi, Text, TEXT_LIBRARY, ENGINE_TEXT_FUNCTIONS)
ENGINE_OPEN(FontApi, Fonts, FONT_LIBRARY, ENGINE_FONT_FUNCTIONS)
ENGINE_OPEN(MixerApi, Mixer, MIXER_LIBRARY, ENGINE_MIXER_FUNCTIONS)

}  // namespace engine::SdlLibraries
