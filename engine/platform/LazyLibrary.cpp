/*
 * Wraps dlopen, dlsym and dlclose for the Open template, turning failures into one logged line.
 */
#include "engine/platform/LazyLibrary.h"

#include <dlfcn.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::LazyLibrary::detail {

void* OpenHandle(const char* name, std::string& error) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message as it is read and may return null, so it is called once and
        // checked.
        const char* why = dlerror();
        error = why ? why : "unknown reason";
        Log::Error("{} could not be opened: {}", name, error);
    }
    return library;
}

void* FindSymbol(void* library, const char* symbol) {
    return dlsym(library, symbol);
}

void Reject(void* library, const char* name, const char* symbol, std::string& error) {
    error = fmt::format("{} has no {}", name, symbol);
    Log::Error("{}", error);
    dlclose(library);
}

}  // namespace engine::LazyLibrary::detail
