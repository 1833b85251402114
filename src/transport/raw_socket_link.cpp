/*
 * Keeps a TCP connection to an instrument and turns it into line replies: write sends a command,
 * and read returns one reply up to its line feed or a character limit. The socket is non-blocking,
 * and every wait is a poll bounded by one deadline per call. Received bytes collect in in_, with
 * head_ marking where unread bytes start and scanned_ how far a line feed has been searched.
 * midReply_ records that a reply was cut short, and the next write, drainReplies or clear discards
 * the rest of it first. Every failure goes through fail, which closes the socket, records the
 * reason and throws; clear on a closed link reconnects.
 */
#include "transport/raw_socket_link.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "instruments/instrument_error.h"

namespace zp::transport {

namespace {

using Clock = std::chrono::steady_clock;
// Compaction threshold for read's buffer: consumed bytes are erased only once more than this many
// have built up.
constexpr std::size_t kChunk = 64 * 1024;

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

// Rounded up: a poll that wakes a fraction of a millisecond early would give up too soon.
int remainingMs(Clock::time_point deadline) {
    // Clamped to one billion ms so the value fits poll's int timeout; an expired deadline gives 0,
    // which makes poll return at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return 0;
    return left.count() > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left.count());
}

enum class Wait { Ready, TimedOut, Failed };  // Failed leaves the reason in errno

// Any event counts as ready, error or hangup included, since revents is not inspected; the
// following recv, send or SO_ERROR read reports the cause. A zero return before the deadline polls
// again, and EINTR retries.
Wait waitFor(int fd, short events, Clock::time_point deadline) {
    while (true) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n > 0) return Wait::Ready;
        if (n == 0) {
            if (Clock::now() >= deadline) return Wait::TimedOut;
            continue;
        }
        if (errno != EINTR) return Wait::Failed;
    }
}

