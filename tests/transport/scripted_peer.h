#pragma once
// A loopback peer that misbehaves on purpose: it accepts one client and runs a script on that
// connection on its own thread (trickle a reply, never read, split a reply in two ...).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace zp::testing {

class ScriptedPeer {
  public:
    // The script gets the connection and must return soon after stopping() turns true.
    using Script = std::function<void(ScriptedPeer& peer, int fd)>;

    // Listens on 127.0.0.1 on a free port. backlog 0 and no script: the peer never accepts, so
    // once one client fills the queue later connects hang.
    explicit ScriptedPeer(Script script, int backlog = 4)
        : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), length);
        ::listen(listener_, backlog);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        if (!script) return;
        thread_ = std::thread([this, script = std::move(script)] {
            if (!readable(listener_)) return;
            client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client_ >= 0) script(*this, client_);
        });
    }
    ~ScriptedPeer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (client_ >= 0) ::close(client_);
        ::close(listener_);
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }
    bool stopping() const { return stopping_; }

    // Script helpers; they give up when stopping() turns true or the client goes away.
    std::string readLine(int fd) {
        std::string line;
        char c = 0;
        while (readable(fd) && ::recv(fd, &c, 1, 0) == 1 && (line += c, c != '\n')) {
        }
        return line;
    }
    bool sendText(int fd, std::string_view text) {
        return !stopping_ && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                                 static_cast<ssize_t>(text.size());
    }
    bool pause(std::chrono::milliseconds time) {  // false when stopping() turned true meanwhile
        const auto end = std::chrono::steady_clock::now() + time;
        while (!stopping_ && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping_;
    }

  private:
    bool readable(int fd) const {
        for (pollfd p{fd, POLLIN, 0}; !stopping_;) {
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    int listener_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> client_{-1};
    std::thread thread_;
};

}  // namespace zp::testing
