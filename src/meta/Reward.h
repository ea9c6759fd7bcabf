#pragma once

#include <string>

namespace Velloran {

// What a rewarded video pays its requester: a reward type and an amount. Every handler checks the
// type and ignores records meant for someone else.
struct Reward {
    std::string Type;
    int Amount = 0;
};

}  // namespace Velloran
