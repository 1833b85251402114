/*
 * Serves SCPI over TCP, with one listening port per address. A single background thread polls the
 * wake pipe, the ports, the clients and the recently refused connections. Each received line goes
 * to the session made for the client's address at accept, always under the shared mutex that
 * withLock also takes, and the reply is queued for sending. Input is read only while queued output
 * stays under a cap and lines stay under a length limit. Clients beyond the per-port limit get a
 * refusal line and are closed after a short linger. stop writes to a pipe to wake poll, then joins
 * the thread.
 */
#include "sim/server/scpi_server.h"

#include "sim/server/listen_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zp::sim {

namespace {

using Clock = std::chrono::steady_clock;

// One recv reads at most this many bytes into a stack buffer.
constexpr std::size_t kChunk = 64 * 1024;
// An emptied buffer bigger than this is given back, so that clients at rest stay small.
constexpr std::size_t kKeptCapacity = 2 * kChunk;
// Newcomers taken from one port per turn of the loop: a storm of connections cannot starve the
// clients already served.
constexpr int kAcceptsPerTurn = 16;
// Refused newcomers are kept this long (at most this many) so that their refusal line is not
// destroyed by a reset when they had already sent something we will never read.
constexpr std::size_t kMaxRefused = 64;
constexpr auto kRefusedLinger = std::chrono::seconds(1);
// Out of file descriptors: the port is left alone for a while instead of spinning on it.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// clients counts the live clients accepted from this port, for the per-port limit. While
// pausedUntil lies ahead, the port is polled with descriptor -1.
struct Listener {
    Fd fd;
    int address;
    std::size_t clients = 0;
    Clock::time_point pausedUntil{};
};

struct Client {
    Fd fd;
    std::size_t listener;
    ScpiServer::Session session;
    Clock::time_point lastActive;  // last line taken or reply byte sent
    std::string in;                // received, not yet run
    // Lets runLines resume its search for a line feed without rescanning a long partial line.
    std::size_t scanned = 0;       // in[0, scanned) holds no LF of a line not yet run
    std::string out;
    std::size_t sent = 0;       // out[0, sent) is sent
    bool linesWaiting = false;  // in holds a complete line held back by the output cap
    bool peerClosed = false;
    bool done = false;
};

struct Refused {
    Fd fd;
    Clock::time_point until;
    bool done = false;
};

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

}  // namespace

class ScpiServer::Loop {
  public:
    Loop(SessionFactory sessions, std::mutex& mutex, ScpiServerLimits limits)
        : sessions_(std::move(sessions)), mutex_(mutex), limits_(limits) {
        int fds[2];
        // Non-blocking, so that stop's write never blocks even if the pipe were full.
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
        wakeRead_ = Fd(fds[0]);
        wakeWrite_ = Fd(fds[1]);
    }

    void addListener(Fd fd, int address) { listeners_.push_back({std::move(fd), address}); }

    // stopping_ is atomic because it is set from the caller's thread while run reads it. The
    // written byte only wakes poll, so a write that fails on a full pipe still leaves a wakeup
    // pending.
    void stop() {
        stopping_ = true;
        const char byte = 0;
        [[maybe_unused]] const auto n = ::write(wakeWrite_.get(), &byte, 1);
    }

    std::size_t peak() const { return peak_; }

    void run() {
        std::vector<pollfd> polls;
        while (!stopping_) {
            const auto now = Clock::now();
            polls.clear();
            // The order wake pipe, listeners, clients, refused is the one turn relies on to find
            // each entry's revents.
            polls.push_back({wakeRead_.get(), POLLIN, 0});
            for (const auto& l : listeners_) {
                // poll ignores a negative descriptor, so a paused port is not watched until its
                // pause ends.
                polls.push_back({l.pausedUntil > now ? -1 : l.fd.get(), POLLIN, 0});
            }
            for (const auto& c : clients_) polls.push_back({c.fd.get(), events(c), 0});
            for (const auto& r : refused_) polls.push_back({r.fd.get(), POLLIN, 0});
            if (::poll(polls.data(), polls.size(), timeoutMs(now)) < 0) {
                // An interrupted poll is retried; any other failure ends the loop.
                if (errno == EINTR) continue;
                return;
            }
            // Checked again after poll, so that a wakeup from stop is not served as a turn.
            if (stopping_) return;
            turn(polls, Clock::now());
        }
    }

