#pragma once

#include <memory>
#include <string>

// Libraries only some runs need, opened with dlopen the first time something asks for them: a
// process loads every library it links before main, whether it calls it or not. A library's
// functions sit in a table whose members carry the functions' own names (`api->IMG_Load(...)`),
// typed from the library's header, so a library that is missing or too old fails in one place with
// one log line instead of at start-up.
namespace engine::LazyLibrary {

// What opening a library gave.
template <class Api>
struct Opened {
    // Null when the library could not be opened or lacks one of the functions.
    std::unique_ptr<const Api> Functions;
    // Then why, in one line (already logged).
    std::string Error;
};

namespace detail {
// dlopen(name); null with `error` set and logged when it fails.
void* OpenHandle(const char* name, std::string& error);
void* FindSymbol(void* library, const char* symbol);
// Closes a library that lacks `symbol`, with `error` set and logged.
void Reject(void* library, const char* name, const char* symbol, std::string& error);
}  // namespace detail

// Opens `name` and fills a table through `bind(api, find)`, where `find(symbol)` gives the symbol's
// address; every function must be there. The library stays open for the life of the process.
template <class Api, class Bind>
Opened<Api> Open(const char* name, Bind bind) {
    Opened<Api> opened;
    void* library = detail::OpenHandle(name, opened.Error);
    if (!library) return opened;
    auto api = std::make_unique<Api>();
    const char* missing = nullptr;
    auto find = [&](const char* symbol) {
        void* found = detail::FindSymbol(library, symbol);
        if (!found && !missing) missing = symbol;
        return found;
    };
    bind(*api, find);
    if (missing) {
        detail::Reject(library, name, missing, opened.Error);
        return opened;
    }
    opened.Functions = std::move(api);
    return opened;
}

}  // namespace engine::LazyLibrary

// A table of one library's functions: FUNCTIONS(X) lists them as X(name).
#define ENGINE_LAZY_MEMBER(fn) decltype(&::fn) fn = nullptr;
#define ENGINE_LAZY_TABLE(Api, FUNCTIONS) \
    struct Api {                          \
        FUNCTIONS(ENGINE_LAZY_MEMBER)     \
    };

// The `Opened<Api>` of `library`, opened on the first evaluation and kept for the process. A
// function-local static, so a first use on several threads at once opens it once.
#define ENGINE_LAZY_BIND(fn) api.fn = reinterpret_cast<decltype(api.fn)>(find(#fn));
#define ENGINE_LAZY_OPEN(Api, library, FUNCTIONS)                              \
    ([]() -> const ::engine::LazyLibrary::Opened<Api>& {                       \
        static const auto opened = ::engine::LazyLibrary::Open<Api>(           \
            library, [](Api& api, auto find) { FUNCTIONS(ENGINE_LAZY_BIND) }); \
        return opened;                                                         \
    }())
