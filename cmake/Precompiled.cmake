# Precompiled headers for the heavy, stable headers most translation units include. They cut the
# clean build roughly in half without changing any source.
function(velloran_precompile target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp> <fmt/format.h> ${ARGN})
endfunction()
