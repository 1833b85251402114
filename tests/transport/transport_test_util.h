#pragma once
// Loopback peers for the transport tests: the simulated generators served on free ports, and a
// peer that misbehaves on purpose: it accepts one client and runs a script on that connection on
// its own thread (trickle a reply, never read, split a reply in two ...).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "sim/generators/sim_generator.h"
#include "sim/server/scpi_server.h"
#include "transport/raw_socket_link.h"

namespace zp::testing {

class ScriptedPeer {
  public:
    // Listens on 127.0.0.1 on a free port. The script gets the connection and must return soon
    // after stopping() turns true. backlog 0 and no script: the peer never accepts, so once one
    // client fills the queue later connects hang.
    explicit ScriptedPeer(std::function<void(ScriptedPeer& peer, int fd)> script, int backlog = 4)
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

    int port() const { return port_; }
    transport::RawSocketLink link(std::chrono::milliseconds timeout) const {
        return transport::RawSocketLink("127.0.0.1", port_, timeout);
    }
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
        while (!stopping_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

inline std::string socketResource(int port, const std::string& host = "127.0.0.1") {
    const std::string name = host.find(':') == std::string::npos ? host : "[" + host + "]";
    return "TCPIP0::" + name + "::" + std::to_string(port) + "::SOCKET";
}

// Generators 11 and 12 served on free ports; "BIG?" answers 4 MiB of pattern text, "MEG?" 1 MiB
// and "SILENT?" nothing.
struct LoopbackBench {
    static constexpr std::size_t kBigSize = 4u << 20;
    static std::string bigReply() {
        std::string text(kBigSize, ' ');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
        text.back() = '\n';
        return text;
    }

    explicit LoopbackBench(std::string identity11 = "", sim::ScpiServerLimits limits = {},
                           const std::string& host = "127.0.0.1")
        : host(host) {
        generators[11] = std::make_unique<sim::SimGenerator>(11, std::move(identity11));
        generators[12] = std::make_unique<sim::SimGenerator>(12, "");
        server = std::make_unique<sim::ScpiServer>(
            std::map<int, int>{{11, 0}, {12, 0}},
            [forward = sim::ScpiServer::forGenerators(generators), big = bigReply(),
             meg = std::string((1u << 20) - 1, 'r') + "\n"](
                int address, std::string_view line) -> std::optional<std::string> {
                if (line == "BIG?") return big;
                if (line == "MEG?") return meg;
                if (line == "SILENT?") return std::nullopt;
                return forward(address, line);
            },
            host, limits);
    }

    std::string resource(int address) const { return socketResource(server->port(address), host); }
    transport::RawSocketLink link(
        int address, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const {
        return transport::RawSocketLink(host, server->port(address), timeout);
    }

    std::string host;
    std::map<int, std::unique_ptr<sim::SimGenerator>> generators;
    std::unique_ptr<sim::ScpiServer> server;
};

inline long openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

// A port with nothing listening on it (bound once, then released).
inline int unusedPort() {
    return ScriptedPeer(nullptr).port();
}

}  // namespace zp::testing
