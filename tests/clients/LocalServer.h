#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

namespace testing_support {

// An HTTP server on the loopback address for the life of a test: register handlers on Http(), then
// Start(). Slow handlers wait in Hold(), which the server's end releases, so a test never hangs.
class LocalServer {
public:
    ~LocalServer() {
        Release();
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }

    httplib::Server& Http() { return _server; }

    void Start() {
        _port = _server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0) << "no port on 127.0.0.1";
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Blocks a handler until Release(), the end of the test, or `longest` has passed.
    void Hold(std::chrono::milliseconds longest = std::chrono::seconds(5)) {
        std::unique_lock lock(_mutex);
        _cv.wait_for(lock, longest, [this] { return _released; });
    }

    void Release() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _cv.notify_all();
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _released = false;
};

// A port on the loopback address that nothing listens on: bound once, then closed.
inline std::string ClosedPortUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    EXPECT_GT(port, 0) << "no free port on 127.0.0.1";
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace testing_support