// Connects one address; returns the socket or -1 with the reason in `why`.
int connectOne(const addrinfo& ai, Clock::time_point deadline, std::string& why) {
    const int fd =
        ::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai.ai_protocol);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    int rc = ::connect(fd, ai.ai_addr, ai.ai_addrlen);
    // EINPROGRESS means the connection is still under way: writability signals it finished, and
    // SO_ERROR tells whether it succeeded.
    if (rc != 0 && errno == EINPROGRESS) {
        const Wait wait = waitFor(fd, POLLOUT, deadline);
        if (wait != Wait::Ready) {
            why = wait == Wait::TimedOut ? "connection timed out" : std::strerror(errno);
            ::close(fd);
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        rc = error == 0 ? 0 : -1;
        // errno is set from SO_ERROR so that the failure branch below reports the connection's own
        // error.
        errno = error;
    }
    if (rc != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string peerText(const std::string& host, int port) {
    // A colon marks an IPv6 literal, which is bracketed to keep the port apart: "::1" and 5025
    // give "[::1]:5025".
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

RawSocketLink::RawSocketLink(const std::string& host, int port, std::chrono::milliseconds ioTimeout,
                             std::chrono::milliseconds connectTimeout)
    : host_(host),
      port_(port),
      // Zero would make every call fail before it could move a byte.
      ioTimeout_(std::max(ioTimeout, std::chrono::milliseconds(1))),
      connectTimeout_(connectTimeout),
      peer_(peerText(host, port)) {
    // Connects at once, so a name that does not resolve or connect makes construction throw
    // InstrumentError.
    connect();
}

RawSocketLink::~RawSocketLink() {
    if (fd_ >= 0) ::close(fd_);
}

void RawSocketLink::connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as its digits, so no service lookup happens.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int gai = ::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found);
    if (gai != 0) {
        throw InstrumentError(kTransportError,
                              "Cannot connect to " + peer_ + ": " + ::gai_strerror(gai));
    }
    // Owns the address list, so it is freed whether a connection is made or connect throws.
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    // One deadline for every address the name has.
    const auto deadline = Clock::now() + connectTimeout_;
    std::string why = "no address";
    int fd = -1;
    // Stops at the first address that connects. why keeps the last failure's reason, and "no
    // address" remains only when the list is empty.
    for (const addrinfo* ai = list.get(); ai != nullptr && fd < 0; ai = ai->ai_next) {
        fd = connectOne(*ai, deadline, why);
    }
    if (fd < 0) throw InstrumentError(kTransportError, "Cannot connect to " + peer_ + ": " + why);
    // TCP_NODELAY sends short commands at once instead of holding them back to merge with later
    // writes.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The socket stays non-blocking: every wait is a poll bounded by the call's deadline.
    fd_ = fd;
    // A reconnect starts with no buffered input and no cut reply from the old connection.
    in_.clear();
    head_ = scanned_ = 0;
    midReply_ = false;
    closedBy_.clear();
}

void RawSocketLink::ensureOpen() const {
    // After fail the link stays closed, and every call except clear refuses with the reason fail
    // recorded.
    if (fd_ < 0) {
        throw LinkFailure("the connection to " + peer_ + " is closed (" + closedBy_ +
                              "); clear the device or open it again",
                          false);
    }
}

void RawSocketLink::fail(std::string reason, bool timedOut) {
    // Always throws. Buffered input and the cut-reply mark go with the socket.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
    head_ = scanned_ = 0;
    midReply_ = false;
    closedBy_ = reason;
    throw LinkFailure(std::move(reason), timedOut);
}

bool RawSocketLink::receiveAvailable() {
    while (true) {
        // One recv per call, taking at most what chunk_ holds. Returns true when bytes were added
        // and false when none are waiting; a zero return means the peer closed, and the link
        // fails.
        const ssize_t n = ::recv(fd_, chunk_.data(), chunk_.size(), MSG_DONTWAIT);
        if (n > 0) {
            in_.append(chunk_.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0) fail(peer_ + " closed the connection", false);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        fail("read from " + peer_ + " failed: " + std::strerror(errno), false);
    }
}

void RawSocketLink::awaitInput(Deadline deadline, const char* what) {
    // Returns only once the socket is readable; a timeout or a poll failure closes the link. what
    // starts the message, e.g. "read from ", and the peer follows it.
    switch (waitFor(fd_, POLLIN, deadline)) {
        case Wait::Ready:
            return;
        case Wait::TimedOut:
            fail(std::string(what) + peer_ + " timed out", true);
        case Wait::Failed:
            fail(std::string(what) + peer_ + " failed: " + std::strerror(errno), false);
    }
}

std::size_t RawSocketLink::dropInput() {
    const std::size_t dropped = in_.size() - head_;
    // midReply_ is set when the dropped bytes end inside a line, meaning the rest of that line is
    // still to come; when nothing is dropped the mark stays as it was.
    if (dropped > 0) midReply_ = in_.back() != '\n';
    in_.clear();
    head_ = scanned_ = 0;
    return dropped;
}

std::size_t RawSocketLink::drainTail(Deadline deadline) {
    std::size_t dropped = 0;
    while (midReply_) {
        // Discards input up to and including the line feed that ends a cut reply, receiving and
        // waiting as needed until the deadline, and returns the number of bytes discarded. Without
        // a cut reply it does nothing.
        const std::size_t lf = in_.find('\n', head_);
        if (lf != std::string::npos) {
            // Whole replies behind it answer queries of their own; they stay.
            dropped += lf + 1 - head_;
            head_ = lf + 1;
            midReply_ = false;
            // Empties the buffer when the tail was the last of it.
            if (head_ == in_.size()) dropInput();
            break;
        }
        dropped += dropInput();
        if (Clock::now() >= deadline) {
            fail("dropping the rest of an earlier reply from " + peer_ + " timed out", true);
        }
        if (!receiveAvailable())
            awaitInput(deadline, "dropping the rest of an earlier reply from ");
    }
    return dropped;
}

std::size_t RawSocketLink::drainReplies() {
    ensureOpen();
    return drainTail(deadline());
}

void RawSocketLink::write(std::string_view text) {
    ensureOpen();
    const Deadline until = deadline();
    // The rest of a cut reply is discarded before the command goes out, so the next read starts
    // with this command's reply. The drain and the send share one deadline.
    drainTail(until);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n =
            ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail("write to " + peer_ + " failed: " + std::strerror(errno), false);
        }
        // A full send buffer (EAGAIN, or a zero count) waits for room, bounded by the same
        // deadline.
        switch (waitFor(fd_, POLLOUT, until)) {
            case Wait::Ready:
                break;
            case Wait::TimedOut:
                fail("write to " + peer_ + " timed out", true);
            case Wait::Failed:
                fail("write to " + peer_ + " failed: " + std::strerror(errno), false);
        }
    }
}

