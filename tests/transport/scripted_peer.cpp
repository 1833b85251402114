#include "scripted_peer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zp::testing {

namespace {

// Polls in 20 ms slices so a stop is seen quickly.
bool waitReadable(int fd, const ScriptedPeer& peer) {
    while (!peer.stopping()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
}

}  // namespace

ScriptedPeer::ScriptedPeer(Script script, int backlog) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
        if (!waitReadable(listener_, *this)) return;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client_ >= 0) script(*this, client_);
    });
}

ScriptedPeer::~ScriptedPeer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
}

std::string ScriptedPeer::readLine(int fd) {
    std::string line;
    char c = 0;
    // One byte at a time, so nothing past the line feed is consumed.
    while (waitReadable(fd, *this) && ::recv(fd, &c, 1, 0) == 1) {
        line += c;
        if (c == '\n') break;
    }
    return line;
}

bool ScriptedPeer::sendText(int fd, std::string_view text) {
    // Non-blocking without SIGPIPE: a full buffer or vanished client yields false.
    return !stopping_ && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                             static_cast<ssize_t>(text.size());
}

bool ScriptedPeer::pause(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
}

}  // namespace zp::testing
