#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Moments of the start-up on the steady clock (CLOCK_MONOTONIC on Linux, shared by every process of
// the machine), so a launcher can tell how long the process took to reach each one. Only the first
// mark of a name counts. Main thread only.
namespace Milestones {

void Mark(std::string_view name);
// Milliseconds on the steady clock; empty when the moment has not been marked.
std::optional<double> At(std::string_view name);
void Clear();

}  // namespace Milestones
}  // namespace engine
