#include "sdk/analytics/FacebookController.h"

#include "sdk/analytics/SdkOutbound.h"

void FacebookController::Register() {
    SdkOutbound::Record("FacebookController.ActivateApp", engine::automation::Json::object());
    SetInitialized(true);
}
