/*
 * Calls Register() once, setting the flag first so re-entry does nothing.
 */
#include "sdk/kernel/BaseService.h"

void BaseService::CheckRegister() {
    if (_register) return;
    _register = true;
    Register();
}
