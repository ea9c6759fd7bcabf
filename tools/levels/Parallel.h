#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Velloran::LevelTool {

// Runs work(i) for i in [0, count) on `jobs` threads (0: one per core). While it runs, a progress
// bar with the time left goes to stderr (redrawn in place on a terminal, a line per tenth otherwise).
// work must be safe to call from several threads for different i.
void ParallelFor(std::size_t count, int jobs, const std::string& label,
                 const std::function<void(std::size_t)>& work, bool showProgress = true);

}  // namespace Velloran::LevelTool
