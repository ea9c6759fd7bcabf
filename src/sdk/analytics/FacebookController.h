#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "sdk/kernel/BaseService.h"

// The social front: initialises the social client and activates the app (install tracking), and
// offers login and logout. Game time stands still while the social client covers the game. The
// login token is handed to the callbacks only, never written to a log.
class FacebookController : public BaseService {
public:
    static constexpr double LOGOUT_POLL_SECONDS = 0.1;
    static constexpr const char* LOGIN_PERMISSION = "public_profile";

    // The login token once the client is up (empty when logged out or when initialising failed).
    std::function<void(const std::string& token)> loggedReadyCallback;
    // true after a login, false after a logout.
    std::function<void(bool loggedIn)> loggedEvent;
    std::function<void(const std::string& token)> onLoggingCallback;
    std::function<void()> loggedOutCallback;

    void Register() override;
    void LoginWithFacebook();
    void LogOut();

private:
    void OnInitialized();
    static void OnHideGame(bool hidden);
    engine::Routine WaitForLogout();
};
