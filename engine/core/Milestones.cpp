/*
 * Keeps the time of each named moment in one process-wide list, in the order marked. Marking looks
 * the name up first and returns if it is found, so a repeated mark leaves the earlier time in
 * place.
 */
#include "engine/core/Milestones.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine::Milestones {
namespace {

// A handful of moments: a list beats a map.
std::vector<std::pair<std::string, double>>& Marks() {
    static std::vector<std::pair<std::string, double>> marks;
    return marks;
}

}  // namespace

void Mark(std::string_view name) {
    if (At(name)) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Marks().emplace_back(std::string(name), std::chrono::duration<double, std::milli>(now).count());
}

std::optional<double> At(std::string_view name) {
    for (const auto& [n, t] : Marks())
        if (n == name) return t;
    return std::nullopt;
}

void Clear() {
    Marks().clear();
}

}  // namespace engine::Milestones
