#pragma once

#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"

// The ad policy. For now a registered service with its banner notice; it counts as initialised
// from start-up (forceInitialized).
class AdsManager : public BaseService {
public:
    BooleanAction onBannerShow;
};
