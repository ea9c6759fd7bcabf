#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/Content.h"
#include "data/PlayerDataSO.h"

namespace fuzz_support {

inline std::string Shipped(const char* name) {
    std::ifstream in(std::string(VELLORAN_SOURCE_DIR) + "/assets/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A progress object with the shipped catalogues; aborts when they cannot be read.
inline std::unique_ptr<Velloran::PlayerDataSO> ShippedProgress() {
    auto p = std::make_unique<Velloran::PlayerDataSO>();
    auto status = Velloran::LoadContent(*p, Shipped("skins.json"), Shipped("boosters.json"),
                                        Shipped("challenge_rewards.json"));
    if (!status) __builtin_trap();
    return p;
}

}  // namespace fuzz_support
