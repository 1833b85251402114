#pragma once
// The served ports' sockets: an owned descriptor, and a listening socket on a host and port.

#include <string>
#include <utility>

namespace zp::sim {

// Closes the descriptor it owns.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    void reset();

  private:
    int fd_ = -1;
};

// "the analyzer" or "GPIB address 12", for messages.
std::string servedName(int address);

// Binds and listens (non-blocking) for `address`; returns the socket and the port actually
// bound, which `port` 0 leaves to the system. Throws std::runtime_error "Cannot listen on ...".
std::pair<Fd, int> listenOn(const std::string& host, int address, int port);

}  // namespace zp::sim
