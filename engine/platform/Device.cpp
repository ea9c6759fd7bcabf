#include "engine/platform/Device.h"

#include <SDL.h>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <optional>

namespace engine {
namespace {

std::optional<int> g_memory;
std::optional<Device::Reachability> g_reachability;

}  // namespace

int Device::SystemMemorySize() {
    return g_memory ? *g_memory : SDL_GetSystemRAM();
}

Device::Reachability Device::InternetReachability() {
    if (g_reachability) return *g_reachability;
#if defined(__linux__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        constexpr unsigned WANTED = IFF_UP | IFF_RUNNING;
        up = a->ifa_addr && (a->ifa_flags & WANTED) == WANTED && !(a->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
#else
    return Reachability::ViaLocalAreaNetwork;
#endif
}

void Device::OverrideSystemMemorySize(int megabytes) {
    if (megabytes < 0)
        g_memory.reset();
    else
        g_memory = megabytes;
}

void Device::OverrideReachability(Reachability reachability) {
    g_reachability = reachability;
}

void Device::ClearOverrides() {
    g_memory.reset();
    g_reachability.reset();
}

}  // namespace engine
