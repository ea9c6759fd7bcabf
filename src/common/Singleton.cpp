/*
 * Turns a type_info into a readable class name through the C++ ABI demangler, falling back to the
 * raw name.
 */
#include "common/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Velloran {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer needs free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

std::string ShortTypeName(const std::type_info& type) {
    std::string name = FullTypeName(type);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Velloran