std::string RawSocketLink::read(std::size_t maxChars) {
    ensureOpen();
    const Deadline until = deadline();
    // A reply is the bytes up to and including the first line feed among the next maxChars
    // characters, or exactly maxChars characters when those hold none. With "ABCDEF\n" buffered,
    // maxChars 4 returns "ABCD" and marks a cut reply, while maxChars 10 returns all seven.
    while (true) {
        const std::size_t available = in_.size() - head_;
        // Line feed within the first maxChars characters?
        const std::size_t limit = head_ + std::min(available, maxChars);
        // scanned_ never lags behind head_, and bytes already searched without a line feed are not
        // searched again after more input arrives.
        if (scanned_ < head_) scanned_ = head_;
        const std::size_t lf = scanned_ < limit ? in_.find('\n', scanned_) : std::string::npos;
        std::size_t take = 0;
        if (lf != std::string::npos && lf < limit) {
            take = lf + 1 - head_;
        } else if (available >= maxChars) {
            take = maxChars;
        } else {
            // The buffer held no line feed, so the next search starts at the new bytes.
            scanned_ = in_.size();
        }
        // maxChars 0 returns an empty string at once, without waiting.
        if (take > 0 || maxChars == 0) {
            std::string reply = in_.substr(head_, take);
            head_ += take;
            if (head_ == in_.size()) {
                in_.clear();
                head_ = scanned_ = 0;
            } else if (head_ > kChunk && head_ * 2 > in_.size()) {
                in_.erase(0, head_);
                scanned_ -= std::min(scanned_, head_);
                head_ = 0;
            }
            // A reply without its line feed leaves the rest of the line on the link, and midReply_
            // makes the next write or drain discard it.
            if (!reply.empty()) midReply_ = reply.back() != '\n';
            return reply;
        }
        // Wait before receiving: right after a query the reply is rarely there yet, and a receive
        // that finds nothing costs a system call on every query.
        awaitInput(until, "read from ");
        receiveAvailable();
    }
}

void RawSocketLink::clear() {
    // An open link discards everything already received, finishes a cut reply and drops whole
    // replies behind it, repeating until nothing remains, all within one deadline. A closed link
    // reconnects instead.
    if (fd_ >= 0) {
        const Deadline until = deadline();
        do {
            // Drops buffered bytes and receives again until nothing more is waiting at once; the
            // last drop sets midReply_ when it ended inside a line.
            dropInput();
            if (Clock::now() >= until) fail("clear of " + peer_ + " timed out", true);
        } while (receiveAvailable());
        drainTail(until);
        // Whole replies that came in with the rest answer queries nobody will read any more.
        while (dropInput() > 0) {
            if (Clock::now() >= until) fail("clear of " + peer_ + " timed out", true);
            drainTail(until);
        }
        return;
    }
    try {
        connect();
    } catch (const InstrumentError& e) {
        // A failed reconnect is reported as a LinkFailure that did not time out.
        throw LinkFailure(e.description(), false);
    }
}

}  // namespace zp::transport
