#include "data/BoosterPackSO.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Velloran {

std::string BoosterPackSO::LogName() const {
    std::string out;
    out.reserve(Name.size());
    for (char c : Name)
        out += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int BoosterPackSO::PackDiscount() const {
    if (PriceSingle <= 0 || NumPack <= 0) return 0;
    float d = (1.0f - static_cast<float>(PricePack) / static_cast<float>(PriceSingle) /
                          static_cast<float>(NumPack)) *
              100.0f;
    // nearbyint rounds in the default mode: to nearest, an exact half to the even neighbour.
    return static_cast<int>(std::nearbyintf(std::clamp(d, -1e9f, 1e9f)));
}

}  // namespace Velloran
