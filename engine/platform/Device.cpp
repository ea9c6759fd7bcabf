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
std::function<bool(const std::string&)> g_urlOpener;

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

Status Device::OpenUrl(const std::string& url) {
    if (g_urlOpener) return g_urlOpener(url) ? Status() : Status::Failure("could not open " + url);
    if (SDL_OpenURL(url.c_str()) != 0)
        return Status::Failure("could not open " + url + ": " + SDL_GetError());
    return Status();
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

void Device::OverrideUrlOpener(std::function<bool(const std::string&)> opener) {
    g_urlOpener = std::move(opener);
}

void Device::ClearOverrides() {
    g_memory.reset();
    g_reachability.reset();
    g_urlOpener = nullptr;
}

}  // namespace engine
