#include "data/BoosterPackSO.h"

#include <cctype>

namespace Velloran {

std::string BoosterPackSO::LogName() const {
    std::string out;
    out.reserve(Name.size());
    for (char c : Name)
        out += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace Velloran
