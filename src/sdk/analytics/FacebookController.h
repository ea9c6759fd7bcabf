#pragma once

#include "sdk/kernel/BaseService.h"

// The social front. The desktop's social client starts offline, so registering activates the app
// and reports initialised at once; there is no login on the desktop.
class FacebookController : public BaseService {
public:
    void Register() override;
};