  private:
    // One turn over what poll reported; entries added during the turn wait for the next.
    void turn(const std::vector<pollfd>& polls, Clock::time_point now) {
        std::size_t at = 1 + listeners_.size();
        for (auto& c : clients_) {
            // A client is dropped when serving fails or when it has been idle too long. peak_
            // keeps the largest buffer capacity any single client has held.
            c.done = !serve(c, polls[at++].revents, now) || idle(c, now);
            peak_ = std::max<std::size_t>(peak_, c.in.capacity() + c.out.capacity());
        }
        for (auto& r : refused_) r.done = !drain(r, polls[at++].revents, now);
        for (auto& c : clients_) {
            // Counts drop before accept runs below, so slots freed this turn can take newcomers at
            // once.
            if (c.done) --listeners_[c.listener].clients;
        }
        std::erase_if(clients_, [](const Client& c) { return c.done; });
        std::erase_if(refused_, [](const Refused& r) { return r.done; });
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            // Newcomers are appended after the erasures, so they are first polled on the next
            // turn.
            if (polls[1 + i].revents != 0) accept(i, now);
        }
    }

    static short events(const Client& c) {
        short events = 0;
        if (wantsInput(c)) events |= POLLIN;
        if (c.sent < c.out.size()) events |= POLLOUT;
        return events;
    }

    static bool wantsInput(const Client& c) {
        // Not reading while replies pile up is the backpressure: a client that does not take its
        // replies stops being read.
        return !c.peerClosed && !c.linesWaiting && c.out.size() < kOutputCap;
    }

    // Until the next deadline: an idle client, a refused one, a paused port. -1: none.
    int timeoutMs(Clock::time_point now) const {
        std::optional<Clock::time_point> next;
        const auto consider = [&next](Clock::time_point t) {
            if (!next || t < *next) next = t;
        };
        for (const auto& l : listeners_) {
            if (l.pausedUntil > now) consider(l.pausedUntil);
        }
        for (const auto& c : clients_) {
            // Waiting lines that are no longer held by the cap get no poll event of their own, so
            // the loop must turn at once to run them.
            if (c.linesWaiting && c.out.size() < kOutputCap) return 0;
            if (limits_.idleTimeout.count() > 0) consider(c.lastActive + limits_.idleTimeout);
        }
        for (const auto& r : refused_) consider(r.until);
        if (!next) return -1;
        if (*next <= now) return 0;
        // Rounding up keeps poll from waking before the deadline; 1.2 ms to go waits 2 ms. The
        // result is clamped to int, which poll takes.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
        return static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max()));
    }

    bool idle(const Client& c, Clock::time_point now) const {
        // An idle timeout of zero or less disables the check.
        return limits_.idleTimeout.count() > 0 && now - c.lastActive >= limits_.idleTimeout;
    }

    void accept(std::size_t index, Clock::time_point now) {
        Listener& listener = listeners_[index];
        for (int i = 0; i < kAcceptsPerTurn; ++i) {
            Fd fd(::accept4(listener.fd.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (fd.get() < 0) {
                // These errors concern only the one connection, so the next is tried. Each try
                // still counts toward kAcceptsPerTurn.
                if (errno == ECONNABORTED || errno == EPROTO || errno == EINTR) continue;
                // When descriptors or memory run out, the port is paused. Any other error, EAGAIN
                // included, just ends this turn's accepts.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    listener.pausedUntil = now + kAcceptPause;
                }
                return;
            }
            if (listener.clients >= limits_.clientsPerPort) {
                refuse(std::move(fd), now);
                continue;
            }
            const int one = 1;
            ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Client client{};
            client.fd = std::move(fd);
            client.listener = index;
            {
                const std::lock_guard lock(mutex_);
                // The factory runs under the mutex because the session it makes may share state
                // with other sessions.
                client.session = sessions_(listener.address);
            }
            client.lastActive = now;
            clients_.push_back(std::move(client));
            ++listener.clients;
        }
    }

    void refuse(Fd fd, Clock::time_point now) {
        const std::string text = "ERROR: too many clients on this port (" +
                                 std::to_string(limits_.clientsPerPort) + "); try again later\n";
        // A new connection's send buffer takes the line whole.
        [[maybe_unused]] const auto n = ::send(fd.get(), text.data(), text.size(), MSG_NOSIGNAL);
        ::shutdown(fd.get(), SHUT_WR);
        // When the list is full, the oldest refused connection is closed early to make room.
        if (refused_.size() >= kMaxRefused) refused_.erase(refused_.begin());
        refused_.push_back({std::move(fd), now + kRefusedLinger});
    }

    // Reads and drops what a refused client sends; false when it is to be closed.
    static bool drain(Refused& r, short revents, Clock::time_point now) {
        // Closes the socket when the linger ends, on end of file, or on a read error.
        if (now >= r.until) return false;
        if (revents == 0) return true;
        char scratch[4096];
        const ssize_t n = ::recv(r.fd.get(), scratch, sizeof scratch, 0);
        return n > 0 || (n < 0 && (wouldBlock() || errno == EINTR));
    }

    // False when the client is to be dropped.
    bool serve(Client& c, short revents, Clock::time_point now) {
        // POLLHUP and POLLERR also lead to a recv, so that a close or an error is noticed.
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && wantsInput(c)) {
            if (!receive(c)) return false;
        }
        if (!runLines(c, now) || !flush(c, now)) return false;
        // A client whose peer has closed is dropped once all its lines have run and all its
        // replies are sent.
        return !(c.peerClosed && !c.linesWaiting && c.sent == c.out.size());
    }

    static bool receive(Client& c) {
        char buffer[kChunk];
        const ssize_t n = ::recv(c.fd.get(), buffer, sizeof buffer, 0);
        // A recv error other than EAGAIN or EINTR drops the client.
        if (n < 0) return wouldBlock() || errno == EINTR;
        if (n == 0) {
            c.peerClosed = true;
        } else {
            c.in.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Runs the complete lines received while the replies waiting stay under the cap; the rest
    // wait, unread, until the client has taken some.
    bool runLines(Client& c, Clock::time_point now) {
        // start is the beginning of the first line not yet run; from is where the search for a
        // line feed resumes.
        std::size_t start = 0;
        std::size_t from = c.scanned;
        c.linesWaiting = false;
        while (true) {
            const std::size_t lf = c.in.find('\n', from);
            if (lf == std::string::npos) {
                from = c.in.size();
                break;
            }
            // A line longer than kMaxLine drops the client.
            if (lf - start > kMaxLine) return false;
            // The cap is checked before each line is run, so output can pass it by one line's
            // reply.
            if (c.out.size() >= kOutputCap) {
                c.linesWaiting = true;
                // Resuming at the line feed itself finds this held line again on the next call.
                from = lf;
                break;
            }
            std::string_view line(c.in.data() + start, lf - start);
            // A CR LF line end is accepted as well as a bare LF.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::optional<std::string> reply;
            {
                const std::lock_guard lock(mutex_);
                reply = c.session(line);
            }
            if (reply) c.out += *reply;
            c.lastActive = now;
            start = lf + 1;
            from = start;
        }
        c.in.erase(0, start);
        // scanned is kept relative to the shortened buffer. For "A\nBC", running A leaves start 2
        // and from 4, so in becomes "BC" and scanned becomes 2.
        c.scanned = from - start;
        if (c.in.empty() && c.in.capacity() > kKeptCapacity) std::string().swap(c.in);
        // A partial line already longer than kMaxLine drops the client. Held-back input is made of
        // complete lines, each one already checked against the limit.
        return c.linesWaiting || c.in.size() <= kMaxLine;
    }

    static bool flush(Client& c, Clock::time_point now) {
        while (c.sent < c.out.size()) {
            const ssize_t n =
                ::send(c.fd.get(), c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (!wouldBlock()) return false;
                break;
            }
            c.sent += static_cast<std::size_t>(n);
            c.lastActive = now;
        }
        // Once all output is sent, the buffer is emptied, and a large one is given back.
        if (c.sent == c.out.size()) {
            c.sent = 0;
            if (c.out.capacity() > kKeptCapacity) {
                std::string().swap(c.out);
            } else {
                c.out.clear();
            }
        } else if (c.sent >= c.out.size() / 2) {
            // Dropping the sent part only once it is half the buffer copies at most one byte
            // per byte sent.
            c.out.erase(0, c.sent);
            c.sent = 0;
        }
        return true;
    }

    SessionFactory sessions_;
    std::mutex& mutex_;
    const ScpiServerLimits limits_;
    std::atomic<bool> stopping_{false};
    Fd wakeRead_;
    Fd wakeWrite_;
    std::vector<Listener> listeners_;
    std::vector<Client> clients_;
    std::vector<Refused> refused_;
    std::atomic<std::size_t> peak_{0};
};

// Adapts a per-line handler to a session factory: every client's session calls the one shared
// handler with its port's address.
ScpiServer::ScpiServer(const std::map<int, int>& ports, Handler handler,
                       const std::string& bindAddress, ScpiServerLimits limits)
    : ScpiServer(
          ports,
          // Shared, not copied per client: a handler may hold large replies.
          [handler = std::make_shared<const Handler>(std::move(handler))](int address) -> Session {
              return
                  [handler, address](std::string_view line) { return (*handler)(address, line); };
          },
          bindAddress, limits) {}

ScpiServer::ScpiServer(const std::map<int, int>& ports, SessionFactory sessions,
                       const std::string& bindAddress, ScpiServerLimits limits)
    : bindAddress_(bindAddress),
      loop_(std::make_unique<Loop>(std::move(sessions), mutex_, limits)) {
    // Every failure here throws before the loop thread starts, and any listener opened earlier is
    // closed with the loop.
    if (ports.empty()) throw std::runtime_error("No addresses to serve");
    for (const auto& [address, port] : ports) {
        if (port < 0 || port > 65535) {
            throw std::runtime_error("Port " + std::to_string(port) + " for " +
                                     servedName(address) + " is not 0..65535");
        }
        auto [fd, actual] = listenOn(bindAddress, address, port);
        loop_->addListener(std::move(fd), address);
        // Records the port actually bound, which differs from the requested one when that was 0.
        ports_[address] = actual;
    }
    // The thread starts only after all listeners are added, because addListener takes no lock
    // against run.
    thread_ = std::thread([this] { loop_->run(); });
}

ScpiServer::~ScpiServer() {
    stop();
}

void ScpiServer::stop() {
    // Once the thread has been joined it is no longer joinable, so a second stop, or the
    // destructor after stop, does nothing.
    if (!thread_.joinable()) return;
    loop_->stop();
    thread_.join();
}

ScpiServer::Handler ScpiServer::forGenerators(
    std::map<int, std::unique_ptr<SimGenerator>>& generators) {
    // The map is held by reference and must outlive the handler. An address with no generator
    // gives no reply.
    return [&generators](int address, std::string_view line) -> std::optional<std::string> {
        const auto it = generators.find(address);
        if (it == generators.end()) return std::nullopt;
        return it->second->handle(line);
    };
}

int ScpiServer::port(int address) const {
    const auto it = ports_.find(address);
    // An address that is not served gives -1.
    return it == ports_.end() ? -1 : it->second;
}

std::string ScpiServer::describe() const {
    std::string text;
    for (const auto& [address, port] : ports_) {
        if (!text.empty()) text += ", ";
        text += (address == kAnalyzer ? std::string("analyzer") : std::to_string(address)) +
                " on " + hostAndPort(bindAddress_, port);
    }
    return text;
}

std::size_t ScpiServer::peakConnectionBytes() const {
    return loop_->peak();
}

void ScpiServer::withLock(const std::function<void()>& f) {
    // f runs under the mutex that every session call and session creation takes, so it never
    // overlaps the loop thread's use of the sessions.
    const std::lock_guard lock(mutex_);
    f();
}

}  // namespace zp::sim
