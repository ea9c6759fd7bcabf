#pragma once

#include <functional>

#include "engine/core/Object.h"

// The analytics platform's answer to "can the service run here?".
enum class DependencyStatus { Available = 0, UnavailableOther = 1 };
const char* ToString(DependencyStatus status);

// Asks the platform; the answer comes on the main thread at the start of the next frame, as a
// platform check's would, and not at all once `owner` is gone. The desktop build has everything
// it needs, so it answers Available.
void CheckAndFixDependenciesAsync(const engine::Object& owner, std::function<void(DependencyStatus)> answer);
