/*
 * Posts Available to the main thread without testing anything; the answer is dropped if the
 * owner's token has expired or reads false by then, or if no callback was given.
 */
#include "sdk/analytics/DependencyCheck.h"

#include <memory>

#include "engine/io/Tasks.h"

const char* ToString(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

void CheckAndFixDependenciesAsync(const engine::Object& owner, std::function<void(DependencyStatus)> answer) {
    std::weak_ptr<bool> alive = owner.AliveToken();
    engine::Tasks::Install();
    engine::Tasks::RunOnMainThread([alive, answer = std::move(answer)] {
        auto a = alive.lock();
        if (a && *a && answer) answer(DependencyStatus::Available);
    });
}
