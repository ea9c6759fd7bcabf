/*
 * Brings up the social client and reports logins and logouts through optional callbacks. Register
 * either finds the client already initialised or starts it and continues in OnInitialized. Login
 * answers come through a client callback, while logout is noticed by polling. The init and login
 * callbacks hold a weak reference, so a late answer does nothing once the controller is gone.
 */
#include "sdk/analytics/FacebookController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/PlatformClients.h"

using Korvex::Clients::LoginResult;

void FacebookController::Register() {
    auto& client = PlatformClients::Social();
    if (client.IsInitialized()) {
        client.ActivateApp();
        SetInitialized(true);
        return;
    }
    engine::Weak<FacebookController> self(this);
    client.Init(
        [self] {
            if (auto* s = self.Get()) s->OnInitialized();
        },
        OnHideGame);
}

void FacebookController::OnInitialized() {
    auto& client = PlatformClients::Social();
    // The init callback carries no result, so the client is asked whether it came up.
    if (!client.IsInitialized()) {
        engine::Log::Error("Failed to Initialize the Facebook SDK");
        if (loggedReadyCallback) loggedReadyCallback("");
        return;
    }
    client.ActivateApp();
    SetInitialized(true);
    if (loggedReadyCallback) loggedReadyCallback(client.IsLoggedIn() ? client.AccessToken() : std::string());
}

void FacebookController::OnHideGame(bool hidden) {
    engine::Time::SetTimeScale(hidden ? 0.0f : 1.0f);
}

void FacebookController::LoginWithFacebook() {
    // The login leaves the app for a while: no app-open ad when it comes back.
    AdsManager::AppLeaving = true;
    engine::Weak<FacebookController> self(this);
    PlatformClients::Social().LogIn({LOGIN_PERMISSION}, [self](LoginResult result, const std::string& token) {
        auto* s = self.Get();
        if (!s) return;
        // Only a completed login reaches the callbacks, loggedEvent before the token; the other
        // results are just logged.
        switch (result) {
            case LoginResult::Completed:
                if (s->loggedEvent) s->loggedEvent(true);
                if (s->onLoggingCallback) s->onLoggingCallback(token);
                break;
            case LoginResult::Cancelled:
                engine::Log::Info("User cancelled login");
                break;
            case LoginResult::Failed:
                engine::Log::Error("Login failed");
                break;
        }
    });
}

void FacebookController::LogOut() {
    PlatformClients::Social().LogOut();
    StartRoutine(WaitForLogout());
}

// Checks before the first wait, so a client that is already logged out is reported without a
// polling delay.
engine::Routine FacebookController::WaitForLogout() {
    while (PlatformClients::Social().IsLoggedIn()) co_await engine::WaitForSeconds(LOGOUT_POLL_SECONDS);
    if (loggedEvent) loggedEvent(false);
    if (loggedOutCallback) loggedOutCallback();
}
