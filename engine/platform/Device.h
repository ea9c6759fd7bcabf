#pragma once

namespace engine {

// What the platform says about the device: installed memory and network reachability.
class Device {
public:
    enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

    // Installed memory in megabytes (SDL_GetSystemRAM), or the value a test set.
    static int SystemMemorySize();
    // A network interface other than loopback is up with an address; desktops have no carrier data.
    static Reachability InternetReachability();

    // Tests stand in for the device; a negative memory size or no reachability goes back to it.
    static void OverrideSystemMemorySize(int megabytes);
    static void OverrideReachability(Reachability reachability);
    static void ClearOverrides();
};

}  // namespace engine
