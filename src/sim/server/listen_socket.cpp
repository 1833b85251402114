/*
 * Opens the listening sockets of the served ports and owns their descriptors. It also formats the
 * "host:port" and served-unit texts used in messages. listenOn resolves the host with getaddrinfo,
 * tries only the first address found, and reads back the port the system actually bound.
 */
#include "sim/server/listen_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "sim/server/scpi_server.h"

namespace zp::sim {

namespace {

constexpr int kBacklog = 128;

}  // namespace

std::string servedName(int address) {
    return address == ScpiServer::kAnalyzer ? "the analyzer"
                                            : "GPIB address " + std::to_string(address);
}

std::string hostAndPort(const std::string& host, int port) {
    // A host containing a colon is taken as an IPv6 literal and bracketed, so "::1" with port 5025
    // gives "[::1]:5025".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    // Setting -1 after closing makes a repeated reset, or the destructor after a reset, close
    // nothing twice.
    fd_ = -1;
}

// Binds and listens; returns the socket and the port actually bound.
std::pair<Fd, int> listenOn(const std::string& host, int address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With an empty host, AI_PASSIVE binds the wildcard address. AI_NUMERICSERV keeps the port
    // text from being looked up as a service name.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string where = hostAndPort(host, port) + " for " + servedName(address);
    const int gai = ::getaddrinfo(host.empty() ? nullptr : host.c_str(),
                                  std::to_string(port).c_str(), &hints, &found);
    if (gai != 0) throw std::runtime_error("Cannot listen on " + where + ": " + gai_strerror(gai));
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, freeaddrinfo);
    // Only the first result of getaddrinfo is tried; the list is freed by its owner on every path
    // out.
    Fd fd(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                   found->ai_protocol));
    const int one = 1;
    // SO_REUSEADDR lets a restarted server bind a port whose earlier connections still linger in
    // TIME_WAIT.
    if (fd.get() < 0 || ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd.get(), found->ai_addr, found->ai_addrlen) != 0 ||
        ::listen(fd.get(), kBacklog) != 0) {
        throw std::runtime_error("Cannot listen on " + where + ": " + std::strerror(errno));
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    // With port 0 the system picks the port. getsockname reads it back, in the IPv6 or the IPv4
    // layout according to the family.
    const int actual = bound.ss_family == AF_INET6
                           ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                           : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return {std::move(fd), actual};
}

}  // namespace zp::sim
