#pragma once

#include <functional>
#include <string>

#include "engine/io/Result.h"

namespace engine {

// What the platform says about the device (installed memory, network reachability) and what it
// opens for the app (a web or store page).
class Device {
public:
    enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

    // Installed memory in megabytes (SDL_GetSystemRAM), or the value a test set.
    static int SystemMemorySize();
    // A network interface other than loopback is up with an address; desktops have no carrier data.
    // Main thread; the answer is at most about a second old (the first call reads it at once).
    static Reachability InternetReachability();

    // Hands the address to the platform (SDL_OpenURL: the browser or the store app).
    static Status OpenUrl(const std::string& url);

    // Tests stand in for the device; a negative memory size or no reachability goes back to it. An
    // opener answers OpenUrl instead of the platform (true: opened).
    static void OverrideSystemMemorySize(int megabytes);
    static void OverrideReachability(Reachability reachability);
    static void OverrideUrlOpener(std::function<bool(const std::string&)> opener);
    static void ClearOverrides();
};

}  // namespace engine
