#pragma once

#include <memory>

#include "engine/platform/Backend.h"

namespace engine {

// The SDL backends, made through CreateBackend.
Result<std::unique_ptr<Backend>> CreateOffscreenBackend(const BackendOptions& options);
Result<std::unique_ptr<Backend>> CreateWindowBackend(const BackendOptions& options);

}  // namespace engine
