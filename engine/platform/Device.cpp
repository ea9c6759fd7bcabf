/*
 * Answers questions about memory and network and opens addresses, with the test override checked
 * first in each case. Reachability is the involved one: the first call reads the interfaces on the
 * spot, while later calls return the kept answer and now and then start a reread through Tasks.
 * The worker and the caller share only the two atomics; g_readAt belongs to the calling thread.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <atomic>
#include <chrono>
#include <optional>

#include "engine/io/Tasks.h"

namespace engine {
namespace {

std::optional<int> g_memory;
std::optional<Device::Reachability> g_reachability;
std::function<bool(const std::string&)> g_urlOpener;

}  // namespace

int Device::SystemMemorySize() {
    return g_memory ? *g_memory : SDL_GetSystemRAM();
}

namespace {

Device::Reachability ReadInterfaces() {
#if defined(__linux__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Device::Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        constexpr unsigned WANTED = IFF_UP | IFF_RUNNING;
        // Both flags must be set, hence the comparison with WANTED rather than a test for
        // non-zero: an interface that is up but not running does not count. Entries without an
        // address can occur and are skipped.
        up = a->ifa_addr && (a->ifa_flags & WANTED) == WANTED && !(a->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? Device::Reachability::ViaLocalAreaNetwork : Device::Reachability::NotReachable;
#else
    return Device::Reachability::ViaLocalAreaNetwork;
#endif
}

// Reading the interfaces takes tens of microseconds, and every analytics event asks: the answer is
// kept and read again on a worker at most once a second, as a platform's change notice would.
constexpr auto REREAD_AFTER = std::chrono::seconds(1);
// -1 means not read yet; otherwise a Reachability value.
std::atomic<int> g_known{-1};
std::atomic<bool> g_rereading{false};
std::chrono::steady_clock::time_point g_readAt;

}  // namespace

Device::Reachability Device::InternetReachability() {
    if (g_reachability) return *g_reachability;
    auto now = std::chrono::steady_clock::now();
    int known = g_known.load();
    if (known < 0) {
        auto first = ReadInterfaces();
        g_known = static_cast<int>(first);
        g_readAt = now;
        return first;
    }
    // The exchange lets one reread run at a time. It comes after the age check, so a call made too
    // early does not leave the flag set.
    if (now - g_readAt >= REREAD_AFTER && !g_rereading.exchange(true)) {
        g_readAt = now;
        (void)Tasks::Run([] {
            g_known = static_cast<int>(ReadInterfaces());
            g_rereading = false;
        });
    }
    return static_cast<Reachability>(known);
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
